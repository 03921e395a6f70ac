// The tags that end a file, of any bytes, as an MP3's, a Monkey's Audio
// file's and a WavPack's readers read them: they start within the file, the
// audio readers' end is theirs, every text is trimmed UTF-8, every cover
// lies in the input, and the ID3v2.3 tag made of them reads back to the same
// fields and pictures.
#include "FuzzChecks.h"
#include "audio/Id3Places.h"
#include "tags/EndTags.h"
#include "tags/Id3v2.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes = fuzz::Bytes(data, size);
  EndTags tags = fuzz::Read(ReadEndTags, bytes);
  FUZZ_CHECK(tags.start <= bytes.size(), std::to_string(tags.start));
  ByteSource file = ByteSource::OfText(bytes);
  FUZZ_CHECK(BeforeEndTags(file, kMostTagBytes) == tags.start, "another end");
  fuzz::CheckFields(tags.ape, "the APEv2 tag's");
  fuzz::CheckFields(tags.id3v1, "the ID3v1 tag's");
  for (const Picture &picture : tags.ape.pictures)
    FUZZ_CHECK(bytes.find(picture.data) != std::string::npos,
               "not in the file: " + fuzz::Shown(picture.data));
  RecordingTags merged = tags.ape;
  merged.FillFrom(tags.id3v1);
  fuzz::CheckId3v23RoundTrip(merged, merged.pictures, "the end tags");
  return 0;
}
