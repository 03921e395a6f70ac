#include "conversion/OneConversion.h"

#include "text/BoxesAndExitCodes.h"
#include "tags/CarriedTags.h"
#include "conversion/EncoderNames.h"
#include "text/EncoderWords.h"
#include "audio/FileBytes.h"
#include "conversion/FileFacts.h"
#include "text/PathParts.h"
#include "conversion/RunFailure.h"
#include "run/Space.h"

#include <algorithm>

namespace {
const char kNothingChanged[] = "Nothing was changed.";

std::string CopyFailureReason(const ShellOutcome &copy) {
  if (copy.kind == ShellOutcome::Aborted)
    return "The copy was cancelled, or the existing file was not to be replaced.";
  return copy.reason;
}
} // namespace

OneConversion::OneConversion(std::string sourcePath, const Conversion &conversion,
                             EncoderWindow window, RunRecord *record, std::string *notes)
    : sourcePath_(std::move(sourcePath)), conversion_(conversion), window_(window), record_(record),
      notes_(notes) {
  // A name without an extension has no converted name: Start says so.
  try {
    const std::string baseName = GetBaseName(sourcePath_);
    workFile_ = WorkFileFor(conversion_, baseName);
    targetFile_ = TargetFileFor(conversion_, sourcePath_, baseName);
  } catch (const RunFailure &) {
  }
}

OneConversion::~OneConversion() = default;

unsigned long long OneConversion::Forecast() {
  Opened original = OpenForReading(sourcePath_, Sharing::Any);
  if (!original.result.ok)
    return 0; // Start says why
  ByteSource bytes = BytesOf(*original.file);
  return ReadOriginalLength(conversion_.sourceKind, bytes, conversion_.quality).forecastBytes +
         TagsToCarry(conversion_.sourceKind, bytes).bytes();
}

bool OneConversion::InWorkFolder() const {
  const std::string folder = GetFolder(sourcePath_);
  const PathFacts here = LookAtPath(folder.empty() ? "." : folder);
  const PathFacts work = LookAtPath(kWorkFolder);
  return here.exists() && work.exists() && here.identity == work.identity;
}

unsigned long long OneConversion::WorkBytes() const {
  return work_.owned() ? BytesInFile(work_.path()) : 0;
}

MadeFile OneConversion::MakeStandIn() {
  // Named after the original's identity, so that two originals never share
  // one; a name already taken (a leftover that is not provably a run's) is
  // passed over.
  const std::string name = StandInFor(sourceAtStart_.identity.volume, sourceAtStart_.identity.index,
                                      conversion_.sourceKind);
  for (int n = 1; n <= kMostNumberedNames + 1; ++n) {
    const std::string path = n == 1 ? name : NumberedName(name, n);
    const Reservation linked = LinkOrCopyFile(sourcePath_, path);
    if (linked.result.ok)
      return MadeFile(path, linked.identity, "The encoder's stand-in", false, record_, notes_);
    if (!linked.taken)
      throw RunFailure("give the encoder a name it can read", path, linked.result.reason,
                       kNothingChanged);
  }
  throw RunFailure("give the encoder a name it can read", name,
                   "That name and the numbered names after it are all taken.",
                   std::string(kNothingChanged) + " The files that have those names were left "
                                                  "as they were.");
}

MadeFile OneConversion::ReserveWorkFile() {
  // Claiming the work file first means that a file already there, someone
  // else's or another run's, is never overwritten or deleted: the encoder
  // writes to the next free name instead.
  for (int n = 1; n <= kMostNumberedNames + 1; ++n) {
    const std::string path = n == 1 ? workFile_ : NumberedName(workFile_, n);
    const Reservation reserved = ReserveNewFile(path);
    if (reserved.result.ok)
      return MadeFile(path, reserved.identity, "The work file", true, record_, notes_);
    if (!reserved.taken)
      throw RunFailure("reserve the work file", path, reserved.result.reason, kNothingChanged);
  }
  throw RunFailure("reserve the work file", workFile_,
                   "That name and the numbered names after it are all taken.",
                   std::string(kNothingChanged) + " The files that have those names were left "
                                                  "as they were.");
}

