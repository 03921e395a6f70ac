// An ID3v2 tag of any bytes, read as a whole tag (its fields and pictures), at
// the start of a file, and as a tag appended with its footer: every text is
// trimmed UTF-8, what is read lies in the input, and an ID3v2.3 tag made of
// what was read reads back to the same fields and pictures.
#include "FuzzChecks.h"
#include "audio/Id3Places.h"
#include "tags/Id3v2.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes = fuzz::Bytes(data, size);
  const RecordingTags fields = Id3v2Fields(bytes);
  const std::vector<Picture> &pictures = fields.pictures;
  fuzz::CheckSamePictures(Id3v2Pictures(bytes), pictures, "the pictures read alone");
  fuzz::CheckFields(fields, "the tag's");
  for (const Picture &picture : pictures) {
    fuzz::CheckTrimmed(picture.description, "a picture's description");
    FUZZ_CHECK(picture.data.size() <= bytes.size(), std::to_string(picture.data.size()));
  }

  ByteSource source = ByteSource::OfText(bytes);
  if (const std::optional<Id3v2Tag> tag = ReadId3v2At(source, 0)) {
    fuzz::CheckWholeTagIn(tag->bytes, bytes, "the tag at the start");
    FUZZ_CHECK(bytes.compare(0, tag->bytes.size(), tag->bytes) == 0, "not the file's start");
    fuzz::CheckSameFields(tag->tags, Id3v2Fields(tag->bytes), "the tag at the start");
  }
  if (const std::optional<Id3v2Tag> tag = ReadId3v2EndingAt(source, bytes.size())) {
    fuzz::CheckWholeTagIn(tag->bytes, bytes, "the appended tag");
    FUZZ_CHECK(bytes.size() >= tag->bytes.size() &&
                   bytes.compare(bytes.size() - tag->bytes.size(), tag->bytes.size(), tag->bytes) ==
                       0,
               "not the file's end");
    FUZZ_CHECK(tag->bytes[3] == 4, "an appended tag of version " + std::to_string(tag->bytes[3]));
  }

  fuzz::CheckId3v23RoundTrip(fields, pictures, "read back");
  return 0;
}
