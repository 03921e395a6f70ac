// An M4A's tags of any bytes (the input as a whole file, and as the body of
// an ilst in moov/udta/meta, where the items are looked for): every text is
// trimmed UTF-8, every cover lies in the input, and the ID3v2.3 tag made of
// them reads back to the same fields and pictures.
#include "FuzzChecks.h"
#include "audio/ByteOrder.h"
#include "tags/Mp4Tags.h"

namespace {
std::string Box(const char *type, const std::string &body) {
  std::string box;
  PutBe32(box, static_cast<std::uint32_t>(8 + body.size()));
  return box + type + body;
}

void Check(const std::string &file, const std::string &what) {
  const RecordingTags tags = fuzz::Read(ReadMp4Tags, file);
  fuzz::CheckFields(tags, what);
  for (const Picture &picture : tags.pictures)
    FUZZ_CHECK(file.find(picture.data) != std::string::npos,
               "not in the file: " + fuzz::Shown(picture.data));
  fuzz::CheckId3v23RoundTrip(tags, tags.pictures, what);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes = fuzz::Bytes(data, size);
  Check(bytes, "the file's items");
  const std::string meta = Box("meta", std::string(4, '\0') + Box("ilst", bytes));
  Check(Box("moov", Box("udta", meta)), "the input's items");
  return 0;
}
