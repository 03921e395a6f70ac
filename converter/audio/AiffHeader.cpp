#include "audio/AiffHeader.h"

#include "audio/ByteOrder.h"
#include "audio/RiffChunks.h"

#include <algorithm>
#include <cmath>

namespace {

const std::size_t kCommBytes = 18;       // channels, frames, sample size, rate
const std::size_t kAifcCommBytes = 22;   // and the compression's four characters
const std::size_t kSoundHeaderBytes = 8; // SSND's offset and block size
const double kMostRate = 1e7;            // far beyond any rate an encoder takes

std::string Printable(const unsigned char *bytes, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i)
    text += bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '?';
  return text;
}

bool IsUncompressed(const std::string &compression) {
  return compression == "NONE" || compression == "twos" || compression == "sowt";
}

// COMM's fields; false when its bytes could not be read.
bool ReadComm(ByteSource &file, const RiffChunk &chunk, bool aifc, AiffFacts &aiff) {
  unsigned char comm[kAifcCommBytes + 256] = {}; // and AIFF-C's name, a Pascal string
  const std::size_t count = std::min<std::size_t>(chunk.size, sizeof comm);
  if (!file.Get(chunk.bodyAt, count, comm))
    return false;
  aiff.channels = static_cast<std::int16_t>(comm[0] << 8 | comm[1]);
  aiff.sampleFrames = Be32(comm + 2);
  aiff.bitsPerSample = static_cast<std::int16_t>(comm[6] << 8 | comm[7]);
  aiff.sampleRate = ExtendedToDouble(comm + 8);
  aiff.compression = "NONE";
  if (aifc && count >= kAifcCommBytes) {
    aiff.compression = Printable(comm + 18, 4);
    const std::size_t nameBytes = count > kAifcCommBytes ? comm[kAifcCommBytes] : 0;
    aiff.compressionName =
        Printable(comm + kAifcCommBytes + 1, std::min(nameBytes, count - kAifcCommBytes - 1));
  }
  return true;
}

// The whole sample frames that SSND holds: after its offset and block size,
// and the offset's bytes, up to its end or the file's.
std::uint64_t FramesIn(ByteSource &file, const RiffChunk &sound, const AiffFacts &aiff) {
  unsigned char header[kSoundHeaderBytes];
  const int frameBytes = aiff.channels * ((aiff.bitsPerSample + 7) / 8);
  if (frameBytes <= 0 || !file.Get(sound.bodyAt, sizeof header, header))
    return 0;
  const std::uint64_t start = sound.bodyAt + kSoundHeaderBytes + Be32(header);
  const std::uint64_t end =
      sound.RunsToTheEnd() ? file.size() : std::min(file.size(), sound.bodyAt + sound.size);
  return end > start ? (end - start) / static_cast<std::uint64_t>(frameBytes) : 0;
}

std::string CompressionProblem(const AiffFacts &aiff) {
  std::string named = "\"" + aiff.compression + "\"";
  if (!aiff.compressionName.empty())
    named += " (" + aiff.compressionName + ")";
  return "Its audio is compressed as " + named +
         ": the encoder reads only uncompressed AIFF (\"NONE\", \"twos\" or \"sowt\").";
}

} // namespace

double ExtendedToDouble(const unsigned char *bytes) {
  const int exponent = (bytes[0] & 0x7F) << 8 | bytes[1];
  std::uint64_t mantissa = 0;
  for (int i = 2; i < 10; ++i)
    mantissa = mantissa << 8 | bytes[i];
  if ((bytes[0] & 0x80) != 0 || exponent == 0x7FFF)
    return 0;
  const double value = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
  return value > kMostRate ? 0 : value;
}

AiffFacts ReadAiffFacts(ByteSource &file) {
  AiffFacts aiff;
  const AiffHeader header = ReadAiffHeader(file);
  if (!header.aiff) {
    aiff.problem = file.failure().empty() ? "It is not an AIFF file." : file.failure();
    return aiff;
  }
  aiff.aifc = header.aifc;
  bool haveComm = false;
  std::optional<RiffChunk> sound;
  RiffChunks chunks(file, kFirstChunkAt, kAiffForm);
  while (const std::optional<RiffChunk> chunk = chunks.Next()) {
    if (chunk->Is("COMM") && chunk->size >= kCommBytes && !haveComm) {
      if (!ReadComm(file, *chunk, header.aifc, aiff))
        break;
      haveComm = true;
    } else if (chunk->audio && !sound) {
      sound = chunk;
    }
  }
  if (!file.failure().empty()) {
    aiff.problem = file.failure();
    return aiff;
  }
  if (!haveComm || !sound) {
    aiff.problem = haveComm ? "It has no SSND chunk." : "It has no COMM chunk.";
    return aiff;
  }
  aiff.found = true;
  aiff.pcm = IsUncompressed(aiff.compression);
  aiff.framesInFile = FramesIn(file, *sound, aiff);
  const long rate = static_cast<long>(aiff.sampleRate); // the encoder takes whole hertz
  if (!aiff.pcm) {
    aiff.problem = CompressionProblem(aiff);
  } else if (rate <= 0) {
    aiff.problem = "Its COMM chunk gives no sample rate.";
  } else {
    const std::uint64_t frames = std::max<std::uint64_t>(aiff.sampleFrames, aiff.framesInFile);
    aiff.seconds = static_cast<double>(frames) / rate;
    if (aiff.framesInFile != aiff.sampleFrames)
      aiff.problem = "Its COMM chunk counts " + std::to_string(aiff.sampleFrames) +
                     " sample frames, and its SSND chunk holds " +
                     std::to_string(aiff.framesInFile) + ".";
  }
  return aiff;
}
