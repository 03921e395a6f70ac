#include "audio/WavFormat.h"

#include "audio/ByteOrder.h"

#include <cstdio>
#include <cstring>

namespace {

const std::uint16_t kPcm = 0x0001;
const std::uint16_t kFloat = 0x0003;
const std::uint16_t kExtensible = 0xFFFE;
const std::uint16_t kMsAdpcm = 0x0002, kALaw = 0x0006, kMuLaw = 0x0007, kImaAdpcm = 0x0011;
const std::size_t kPlainBytes = 16;      // the format's number up to its bits per sample
const std::size_t kExtensibleBytes = 40; // and the size of the extension, its valid bits,
                                         // its channel mask and its subformat's GUID
const std::size_t kSubformatAt = 24;

// The standard GUID's last twelve bytes: the first four hold a format's number.
const unsigned char kStandardGuidTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                             0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::string GuidText(const unsigned char *guid) {
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(Le32(guid)), Le16(guid + 4), Le16(guid + 6), guid[8], guid[9],
                guid[10], guid[11], guid[12], guid[13], guid[14], guid[15]);
  return text;
}

// The compressed formats a WAV is found in, by their registered numbers.
struct CompressionName {
  std::uint16_t tag;
  const char *name;
};
const CompressionName kCompressionNames[] = {
    {0x0002, "Microsoft ADPCM"},
    {0x0006, "G.711 A-law"},
    {0x0007, "G.711 \xc2\xb5-law"},
    {0x0010, "OKI ADPCM"},
    {0x0011, "IMA ADPCM"},
    {0x0022, "DSP Group TrueSpeech"},
    {0x0031, "GSM 6.10"},
    {0x0040, "G.721 ADPCM"},
    {0x0050, "MPEG audio"},
    {0x0055, "MP3"},
    {0x0064, "G.726 ADPCM"},
    {0x00FF, "AAC"},
    {0x0160, "Windows Media Audio"},
    {0x0161, "Windows Media Audio"},
    {0x0162, "Windows Media Audio Professional"},
    {0x0163, "Windows Media Audio Lossless"},
    {0x1610, "AAC"},
    {0x2000, "Dolby Digital (AC-3)"},
    {0x2001, "DTS"},
};

std::string Compression(std::uint16_t tag) {
  for (const CompressionName &known : kCompressionNames)
    if (known.tag == tag)
      return known.name;
  char number[8];
  std::snprintf(number, sizeof number, "0x%04X", tag);
  return std::string("the format numbered ") + number;
}

const char kWhatTheEncoderReads[] = ": the encoder reads only uncompressed WAV, PCM of 8, 16, 24 "
                                    "or 32 bits or 32-bit floating point.";

bool ReadableBits(int bits) {
  return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

} // namespace

WavFormat ReadWavFormat(const unsigned char *chunk, std::size_t size) {
  WavFormat format;
  if (size < kPlainBytes)
    return format;
  format.tag = Le16(chunk);
  format.bitsPerSample = Le16(chunk + 14);
  // An ADPCM format chunk's extension: its size, then its samples a block.
  if ((format.tag == kImaAdpcm || format.tag == kMsAdpcm) && size >= kPlainBytes + 4 &&
      Le16(chunk + kPlainBytes) >= 2)
    format.samplesPerBlock = Le16(chunk + kPlainBytes + 2);
  if (format.tag != kExtensible)
    return format;
  format.extensible = true;
  if (size < kExtensibleBytes) {
    format.cutShort = true;
    return format;
  }
  const unsigned char *guid = chunk + kSubformatAt;
  format.knownSubformat = Le16(guid + 2) == 0 && std::memcmp(guid + 4, kStandardGuidTail, 12) == 0;
  if (format.knownSubformat)
    format.tag = Le16(guid);
  else
    format.subformat = GuidText(guid);
  return format;
}

bool IsIntegerPcm(const WavFormat &format) {
  return format.tag == kPcm && !format.cutShort && format.knownSubformat;
}

bool TheGeneralDecoderReads(const WavFormat &format) {
  if (format.cutShort || !format.knownSubformat)
    return false;
  switch (format.tag) {
  case kFloat:
    return format.bitsPerSample == 64;
  case kALaw:
  case kMuLaw:
    return format.bitsPerSample == 8;
  case kImaAdpcm:
  case kMsAdpcm:
    return format.bitsPerSample == 4 && format.samplesPerBlock > 0;
  default:
    return false;
  }
}

bool CountedByItsBits(const WavFormat &format) {
  return format.tag != kImaAdpcm && format.tag != kMsAdpcm;
}

std::string WhyTheEncoderCannotRead(const WavFormat &format) {
  if (format.cutShort)
    return "Its format chunk is too short to say what its audio is.";
  if (!format.knownSubformat)
    return "Its audio is of a form this program does not know (its subformat is " +
           format.subformat + ")" + kWhatTheEncoderReads;
  const std::string bits = std::to_string(format.bitsPerSample);
  if (format.tag == kPcm)
    return ReadableBits(format.bitsPerSample)
               ? ""
               : "Its audio is " + bits + "-bit PCM" + kWhatTheEncoderReads;
  if (format.tag == kFloat)
    return format.bitsPerSample == 32
               ? ""
               : "Its audio is " + bits + "-bit floating point" + kWhatTheEncoderReads;
  return "Its audio is compressed as " + Compression(format.tag) + kWhatTheEncoderReads;
}
