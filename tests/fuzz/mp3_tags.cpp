// ReadMp3Tags on any bytes: the ID3v2 tag it keeps lies in the file, whole by
// its own header, and every field's text is trimmed UTF-8.
#include "FuzzChecks.h"
#include "tags/Mp3Tags.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes = fuzz::Bytes(data, size);
  const Mp3Tags tags = fuzz::Read(ReadMp3Tags, bytes);
  fuzz::CheckFields(tags.fields, "the MP3's");
  if (tags.id3)
    fuzz::CheckWholeTagIn(*tags.id3, bytes, "its ID3v2 tag");
  return 0;
}
