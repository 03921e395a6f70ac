/*
 * Builds small audio files and tags in memory as byte strings, so that tests can feed header and
 * tag readers input whose layout they know exactly. Small helpers write one number in a fixed byte
 * order, others wrap a body in a chunk, block or frame, and the outer functions join those into a
 * file. Several builders take a claimed size, where a negative value means the true one, so a
 * header can contradict what follows it. No state is kept between calls, and the disk is read only
 * for fixtures.
 */
#include "TestAudio.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace testaudio {
namespace {
// Appends the low `bytes` bytes of `value`, lowest first: 0x1234 in 2 bytes gives 34 12. Higher
// bytes are dropped silently, and `bytes` may not pass 4, since a 32-bit value cannot be shifted
// by 32.
void PutLe(std::string &out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The division is exact, so no frame ever needs a padding byte and all have one size.
const int kFrameBytes = 432; // 144 * 96000 / 32000
const double kFrameSeconds = 1152.0 / 32000;

std::string Frame() {
  std::string frame(kFrameBytes, '\0');
  frame[0] = '\xFF';
  frame[1] = '\xFB'; // MPEG-1, Layer III, no CRC
  frame[2] = '\x78'; // 96 kbit/s, 32 kHz, no padding
  // Any mode but mono makes the side info 32 bytes long, which Mp3 counts on to place its "Info"
  // mark.
  frame[3] = '\x44'; // joint stereo
  return frame;
}
} // namespace

std::string Wav(double seconds, long rate, int channels) {
  const std::uint32_t blockAlign = 2 * static_cast<std::uint32_t>(channels);
  // Rounding happens on the sample count, before the multiplication, so the audio is a whole
  // number of blocks.
  const std::uint32_t dataBytes =
      static_cast<std::uint32_t>(std::lround(seconds * rate)) * blockAlign;
  std::string wav = "RIFF";
  // 36 is what lies between this field and the audio: 4 for "WAVE", 8 + 16 for the format chunk, 8
  // for the data chunk's header. The header is thus 44 bytes, and WavShapes.h overwrites its
  // fields by fixed offsets.
  PutLe(wav, 36 + dataBytes, 4);
  wav += "WAVEfmt ";
  PutLe(wav, 16, 4);
  PutLe(wav, 1, 2);
  PutLe(wav, static_cast<std::uint32_t>(channels), 2);
  PutLe(wav, static_cast<std::uint32_t>(rate), 4);
  PutLe(wav, static_cast<std::uint32_t>(rate) * blockAlign, 4);
  PutLe(wav, blockAlign, 2);
  PutLe(wav, 16, 2);
  wav += "data";
  PutLe(wav, dataBytes, 4);
  return wav + std::string(dataBytes, '\0');
}

std::string WavOf(const WavForm &form, std::uint64_t samples) {
  // Bits are rounded up to whole bytes, so 12 bits take 2 and 24 take 3.
  const std::uint32_t rate = 8000, blockAlign = static_cast<std::uint32_t>((form.bits + 7) / 8);
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples) * blockAlign;
  std::string format;
  // An extensible format hides its real tag behind 0xFFFE; the tag then moves to the start of the
  // subformat.
  PutLe(format, form.extensible ? 0xFFFE : form.tag, 2);
  PutLe(format, 1, 2);
  PutLe(format, rate, 4);
  PutLe(format, rate * blockAlign, 4);
  PutLe(format, blockAlign, 2);
  PutLe(format, static_cast<std::uint32_t>(form.bits), 2);
  if (form.extensible) {
    PutLe(format, 22, 2);                                    // the extension's size
    PutLe(format, static_cast<std::uint32_t>(form.bits), 2); // its valid bits
    PutLe(format, 4, 4);                                     // front centre
    if (form.subformat.empty()) {
      PutLe(format, form.tag, 4);
      // The length is passed because the literal begins with a zero byte, where a C string would
      // end.
      format += std::string("\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 12);
    } else {
      // Must be 16 bytes, or the extension is no longer the 22 (2 + 4 + 16) stated above.
      format += form.subformat;
    }
  }
  std::string wav = "RIFF";
  PutLe(wav, static_cast<std::uint32_t>(4 + 8 + format.size() + 8 + dataBytes), 4);
  wav += "WAVEfmt ";
  PutLe(wav, static_cast<std::uint32_t>(format.size()), 4);
  wav += format + "data";
  PutLe(wav, dataBytes, 4);
  return wav + std::string(dataBytes, '\0');
}

std::string Mp3(int frames, int infoCount) {
  std::string mp3;
  // Zero still writes an Info frame. That frame comes on top of `frames`, so Mp3(3, 3) is four
  // frames, 1728 bytes.
  if (infoCount >= 0) {
    std::string info = Frame();
    const std::size_t at = 4 + 32; // after the header and the stereo side info
    info.replace(at, 4, "Info");
    info[at + 7] = 1; // flags: a frame count follows
    for (int i = 0; i < 4; ++i)
      info[at + 8 + i] = static_cast<char>((infoCount >> (8 * (3 - i))) & 0xFF);
    mp3 += info;
  }
  for (int i = 0; i < frames; ++i)
    mp3 += Frame();
  return mp3;
}

int Mp3FramesFor(double seconds) {
  // The small subtraction keeps a quotient that lands a hair above a whole number, such as
  // 10.000000000000002, from costing an extra frame.
  return static_cast<int>(std::ceil(seconds / kFrameSeconds - 1e-9));
}

std::string AdtsFrame(std::uint32_t bytes, const AdtsForm &form) {
  std::string frame(bytes, '\0');
  // Positions past the end are skipped, so a `bytes` below 7 gives a header cut short.
  const auto put = [&](std::size_t at, unsigned value) {
    if (at < frame.size())
      frame[at] = static_cast<char>(value & 0xFF);
  };
  put(0, 0xFF);
  put(1, 0xF0 | (form.crc ? 0 : 1));
  put(2, form.profile << 6 | form.rateIndex << 2 | form.configuration >> 2);
  // The 13-bit frame length is spread over three bytes: for 100 they hold 0, 12 and 4. The
  // configuration is split too, its top bit in the byte before.
  put(3, (form.configuration & 3) << 6 | (bytes >> 11 & 3));
  put(4, bytes >> 3);
  put(5, (bytes & 7) << 5 | 0x1F);
  put(6, 0xFC | ((form.blocks - 1) & 3));
  return frame;
}

std::string Adts(int frames, const AdtsForm &form) {
  std::string adts;
  for (int i = 0; i < frames; ++i)
    adts += AdtsFrame(100, form);
  return adts;
}

std::string Syncsafe(std::uint64_t n) {
  std::string out;
  for (int shift = 21; shift >= 0; shift -= 7)
    out += static_cast<char>((n >> shift) & 0x7F);
  return out;
}

std::string Id3v2(int version, const std::string &frames, int flags) {
  return std::string("ID3") + static_cast<char>(version) + '\0' + static_cast<char>(flags) +
         Syncsafe(frames.size()) + frames;
}

std::string Fixture(const std::string &name) {
  std::ifstream in(std::string(DROPCONVERT_FIXTURES) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Be32(std::uint64_t n) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8)
    out += static_cast<char>((n >> shift) & 0xFF);
  return out;
}

std::string Le32(std::uint64_t n) {
  std::string out;
  PutLe(out, static_cast<std::uint32_t>(n), 4);
  return out;
}

std::string FlacBlock(int type, const std::string &body, bool last, long long saidSize) {
  const std::uint64_t size = saidSize >= 0 ? static_cast<std::uint64_t>(saidSize) : body.size();
  // Dropping the first of Be32's four bytes leaves the 24-bit size.
  return static_cast<char>((last ? 0x80 : 0) | type) + Be32(size).substr(1) + body;
}

std::string Flac(const std::string &blocks) {
  // Skips "fLaC" and the 4-byte block header to reach the 34-byte body.
  const std::string streamInfo = Fixture("plain.flac").substr(8, 34);
  // STREAMINFO is the last block only when nothing follows; otherwise the caller must flag the
  // last of `blocks`.
  return "fLaC" + FlacBlock(0, streamInfo, blocks.empty()) + blocks;
}

std::string VorbisBlock(const std::vector<std::string> &comments, long long saidLastLength,
                        const std::string &vendor) {
  std::string body = Le32(vendor.size()) + vendor + Le32(comments.size());
  for (std::size_t i = 0; i < comments.size(); ++i) {
    const bool last = i + 1 == comments.size();
    body += Le32(last && saidLastLength >= 0 ? static_cast<std::uint64_t>(saidLastLength)
                                             : comments[i].size()) +
            comments[i];
  }
  return body;
}

std::string Ape(const std::vector<ApeItem> &items) {
  std::string body;
  for (const ApeItem &item : items)
    body += Le32(item.value.size()) + Le32(item.binary ? 2 : 0) + item.key + std::string(1, '\0') +
            item.value;
  // The stated size counts the items and this 32-byte footer.
  return body + "APETAGEX" + Le32(2000) + Le32(body.size() + 32) + Le32(items.size()) + Le32(0) +
         std::string(8, '\0');
}

std::string Id3v1(const std::string &title, const std::string &artist, const std::string &album,
                  const std::string &year, int track, int genre) {
  std::string tag = "TAG" + std::string(125, '\0');
  // Each replacement swaps equal lengths, so the tag stays 128 bytes. A text longer than its field
  // (30 bytes, or 4 for the year) would run into the next.
  tag.replace(3, title.size(), title);
  tag.replace(33, artist.size(), artist);
  tag.replace(63, album.size(), album);
  tag.replace(93, year.size(), year);
  tag[126] = static_cast<char>(track);
  tag[127] = static_cast<char>(genre);
  return tag;
}

std::string AiffChunk(const std::string &id, const std::string &body, long long saidSize) {
  const std::uint64_t size = saidSize >= 0 ? static_cast<std::uint64_t>(saidSize) : body.size();
  // The pad byte is not counted: "Odd" states 3 and takes 4.
  return id + Be32(size) + body + (body.size() % 2 == 1 ? std::string(1, '\0') : "");
}

std::string Comm(int channels, std::uint32_t frames, const std::string &compression,
                 const std::string &name) {
  const std::string rate44100("\x40\x0E\xAC\x44\0\0\0\0\0\0", 10);
  std::string body = std::string(1, '\0') + static_cast<char>(channels) + Be32(frames) +
                     std::string("\0\x10", 2) + rate44100;
  if (!compression.empty()) {
    body += compression + static_cast<char>(name.size()) + name;
    if (name.size() % 2 == 0)
      body += '\0'; // the name's count and text are padded to an even size
  }
  return AiffChunk("COMM", body);
}

std::string Ssnd(std::size_t frameBytes, long long saidSize) {
  return AiffChunk("SSND", std::string(8 + frameBytes, '\0'), saidSize);
}

std::string Aiff(const std::string &chunks, bool aifc) {
  return "FORM" + Be32(4 + chunks.size()) + (aifc ? "AIFC" : "AIFF") + chunks;
}

std::string Le16(unsigned n) {
  return std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8 & 0xFF)};
}

