// ReadAiffTags on any bytes: an ID3 chunk's tag lies in the file, whole by
// its own header, and every text chunk's field is trimmed UTF-8.
#include "FuzzChecks.h"
#include "tags/AiffTags.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes = fuzz::Bytes(data, size);
  const AiffTags tags = fuzz::Read(ReadAiffTags, bytes);
  fuzz::CheckFields(tags.text, "a text chunk's");
  if (tags.id3) {
    fuzz::CheckWholeTagIn(tags.id3->bytes, bytes, "the ID3 chunk's tag");
    fuzz::CheckFields(tags.id3->tags, "the ID3 chunk's");
  }
  return 0;
}
