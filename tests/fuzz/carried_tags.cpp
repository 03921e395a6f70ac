// The tags a conversion carries from an original of any bytes, written into a
// result as the encoder makes it: what is carried is a whole ID3v2 tag, or
// whole chunks; the result's audio reads as it did, and its check says what it
// said without the tags; a WAV's RIFF size is its file's; and the result's
// tags read back to what the original's readers found.
#include "FakeSystem.h"
#include "FuzzChecks.h"
#include "TestAudio.h"
#include "audio/AudioCheck.h"
#include "audio/ByteOrder.h"
#include "audio/RiffChunks.h"
#include "tags/AiffTags.h"
#include "tags/CarriedTags.h"
#include "tags/FlacTags.h"
#include "tags/Id3v2.h"
#include "tags/Mp3Tags.h"
#include "tags/RiffTags.h"

#include <algorithm>

namespace {
const char *const kKinds[] = {"mp3", "wav", "flac", "aiff"};

// Results as the encoder makes them, whole and not.
const std::vector<std::string> &Mp3Results() {
  static const std::vector<std::string> results = {testaudio::Mp3(30, 30), testaudio::Mp3(28),
                                                   testaudio::Fixture("vbr-xing.mp3"),
                                                   testaudio::Fixture("cut-frame.mp3")};
  return results;
}
// A WAV whose data chunk is of an odd size, which the chunks after it follow
// after a pad byte.
std::string OddWav() {
  std::string wav = testaudio::Wav(0.5) + std::string(1, '\x01');
  std::string size;
  PutLe32(size, wav.size() - 44);
  wav.replace(40, 4, size);
  size.clear();
  PutLe32(size, wav.size() - 8);
  return wav.replace(4, 4, size);
}
// A WAV of bytes past its RIFF size, which is given no chunks.
std::string WavLongerThanItsRiffSize() {
  return testaudio::Wav(0.5) + std::string(2, '\0');
}
const std::vector<std::string> &WavResults() {
  static const std::vector<std::string> results = {
      testaudio::Wav(1.008), OddWav(), testaudio::Fixture("lying.wav"), WavLongerThanItsRiffSize()};
  return results;
}

// Each field of `got` is one of the sources' as an ID3v2 reader reads it, and
// `got` has every field that `first` has.
void CheckFieldsFrom(const TagFields &got, const std::vector<TagFields> &sources,
                     const TagFields &first, const std::string &what) {
  for (const FieldNames &names : AllFields()) {
    const std::string &text = got[names.field];
    const std::string field = what + " " + names.id3v23 + " " + fuzz::Shown(text);
    FUZZ_CHECK(!fuzz::AsId3v2ReadsThem(first)[names.field].empty() <= !text.empty(),
               field + " lacks " + fuzz::Shown(first[names.field]));
    if (text.empty())
      continue;
    bool found = false;
    for (const TagFields &source : sources)
      found = found || fuzz::AsId3v2ReadsThem(source)[names.field] == text;
    FUZZ_CHECK(found, field + " is no source's");
  }
}

// Each picture of `got` is one of `sources` as an ID3v2 reader reads it, and
// `got` begins with all of `first`.
void CheckPicturesFrom(const std::vector<Picture> &got, const std::vector<Picture> &sources,
                       const std::vector<Picture> &first, const std::string &what) {
  FUZZ_CHECK(got.size() >= first.size(), what + ": " + std::to_string(got.size()) +
                                             " pictures of " + std::to_string(first.size()));
  fuzz::CheckSamePictures(std::vector<Picture>(got.begin(), got.begin() + first.size()),
                          fuzz::AsId3v2ReadsThem(first), what);
  const std::vector<Picture> read = fuzz::AsId3v2ReadsThem(sources);
  for (const Picture &picture : got) {
    bool found = false;
    for (const Picture &source : read)
      found = found || (source.type == picture.type && source.mime == picture.mime &&
                        source.description == picture.description && source.data == picture.data);
    FUZZ_CHECK(found, what + ": a picture that is no source's: " + fuzz::Shown(picture.data));
  }
}

// What the ID3v2 tag in front of the MP3 says, against the original's readers.
void CheckCarriedBefore(const std::string &kind, const std::string &original,
                        const std::string &tag) {
  const TagFields fields = Id3v2Fields(tag);
  const std::vector<Picture> pictures = Id3v2Pictures(tag);
  fuzz::CheckFields(fields, "the MP3's");
  if (kind == "wav") {
    const RiffTags riff = fuzz::Read(ReadRiffTags, original);
    if (riff.id3) {
      FUZZ_CHECK(tag == *riff.id3, "not the id3 chunk's tag: " + fuzz::Shown(tag));
      return;
    }
    CheckFieldsFrom(fields, {riff.info, riff.bext}, riff.info, "the WAV's MP3");
    FUZZ_CHECK(pictures.empty(), std::to_string(pictures.size()) + " pictures");
  } else if (kind == "flac") {
    const FlacTags flac = fuzz::Read(ReadFlacTags, original);
    std::vector<TagFields> sources = {flac.comments};
    std::vector<Picture> allPictures = flac.pictures;
    if (flac.id3InFront) {
      sources.push_back(flac.id3InFront->fields);
      const std::vector<Picture> more = Id3v2Pictures(flac.id3InFront->bytes);
      allPictures.insert(allPictures.end(), more.begin(), more.end());
    }
    CheckFieldsFrom(fields, sources, flac.comments, "the FLAC's MP3");
    CheckPicturesFrom(pictures, allPictures, flac.pictures, "the FLAC's MP3");
  } else {
    const AiffTags aiff = fuzz::Read(ReadAiffTags, original);
    std::vector<TagFields> sources = {aiff.text};
    std::vector<Picture> allPictures;
    if (aiff.id3) {
      if (tag == aiff.id3->bytes)
        return; // carried whole
      sources.push_back(aiff.id3->fields);
      allPictures = Id3v2Pictures(aiff.id3->bytes);
    }
    CheckFieldsFrom(fields, sources, aiff.id3 ? aiff.id3->fields : aiff.text, "the AIFF's MP3");
    CheckPicturesFrom(pictures, allPictures, allPictures, "the AIFF's MP3");
  }
}

void CheckMp3Result(const std::string &kind, const std::string &original, const std::string &before,
                    const std::string &result, const std::string &tagged) {
  FUZZ_CHECK(tagged == before + result, "not the tag and the MP3");
  const Mp3Facts was = fuzz::Read(ReadMp3Facts, result), is = fuzz::Read(ReadMp3Facts, tagged);
  FUZZ_CHECK(is.found == was.found && is.complete == was.complete && is.frames == was.frames &&
                 is.taggedFrames == was.taggedFrames,
             "the audio reads otherwise behind the tag: " + is.problem);
  if (was.found)
    FUZZ_CHECK(is.firstFrameOffset == was.firstFrameOffset + before.size(),
               "its audio starts at " + std::to_string(is.firstFrameOffset) + ", after a tag of " +
                   std::to_string(before.size()) + " bytes");
  if (before.empty())
    return;
  const Mp3Tags read = fuzz::Read(ReadMp3Tags, tagged);
  FUZZ_CHECK(read.id3 && *read.id3 == before, "the tag does not read back whole");
  CheckCarriedBefore(kind, original, before);
}

// Whether the RIFF size is the file's.
bool RiffSizeIsTheFiles(const std::string &wav) {
  return wav.size() >= 8 &&
         Le32(reinterpret_cast<const unsigned char *>(wav.data()) + 4) + std::uint64_t{8} ==
             wav.size();
}

void CheckWavResult(const std::string &original, const std::string &after,
                    const std::string &result, const std::string &tagged) {
  if (!RiffSizeIsTheFiles(result)) {
    FUZZ_CHECK(tagged == result, "chunks added to a WAV whose RIFF size is not its file's");
    return;
  }
  FUZZ_CHECK(RiffSizeIsTheFiles(tagged), "its RIFF size is not its file's");
  const WavFacts was = fuzz::Read(ReadWavFacts, result), is = fuzz::Read(ReadWavFacts, tagged);
  FUZZ_CHECK(is.sizesAgree == was.sizesAgree && is.dataBytes == was.dataBytes &&
                 is.seconds == was.seconds,
             "the WAV reads otherwise with its tags: " + is.problem);
  // Behind a data chunk that claims more than the file, the chunks are audio.
  if (!was.sizesAgree)
    return;
  if (after.empty())
    return;
  const Mp3Tags mp3 = fuzz::Read(ReadMp3Tags, original);
  const RiffTags read = fuzz::Read(ReadRiffTags, tagged);
  TagFields info;
  for (const FieldNames &names : AllFields())
    if (names.info != nullptr)
      info.Offer(names.field, mp3.fields[names.field]);
  fuzz::CheckSameFields(read.info, info, "the MP3's WAV's INFO");
  FUZZ_CHECK(read.id3, "the MP3's WAV has no id3 chunk");
  if (mp3.id3)
    FUZZ_CHECK(*read.id3 == *mp3.id3, "the MP3's tag is not carried whole");
  else
    fuzz::CheckSameFields(Id3v2Fields(*read.id3), fuzz::AsId3v2ReadsThem(mp3.fields),
                          "the MP3's WAV's id3 chunk");
}

// Chunks one after another, each whole, its odd size padded, to the end.
void CheckWholeChunks(const std::string &chunks) {
  ByteSource source = ByteSource::OfText(chunks);
  RiffChunks walk(source, 0);
  std::uint64_t end = 0;
  while (const std::optional<RiffChunk> chunk = walk.Next()) {
    FUZZ_CHECK(chunk->fits && chunk->bodyAt == end + 8, fuzz::Shown(chunks));
    end = chunk->bodyAt + chunk->size + (chunk->size & 1);
  }
  FUZZ_CHECK(end == chunks.size(), fuzz::Shown(chunks));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz::Parts parts(fuzz::Bytes(data, size));
  const unsigned char choice = parts.Byte();
  const std::string kind = kKinds[choice % 4];
  const std::string original = parts.Rest();
  const std::vector<std::string> &results = kind == "mp3" ? WavResults() : Mp3Results();
  const std::string &result = results[(choice / 4) % results.size()];

  ByteSource source = ByteSource::OfText(original);
  const CarriedTags carried = TagsToCarry(kind, source);
  FUZZ_CHECK(carried.bytes() >= carried.before.size() + carried.after.size(), "its size");
  if (kind == "mp3")
    FUZZ_CHECK(carried.before.empty(), "a tag before a WAV");
  else
    FUZZ_CHECK(carried.after.empty(), "chunks after an MP3");
  if (!carried.before.empty())
    fuzz::CheckWholeTagIn(carried.before, carried.before, "the tag carried");
  CheckWholeChunks(carried.after);

  // The result as the run has it: the work file, open in place on the fake disk.
  fake::Reset();
  const char kWorkFile[] = "C:\\song";
  fake::PutFile(kWorkFile, result);
  std::string failure;
  {
    const OpenedInPlace work = OpenInPlace(kWorkFile);
    FUZZ_CHECK(work.result.ok, work.result.reason);
    FUZZ_CHECK(PutTags(*work.file, carried, failure), failure);
  }
  const std::string tagged = fake::Contents(kWorkFile);
  source = ByteSource::OfText(original);
  const OriginalLength length = ReadOriginalLength(kind, source);
  ByteSource without = ByteSource::OfText(result), with = ByteSource::OfText(tagged);
  const AudioCheck was = CheckConvertedAudio(kind, length, without),
                   is = CheckConvertedAudio(kind, length, with);
  FUZZ_CHECK(is.verdict == was.verdict && is.reason == was.reason,
             "with its tags: " + is.reason + "; without: " + was.reason);
  if (kind == "mp3")
    CheckWavResult(original, carried.after, result, tagged);
  else
    CheckMp3Result(kind, original, carried.before, result, tagged);
  return 0;
}