void OneConversion::Start(const EncoderPlace &encoder) {
  // Everything is named before anything is written.
  if (workFile_.empty())
    GetBaseName(sourcePath_); // throws the naming failure

  // Noted before anything else: the original must be just so when it goes.
  sourceAtStart_ = LookAtPath(sourcePath_);
  if (!sourceAtStart_.result.ok || !sourceAtStart_.exists())
    throw RunFailure("open the dropped file", sourcePath_,
                     sourceAtStart_.result.ok ? "The system cannot find the file specified."
                                              : sourceAtStart_.result.reason,
                     kNothingChanged);
  std::string sourceName = EncoderInputNameFor(sourcePath_).ansi;
  if (sourceName.empty()) {
    // A name the encoder cannot take: it reads a stand-in of an ASCII name,
    // made before the original is held (a link needs the file unheld).
    standIn_ = MakeStandIn();
    sourceName = standIn_.path();
  }

  source_ = OpenForReading(sourcePath_, Sharing::ReadOnly);
  if (!source_.result.ok)
    throw RunFailure("open the dropped file", sourcePath_, source_.result.reason, kNothingChanged);
  ByteSource sourceBytes = BytesOf(*source_.file);
  originalLength_ = ReadOriginalLength(conversion_.sourceKind, sourceBytes, conversion_.quality);

  work_ = ReserveWorkFile();
  // Reserved under its own name first: only an existing file has a short name.
  const EncoderName workName = EncoderNameFor(work_.path());
  if (workName.kind == EncoderName::None)
    throw RunFailure("read the dropped file's name", work_.path(), kNoAnsiNameReason,
                     OriginalKept(sourcePath_) + " Rename the file and drop it again.");
  EncoderStart started =
      StartEncoder(encoder.ansiName,
                   EncoderCommandLine(encoder, conversion_, sourceName, workName.ansi), window_);
  if (!started.result.ok)
    throw RunFailure("start the encoder", encoder.path, started.result.reason,
                     OriginalKept(sourcePath_));
  encoder_ = std::move(started.encoder);
}

void OneConversion::Finish(unsigned long exitCode) {
  const std::string words = encoder_->Words();
  encoder_.reset(); // it has ended: this only lets go of it
  CheckAndPlace(exitCode, words);

  // The original is let go of before it is moved, and so is any stand-in, a
  // second name of it, which cannot be removed while it is held.
  source_.file.reset();
  const std::string standIn = standIn_.path();
  const SystemResult standInRemoved = standIn_.Remove();
  if (!standInRemoved.ok)
    throw RunFailure("remove the encoder's stand-in", standIn, standInRemoved.reason,
                     "The converted file is at " + targetFile_ + ". " + OriginalKept(sourcePath_));
  MoveOriginalToRecycleBin();
}

void OneConversion::MoveOriginalToRecycleBin() {
  const std::string step = "move the original file to the Recycle Bin";
  const std::string bothKept = "Your original file is still at " + sourcePath_ +
                               ", and the converted file is at " + targetFile_ + ".";
  // Where another program has it open, neither the move nor deleting it for
  // good can work: the shell is not to be asked.
  const Use use = OpenElsewhere(sourcePath_);
  if (use.result.ok && use.byAnotherProgram)
    throw RunFailure(step, sourcePath_,
                     "Another program has it open, so it cannot be moved now. Close that "
                     "program, then move or delete the original yourself.",
                     bothKept);

  // To the Recycle Bin, not deleted for good: a WAV cannot be had back from
  // its MP3, and the wrong folder dropped should cost nothing.
  const ShellOutcome recycled = MoveToRecycleBin(sourcePath_);
  const PathFacts left = LookAtPath(sourcePath_);
  if (recycled.kind != ShellOutcome::Done || left.exists() || !left.result.ok) {
    const std::string reason =
        recycled.kind == ShellOutcome::Aborted
            ? "It could not go to the Recycle Bin, and deleting it for good was declined."
        : recycled.kind == ShellOutcome::Failed ? recycled.reason
        : left.result.ok                        ? "It is still there after the shell moved it."
                                                : left.result.reason;
    throw RunFailure(step, sourcePath_, reason, bothKept);
  }
}

bool OneConversion::PutTagsOfTheOriginal() {
  ByteSource original = BytesOf(*source_.file);
  const CarriedTags tags = TagsToCarry(conversion_.sourceKind, original);
  if (tags.empty())
    return false;
  const std::string step = "write the original's tags into the converted file";
  OpenedInPlace result = OpenInPlace(work_.path());
  if (!result.result.ok)
    throw RunFailure(step, work_.path(), result.result.reason, OriginalKept(sourcePath_));
  std::string failure;
  if (!PutTags(*result.file, tags, failure))
    throw RunFailure(step, work_.path(), failure, OriginalKept(sourcePath_));
  return true;
}

