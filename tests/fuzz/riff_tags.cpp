// ReadRiffTags on any bytes: an id3 chunk's tag is one that lies in the file,
// whole by its own header, and every field's text is trimmed UTF-8.
#include "FuzzChecks.h"
#include "tags/RiffTags.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes = fuzz::Bytes(data, size);
  const RiffTags tags = fuzz::Read(ReadRiffTags, bytes);
  fuzz::CheckFields(tags.info, "INFO");
  fuzz::CheckFields(tags.bext, "bext");
  // bext's origination date and time: a date as the program keeps it, else
  // the text as it was.
  const std::string &date = tags.bext[Field::Date];
  FUZZ_CHECK(CanonicalDate(date) == date, fuzz::Shown(date));
  if (tags.id3) {
    fuzz::CheckWholeTagIn(tags.id3->bytes, bytes, "its ID3v2 tag");
    fuzz::CheckFields(tags.id3->tags, "its ID3v2 tag's");
  }
  return 0;
}
