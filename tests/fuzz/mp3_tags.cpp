// ReadMp3Tags on any bytes: the ID3v2 tag it keeps lies in the file, whole by
// its own header, and every field's text is trimmed UTF-8.
#include "FuzzChecks.h"
#include "tags/Mp3Tags.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes = fuzz::Bytes(data, size);
  const Mp3Tags tags = fuzz::Read(ReadMp3Tags, bytes);
  if (tags.first) {
    fuzz::CheckWholeTagIn(tags.first->bytes, bytes, "its first ID3v2 tag");
    fuzz::CheckFields(tags.first->tags, "the first ID3v2 tag's");
  }
  for (const RecordingTags &other : tags.others)
    fuzz::CheckFields(other, "another tag's");
  return 0;
}
