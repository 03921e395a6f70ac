// An Ogg's tags of any bytes (the input as a whole file, and as the comment
// packet of an Opus, a Vorbis and a FLAC stream): every text is trimmed
// UTF-8, and the ID3v2.3 tag made of them reads back to the same fields and
// pictures.
#include "FuzzChecks.h"
#include "OggBytes.h"
#include "tags/OggTags.h"

namespace {
void Check(const std::string &file, const std::string &what) {
  const RecordingTags tags = fuzz::Read(ReadOggTags, file);
  fuzz::CheckFields(tags, what);
  fuzz::CheckId3v23RoundTrip(tags, tags.pictures, what);
}

// A stream of the identification header, the comments and one audio packet.
std::string Stream(const std::string &head, const std::string &comments) {
  using namespace oggbytes;
  return Page(kBegins, 0, 7, 0, {head}) + Page(0, 0, 7, 1, {comments}) +
         Page(kEnds, 960, 7, 2, {"audio"});
}

std::string FlacHead() {
  std::string info(34, '\0');
  info[10] = '\x0A', info[11] = '\xC4', info[12] = '\x42', info[13] = '\xF0'; // 44.1 kHz, 2, 16
  return std::string("\x7F"
                     "FLAC\x01\x00\x00\x01"
                     "fLaC\x00\x00\x00\x22",
                     17) +
         info;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes = fuzz::Bytes(data, size);
  Check(bytes, "the file's comments");
  Check(Stream(oggbytes::OpusHead(2, 312), "OpusTags" + bytes), "Opus's comments");
  Check(Stream(oggbytes::VorbisHead(2, 44100), "\x03vorbis" + bytes), "Vorbis's comments");
  // A FLAC stream's metadata packet of the first byte's type.
  const std::string block = bytes.substr(bytes.empty() ? 0 : 1);
  std::string header(1, static_cast<char>(bytes.empty() ? 4 : bytes[0]));
  header += static_cast<char>((block.size() >> 16) & 0xFF);
  header += static_cast<char>((block.size() >> 8) & 0xFF);
  header += static_cast<char>(block.size() & 0xFF);
  Check(Stream(FlacHead(), header + block), "FLAC's metadata");
  return 0;
}
