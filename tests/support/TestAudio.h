#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Small audio files with true headers, for the fake disk: silence, since only
// the headers are read.
namespace testaudio {

// A 16-bit PCM WAV of `seconds`.
std::string Wav(double seconds, long rate = 8000, int channels = 1);

// A mono WAV at 8 kHz of `samples` samples of `bits` bits each, of the
// format numbered `tag` (1, PCM; 3, IEEE floating point; 6, G.711 A-law ...):
// in a plain format chunk, or in an extensible one whose subformat is that
// number in the standard GUID, or `subformat`'s 16 bytes where given.
struct WavForm {
  WavForm(std::uint16_t tag, int bits, bool extensible = false, std::string subformat = "")
      : tag(tag), bits(bits), extensible(extensible), subformat(std::move(subformat)) {}
  std::uint16_t tag;
  int bits;
  bool extensible;
  std::string subformat;
};
std::string WavOf(const WavForm &form, std::uint64_t samples);

// An MPEG-1 Layer III stream at 96 kbit/s and 32 kHz, as the encoder makes
// it: `frames` audio frames of 36 ms each, led by an Info frame that counts
// `infoCount` of them (none when negative).
std::string Mp3(int frames, int infoCount = -1);

// How many of those frames hold `seconds`, rounded up.
int Mp3FramesFor(double seconds);

// An ADTS frame of AAC of `bytes` in all, its header's and a CRC's among
// them (the rest zeros): MPEG-4, LC, at 44.1 kHz (index 4), stereo
// (configuration 2), of one raw data block, unless told otherwise.
struct AdtsForm {
  int rateIndex = 4;
  int configuration = 2;
  int blocks = 1;
  bool crc = false;
  int profile = 1;
};
std::string AdtsFrame(std::uint32_t bytes, const AdtsForm &form = {});
// `frames` such frames of 100 bytes.
std::string Adts(int frames, const AdtsForm &form = {});

// `n` in ID3v2's syncsafe form: four bytes of seven bits each.
std::string Syncsafe(std::uint64_t n);
// An ID3v2 tag of that version and header flags around `frames` (its size
// is theirs; a footer, where one is wanted, is the caller's to append).
std::string Id3v2(int version, const std::string &frames, int flags = 0);

// The bytes of a file among tests/fixtures.
std::string Fixture(const std::string &name);

// `n` as four bytes, most significant first, and least significant first.
std::string Be32(std::uint64_t n);
std::string Le32(std::uint64_t n);

// A FLAC metadata block: its header (the last block's flag, its type, a
// 24-bit size of `body`, or `saidSize` where given) and `body`.
std::string FlacBlock(int type, const std::string &body, bool last = false,
                      long long saidSize = -1);
// A FLAC of "fLaC", the STREAMINFO of tests/fixtures/plain.flac (2205 samples
// of 16-bit stereo at 44.1 kHz), then `blocks`, then no audio.
std::string Flac(const std::string &blocks);

// A VORBIS_COMMENT block's body: the vendor, then each comment, each after
// its length (or `saidLastLength` for the last).
std::string VorbisBlock(const std::vector<std::string> &comments, long long saidLastLength = -1,
                        const std::string &vendor = "reference libFLAC 1.4.2 20221022");

// An APEv2 tag of those items (key and value; a binary item where `binary`),
// with its footer only, as taggers put it before an ID3v1 tag.
struct ApeItem {
  std::string key, value;
  bool binary = false;
};
std::string Ape(const std::vector<ApeItem> &items);
// An ID3v1.1 tag: its title, artist, album and year, a track (none for 0)
// and a genre's number (255 for none).
std::string Id3v1(const std::string &title, const std::string &artist, const std::string &album,
                  const std::string &year, int track, int genre);

// An AIFF chunk, its size big-endian (or `saidSize`), padded to an even size.
std::string AiffChunk(const std::string &id, const std::string &body, long long saidSize = -1);
// A COMM chunk of 16-bit samples at 44.1 kHz (AIFF-C's with `compression`
// and its name where one is given).
std::string Comm(int channels, std::uint32_t frames, const std::string &compression = "",
                 const std::string &name = "");
// An SSND chunk of `frameBytes` zero bytes after its offset and block size.
std::string Ssnd(std::size_t frameBytes, long long saidSize = -1);
// FORM, its size, "AIFF" (or "AIFC") and `chunks`.
std::string Aiff(const std::string &chunks, bool aifc = false);

std::string Le16(unsigned n);

// A Monkey's Audio file of the header of 3.98 and later: `frames` frames
// of `frameBytes` bytes each, placed by its seek table (or by `seekTable`);
// the descriptor counts their bytes unless `saidAudioBytes` says otherwise.
struct MonkeysAudio {
  int version = 3990;
  std::uint32_t frames = 3, blocksPerFrame = 73728, finalBlocks = 15040;
  int bits = 16, channels = 2;
  std::uint32_t rate = 44100;
  std::uint32_t frameBytes = 13;
  long long saidAudioBytes = -1;
  std::vector<std::uint32_t> seekTable;
  std::string Bytes() const;
};

} // namespace testaudio
