// A WMA's tags of any bytes (the input as a whole file; as the body of an
// Extended Content Description object in a header; and as the body of a
// Metadata Library object in its header extension): every text is trimmed
// UTF-8, every picture lies in the input, and the ID3v2.3 tag made of them
// reads back to the same fields and pictures.
#include "FuzzChecks.h"
#include "audio/AsfObjects.h"
#include "tags/AsfTags.h"

namespace {
std::string Le(std::uint64_t n, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>((n >> (8 * i)) & 0xFF);
  return out;
}
std::string Object(const AsfGuid &guid, const std::string &body) {
  return std::string(reinterpret_cast<const char *>(guid.bytes), 16) + Le(24 + body.size(), 8) +
         body;
}
std::string Header(const std::string &children) {
  return Object(kAsfHeaderObject, Le(1, 4) + "\x01\x02" + children);
}

void Check(const std::string &file, const std::string &what) {
  const RecordingTags tags = fuzz::Read(ReadAsfTags, file);
  fuzz::CheckFields(tags, what);
  for (const Picture &picture : tags.pictures)
    FUZZ_CHECK(file.find(picture.data) != std::string::npos,
               "not in the file: " + fuzz::Shown(picture.data));
  fuzz::CheckId3v23RoundTrip(tags, tags.pictures, what);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes = fuzz::Bytes(data, size);
  Check(bytes, "the file's tags");
  Check(Header(Object(kAsfExtendedContentDescription, bytes)), "the input's descriptors");
  const std::string library = Object(kAsfMetadataLibrary, bytes);
  Check(Header(Object(kAsfHeaderExtension,
                      std::string(16, '\0') + Le(6, 2) + Le(library.size(), 4) + library)),
        "the input's library");
  return 0;
}