std::string MonkeysAudio::Bytes() const {
  const std::uint32_t wavHeader = 44, seekBytes = frames * 4;
  // With the defaults this is 52 + 24 + 12 + 44 = 132, so the frames start at 132, 145 and 158.
  const std::uint32_t first = 52 + 24 + seekBytes + wavHeader;
  const std::uint32_t audio = frames * frameBytes;
  const std::uint32_t said =
      saidAudioBytes < 0 ? audio : static_cast<std::uint32_t>(saidAudioBytes);
  std::string out = "MAC " + Le16(version) + Le16(0) + Le32(52) + Le32(24) + Le32(seekBytes) +
                    Le32(wavHeader) + Le32(said) + Le32(0) + Le32(0) + std::string(16, '\0');
  out += Le16(2000) + Le16(0) + Le32(blocksPerFrame) + Le32(finalBlocks) + Le32(frames) +
         Le16(bits) + Le16(channels) + Le32(rate);
  // A given `seekTable` needs at least `frames` entries, as it is indexed unchecked.
  for (std::uint32_t i = 0; i < frames; ++i)
    out += Le32(seekTable.empty() ? first + i * frameBytes : seekTable[i]);
  return out + std::string(wavHeader, 'W') + std::string(audio, 'A');
}

} // namespace testaudio
