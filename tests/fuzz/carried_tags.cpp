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
#include "kinds/SourceKinds.h"
#include "tags/AiffTags.h"
#include "tags/CarriedTags.h"
#include "tags/FlacTags.h"
#include "tags/Id3v2.h"
#include "tags/Id3v23.h"
#include "tags/Mp3Tags.h"
#include "tags/RiffTags.h"

#include <algorithm>

namespace {
const char *const kKinds[] = {"mp3", "wav", "flac", "aiff", "aac"};
const std::size_t kKindCount = sizeof kKinds / sizeof kKinds[0];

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

// What the original's tags say, merged as the model merges them: the tag of
// highest precedence, then what each later source adds.
RecordingTags Merged(const RecordingTags *first, const std::vector<const RecordingTags *> &later) {
  RecordingTags merged = first != nullptr ? *first : RecordingTags();
  for (const RecordingTags *tags : later)
    if (tags != nullptr)
      merged.FillFrom(*tags);
  return merged;
}

// An MP3's tags, and an AAC's, merged: its first ID3v2 tag, then the others.
RecordingTags MergedMp3Tags(const Mp3Tags &mp3) {
  std::vector<const RecordingTags *> later;
  for (const RecordingTags &tags : mp3.others)
    later.push_back(&tags);
  return Merged(mp3.first ? &mp3.first->tags : nullptr, later);
}

// The ID3v2 tag carried reads back to the fields and pictures merged, else it
// is `first` whole: an ID3v2.3 tag to which nothing was added.
void CheckTagOf(const std::string &tag, const std::optional<Id3v2Tag> &first,
                const RecordingTags &merged, const std::string &what) {
  const RecordingTags read = Id3v2Fields(tag);
  fuzz::CheckFields(read, what);
  if (first && first->version == 3 && tag == first->bytes)
    return; // carried whole
  fuzz::CheckSameFields(read, fuzz::AsId3v2ReadsThem(merged), what);
  fuzz::CheckSamePictures(read.pictures, fuzz::AsId3v2ReadsThem(merged.pictures), what);
  fuzz::CheckSamePictures(Id3v2Pictures(tag), read.pictures, what + " read alone");
}

// What the ID3v2 tag in front of the MP3 says, against the original's readers.
void CheckCarriedBefore(const std::string &kind, const std::string &original,
                        const std::string &tag) {
  if (kind == "wav") {
    const RiffTags riff = fuzz::Read(ReadRiffTags, original);
    const RecordingTags merged =
        Merged(riff.id3 ? &riff.id3->tags : nullptr, {&riff.info, &riff.bext});
    CheckTagOf(tag, riff.id3, merged, "the WAV's MP3");
  } else if (kind == "flac") {
    const FlacTags flac = fuzz::Read(ReadFlacTags, original);
    RecordingTags comments = flac.comments;
    comments.pictures = flac.pictures;
    const RecordingTags merged =
        Merged(&comments, {flac.id3InFront ? &flac.id3InFront->tags : nullptr});
    CheckTagOf(tag, std::nullopt, merged, "the FLAC's MP3");
  } else if (kind == "aac") {
    const Mp3Tags aac = fuzz::Read(ReadMp3Tags, original);
    CheckTagOf(tag, aac.first, MergedMp3Tags(aac), "the AAC's MP3");
  } else {
    const AiffTags aiff = fuzz::Read(ReadAiffTags, original);
    const RecordingTags merged = Merged(aiff.id3 ? &aiff.id3->tags : nullptr, {&aiff.text});
    CheckTagOf(tag, aiff.id3, merged, "the AIFF's MP3");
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
  FUZZ_CHECK(read.first && read.first->bytes == before, "the tag does not read back whole");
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
  const RecordingTags merged = MergedMp3Tags(mp3);
  const RiffTags read = fuzz::Read(ReadRiffTags, tagged);
  // INFO holds the fields it has an item for, several values as one. A
  // field that none of the tags gave is taken from a named field of its
  // item's id, such as a TXXX frame "IGNR" that carried a WAV's genre.
  RecordingTags info;
  for (const FieldNames &names : AllFields()) {
    if (names.info == nullptr)
      continue;
    const std::vector<std::string> *named = nullptr;
    for (const NamedField &field : merged.named())
      if (field.name == names.info)
        named = &field.values;
    const std::vector<std::string> &values = merged.values(names.field).empty() && named != nullptr
                                                 ? *named
                                                 : merged.values(names.field);
    std::string joined;
    for (const std::string &value : values)
      joined += (joined.empty() ? "" : "; ") + value;
    info.Offer(names.field, joined);
  }
  fuzz::CheckSameFields(read.info, info, "the MP3's WAV's INFO");
  if (!read.id3) {
    FUZZ_CHECK(MakeId3v23(merged).empty(), "the MP3's WAV has no id3 chunk");
    return;
  }
  CheckTagOf(read.id3->bytes, mp3.first, merged, "the MP3's WAV's id3 chunk");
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
  const std::string kind = kKinds[choice % kKindCount];
  const std::string original = parts.Rest();
  const std::vector<std::string> &results = kind == "mp3" ? WavResults() : Mp3Results();
  const std::string &result = results[(choice / kKindCount) % results.size()];

  ByteSource source = ByteSource::OfText(original);
  const CarriedTags carried = TagsToCarry(kind, source);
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
  // What the forecast counts for the tags is what they add, at most.
  FUZZ_CHECK(tagged.size() <= result.size() + carried.bytes(),
             std::to_string(tagged.size() - result.size()) + " bytes added, past " +
                 std::to_string(carried.bytes()));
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