double OneConversion::Share() const {
  if (!encoder_ || originalLength_.forecastBytes == 0)
    return 0;
  return std::min(1.0, static_cast<double>(WorkBytes()) /
                           static_cast<double>(originalLength_.forecastBytes));
}

void OneConversion::CheckAndPlace(unsigned long exitCode, const std::string &words) {
  const std::string &SourcePath = sourcePath_, &WorkFile = work_.path(), &TargetFile = targetFile_;
  const std::string kept = OriginalKept(SourcePath);

  if (exitCode != 0)
    throw RunFailure("convert the file", SourcePath, EncoderFailureReason(exitCode, words), kept);
  PathFacts written = LookAtPath(WorkFile);
  if (!written.result.ok || written.bytes == 0)
    throw RunFailure("convert the file", SourcePath,
                     written.result.ok ? "The encoder wrote nothing to " + WorkFile + "."
                                       : written.result.reason,
                     kept);
  if (PutTagsOfTheOriginal())
    written = LookAtPath(WorkFile);

  // An exit code of 0 does not mean that the encoder read and wrote it all:
  // a killed encoder, or one that met a full disk, can end with 0.
  Opened result = OpenForReading(WorkFile, Sharing::Any);
  if (!result.result.ok)
    throw RunFailure("check the converted file", WorkFile, result.result.reason, kept);
  ByteSource resultBytes = BytesOf(*result.file);
  const AudioCheck audio =
      CheckConvertedAudio(conversion_.sourceKind, originalLength_, resultBytes);
  result.file.reset();
  if (audio.verdict == AudioVerdict::Incomplete)
    throw RunFailure("convert the file", SourcePath, audio.reason, kept);

  const PathFacts targetBefore = LookAtPath(TargetFile);
  // A source in the work folder itself: the encoder's output is the result.
  const bool resultInPlace = targetBefore.exists() && targetBefore.identity == written.identity;
  if (resultInPlace) {
    work_.Keep();
  } else {
    const std::string step = "copy the converted file into place";
    if (!targetBefore.result.ok)
      throw RunFailure(step, TargetFile, targetBefore.result.reason,
                       kept + " " + TargetFile + " was not changed.");
    // The shell would copy into a folder of that name, over a file in it.
    if (targetBefore.exists() && targetBefore.kind != PathKind::File)
      throw RunFailure(step, TargetFile,
                       "A folder (or something else that is not a file) has the converted "
                       "file's name: " +
                           TargetFile + ".",
                       kept + " Nothing in " + TargetFile + " was changed.");
    copy_.emplace(targetBefore, TargetFile, WorkFile, written.identity, record_, notes_);
    const ShellOutcome copy = ShellCopy(WorkFile, TargetFile);
    if (copy.kind != ShellOutcome::Done) {
      // Wine says a full disk is a cancelled copy: the disk is looked at.
      const PathFacts left = LookAtPath(TargetFile);
      const std::optional<std::string> full =
          FullFolder(GetFolder(TargetFile), written.bytes,
                     targetBefore.exists() || !left.exists() ? 0 : left.bytes);
      throw RunFailure(step, TargetFile, full ? *full : CopyFailureReason(copy), kept);
    }
    const Comparison placed = CompareFileBytes(WorkFile, TargetFile);
    if (!placed.result.ok || !placed.same)
      throw RunFailure("check the copied file", TargetFile,
                       placed.result.ok ? "It does not hold the same bytes as " + WorkFile + "."
                                        : placed.result.reason,
                       kept);
    copy_->Placed();

    const SystemResult workRemoved = work_.Remove();
    if (!workRemoved.ok)
      throw RunFailure("delete the work file", WorkFile, workRemoved.reason,
                       kept + " The converted file is at " + TargetFile + ".");
  }

  const std::string placedKept = "The converted file is at " + TargetFile + ". " + kept;
  if (audio.verdict == AudioVerdict::Unchecked)
    throw RunFailure("check the converted file", SourcePath, audio.reason, placedKept);
  const PathFacts sourceNow = LookAtPath(SourcePath);
  if (!sourceNow.result.ok)
    throw RunFailure("delete the original file", SourcePath, sourceNow.result.reason, placedKept);
  if (!Unchanged(sourceAtStart_, sourceNow))
    throw RunFailure("delete the original file", SourcePath,
                     "It changed while it was being converted.", placedKept);
}
