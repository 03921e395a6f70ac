// A FLAC's tags of any bytes (the file's Vorbis comments, PICTURE blocks and
// ID3v2 tag in front; and the input as one block's body of each kind): every
// text is trimmed UTF-8, what is read lies in the input, and the ID3v2.3 tag
// made of them reads back to the same fields and pictures.
#include "FuzzChecks.h"
#include "tags/FlacTags.h"

namespace {
void CheckPictureIn(const Picture &picture, const std::string &bytes) {
  fuzz::CheckText(picture.description, "a picture's description");
  FUZZ_CHECK(bytes.find(picture.data) != std::string::npos,
             "not in the file: " + fuzz::Shown(picture.data));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes = fuzz::Bytes(data, size);
  const FlacTags tags = fuzz::Read(ReadFlacTags, bytes);
  fuzz::CheckFields(tags.comments, "a Vorbis comment");
  fuzz::CheckText(tags.vendor, "the vendor");
  for (const Picture &picture : tags.pictures)
    CheckPictureIn(picture, bytes);
  if (tags.id3InFront) {
    fuzz::CheckWholeTagIn(tags.id3InFront->bytes, bytes, "the ID3v2 tag in front");
    FUZZ_CHECK(bytes.compare(0, tags.id3InFront->bytes.size(), tags.id3InFront->bytes) == 0,
               "not the file's start");
  }
  fuzz::CheckId3v23RoundTrip(tags.comments, tags.pictures, "the FLAC's tag");

  // The input as a VORBIS_COMMENT block's body, and as a PICTURE block's.
  std::string vendor;
  const RecordingTags comments = VorbisCommentFields(bytes, &vendor);
  fuzz::CheckFields(comments, "a Vorbis comment");
  fuzz::CheckText(vendor, "the vendor");
  std::vector<Picture> pictures;
  if (std::optional<Picture> picture = FlacPicture(bytes)) {
    CheckPictureIn(*picture, bytes);
    pictures.push_back(std::move(*picture));
  }
  fuzz::CheckId3v23RoundTrip(comments, pictures, "a block's tag");
  return 0;
}
