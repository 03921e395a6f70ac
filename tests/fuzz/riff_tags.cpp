// ReadRiffTags on any bytes: an id3 chunk's tag is one that lies in the file,
// whole by its own header, and every field's text is trimmed UTF-8.
#include "FuzzChecks.h"
#include "tags/RiffTags.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes = fuzz::Bytes(data, size);
  const RiffTags tags = fuzz::Read(ReadRiffTags, bytes);
  fuzz::CheckFields(tags.info, "INFO");
  fuzz::CheckFields(tags.bext, "bext");
  const std::string &year = tags.bext[Field::Year];
  FUZZ_CHECK(year.empty() ||
                 (year.size() == 4 && year.find_first_not_of("0123456789") == std::string::npos),
             fuzz::Shown(year));
  if (tags.id3)
    fuzz::CheckWholeTagIn(*tags.id3, bytes, "its ID3v2 tag");
  return 0;
}
