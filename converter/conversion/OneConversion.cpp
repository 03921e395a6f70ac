#include "conversion/OneConversion.h"

#include "audio/FileBytes.h"
#include "conversion/FileFacts.h"
#include "conversion/ProgramNames.h"
#include "conversion/RunFailure.h"
#include "conversion/SpaceForecast.h"
#include "kinds/SourceKinds.h"
#include "tags/CarriedTags.h"
#include "text/EncoderWords.h"
#include "text/FailureTexts.h"
#include "text/PathParts.h"
#include "text/SpaceText.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {
std::string CopyFailureReason(const ShellOutcome &copy) {
  if (copy.kind == ShellOutcome::Aborted)
    return kCopyCancelledReason;
  return copy.reason;
}

} // namespace

std::optional<std::string> FullFolder(const std::string &folder, unsigned long long bytes,
                                      unsigned long long toBeFreed) {
  const Space space = SpaceAt(folder);
  const unsigned long long free = space.free + toBeFreed;
  if (!space.result.ok || free >= bytes + kReserveBytes / 2)
    return std::nullopt;
  return NoRoomText(space.volume, kForTheConvertedFile, bytes, free);
}

OneConversion::OneConversion(std::string sourcePath, const Conversion &conversion,
                             ProgramWindow window, RunRecord *record, std::string *notes,
                             ResultPlace place)
    : sourcePath_(std::move(sourcePath)), conversion_(conversion), window_(window), record_(record),
      notes_(notes), place_(std::move(place)) {
  // A name without an extension has no converted name: Start says so.
  try {
    const std::string baseName = GetBaseName(sourcePath_);
    workFile_ = WorkFileFor(conversion_, baseName);
    targetFile_ = place_.folder.empty() ? TargetFileFor(conversion_, sourcePath_, baseName)
                                        : place_.folder + baseName + conversion_.outputExtension;
    if (conversion_.decodedFirst)
      decodedFile_ = DecodedFileFor(baseName);
  } catch (const RunFailure &) {
  }
}

OneConversion::~OneConversion() = default;

bool OneConversion::InWorkFolder() const {
  const std::string folder = GetFolder(targetFile_.empty() ? sourcePath_ : targetFile_);
  const PathFacts here = LookAtPath(folder.empty() ? "." : folder);
  const PathFacts work = LookAtPath(kWorkFolder);
  // A folder that cannot be looked at is taken to be elsewhere. This serves
  // only the space plan, which then counts a copy too: more room, not less.
  // Where the result goes is decided by what PlaceResult sees of the files.
  return here.exists() && work.exists() && here.identity == work.identity;
}

unsigned long long OneConversion::WorkBytes() const {
  return (work_.owned() ? BytesInFile(work_.path()) : 0) +
         (decoded_.owned() ? BytesInFile(decoded_.path()) : 0);
}

bool OneConversion::ResultAlreadyInPlace() const {
  if (!place_.keepOriginal || targetFile_.empty())
    return false;
  try {
    // The original is held while it is looked at, so that nobody writes it
    // meanwhile, and what is learnt of each file is learnt of the one open:
    // none is looked at by its name again.
    const Opened original = OpenForReading(sourcePath_, Sharing::ReadOnly);
    if (!original.result.ok)
      return false;
    const Opened result = OpenForReading(targetFile_, Sharing::Any);
    if (!result.result.ok)
      return false;
    // Written after its original; the original itself under another name
    // (a link) has the original's own time, and is never newer.
    const std::optional<unsigned long long> originalWritten = original.file->LastWrite();
    const std::optional<unsigned long long> resultWritten = result.file->LastWrite();
    if (!originalWritten || !resultWritten || *resultWritten <= *originalWritten)
      return false;
    ByteSource originalBytes = BytesOf(*original.file);
    const OriginalLength length = ReadOriginalLength(conversion_.sourceKind, originalBytes);
    if (!length.refused.empty() || !originalBytes.failure().empty())
      return false;
    ByteSource resultBytes = BytesOf(*result.file);
    const AudioCheck check = CheckConvertedAudio(conversion_.sourceKind, length, resultBytes);
    return check.verdict == AudioVerdict::Whole && resultBytes.failure().empty();
  } catch (const std::exception &) {
    return false; // the conversion itself meets whatever this was, and says it
  }
}

MadeFile OneConversion::MakeStandIn() {
  // Named after the original's identity, so that two originals never share
  // one; a name already taken (a leftover that is not provably a run's) is
  // passed over.
  const std::string name = StandInFor(sourceAtStart_.identity.volume, sourceAtStart_.identity.index,
                                      conversion_.sourceKind);
  return MakeAtFreeName(
      name, "give the encoder a name it can read", kStandInName,
      [this](const std::string &path) { return LinkOrCopyFile(sourcePath_, path); });
}

MadeFile OneConversion::ReserveWorkFile() {
  // Claiming the work file first means that a file already there, someone
  // else's or another run's, is never overwritten or deleted: the encoder
  // writes to the next free name instead.
  return MakeAtFreeName(workFile_, "make the file to convert into", kWorkFileName, ReserveNewFile);
}

MadeFile OneConversion::ReserveDecodedFile() {
  return MakeAtFreeName(decodedFile_, "make the file to convert into", kWorkFileName,
                        ReserveNewFile);
}

MadeFile
OneConversion::MakeAtFreeName(const std::string &name, const std::string &step,
                              const std::string &madeName,
                              const std::function<Reservation(const std::string &)> &make) {
  for (int n = 1; n <= kMostNumberedNames + 1; ++n) {
    const std::string path = n == 1 ? name : NumberedName(name, n);
    const Reservation made = make(path);
    if (made.result.ok)
      return MadeFile(path, made.identity, madeName, record_, notes_);
    if (!made.taken)
      throw RunFailure(step, path, made.result.reason, kNothingChanged);
  }
  throw RunFailure(step, name, kAllNamesTakenReason, NamedFilesLeft());
}

void OneConversion::Start(const ProgramPlace &encoder, const Decoders &decoders) {
  // Everything is named before anything is written.
  if (workFile_.empty())
    GetBaseName(sourcePath_); // throws the naming failure
  if (conversion_.decodedFirst && !decoders.For(conversion_.decoder).place)
    throw *decoders.For(conversion_.decoder).failure;

  // Noted before anything else: the original must be just so when it goes.
  sourceAtStart_ = LookAtPath(sourcePath_);
  if (!sourceAtStart_.result.ok || !sourceAtStart_.exists())
    throw RunFailure("open the dropped file", sourcePath_,
                     sourceAtStart_.result.ok ? kFileNotFoundReason : sourceAtStart_.result.reason,
                     kNothingChanged);
  std::string sourceName = ProgramInputNameFor(sourcePath_).ansi;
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
  originalLength_ = ReadOriginalLength(conversion_.sourceKind, sourceBytes);
  if (!originalLength_.refused.empty())
    throw RunFailure("convert the file", sourcePath_, originalLength_.refused, kNothingChanged);
  const SpaceForecast forecast(conversion_.sourceKind, conversion_.quality);
  forecastBytes_ = forecast.FromLength(originalLength_, sourceBytes.size());
  decodedBytes_ = forecast.DecodedWavBytes(originalLength_, sourceBytes.size());
  if (originalLength_.byTheGeneralDecoder) {
    // A form of its kind that only the general decoder reads (a WAV of
    // G.711): decoded first into a work WAV, as an M4A is.
    conversion_.decodedFirst = true;
    conversion_.decoder = ProgramKind::GeneralDecoder;
    decodedFile_ = DecodedFileFor(GetBaseName(sourcePath_));
    if (!decoders.For(conversion_.decoder).place)
      throw *decoders.For(conversion_.decoder).failure;
  }

  const FoundProgram &decoder = decoders.For(conversion_.decoder);
  if (conversion_.decodedFirst) {
    // The encoder reads the work WAV by a name it turns back into the long
    // name: one the ANSI code page cannot hold is named, as a stand-in is,
    // after the original's identity.
    if (ProgramInputNameFor(decodedFile_).kind == ProgramName::None)
      decodedFile_ =
          StandInFor(sourceAtStart_.identity.volume, sourceAtStart_.identity.index, "wav");
    decoded_ = ReserveDecodedFile();
  }
  work_ = ReserveWorkFile();
  // Reserved under their own names first: only an existing file has a short name.
  const std::string workName = NameForPrograms(work_.path());
  if (!conversion_.decodedFirst) {
    Launch(encoder, EncoderCommandLine(encoder, conversion_, sourceName, workName),
           "start the encoder");
    return;
  }
  const std::string decodedName = NameForPrograms(decoded_.path());
  Launch(*decoder.place,
         conversion_.decoder == ProgramKind::GeneralDecoder
             ? GeneralDecoderCommandLine(*decoder.place, sourceName, decodedName,
                                         WorkWavSamplesFor(originalLength_))
             : DecoderCommandLine(*decoder.place, decodedName, sourceName),
         "start " + ProgramInWords(conversion_.decoder));
  decoding_ = true;
}

std::string OneConversion::NameForPrograms(const std::string &workFile,
                                           ProgramName (*nameFor)(const std::string &)) const {
  const ProgramName name = nameFor(workFile);
  if (name.kind == ProgramName::None)
    // Its name is the original's: the original is named.
    throw RunFailure("read the dropped file's name", sourcePath_, kNoAnsiNameReason,
                     OriginalKeptRenameIt(sourcePath_));
  return name.ansi;
}

void OneConversion::Launch(const ProgramPlace &program, const std::string &commandLine,
                           const std::string &step) {
  ProgramStart started = StartProgram(program.ansiName, commandLine, window_);
  if (!started.result.ok)
    throw RunFailure(step, program.path, started.result.reason, OriginalKept(sourcePath_));
  running_ = std::move(started.program);
}

void OneConversion::EncodeTheDecoded(unsigned long exitCode, const ProgramPlace &encoder) {
  const std::string words = running_->Words();
  running_.reset(); // it has ended: this only lets go of it
  decoding_ = false;
  const std::string kept = OriginalKept(sourcePath_);
  if (exitCode != 0)
    throw RunFailure("convert the file", sourcePath_, DecoderFailureReason(exitCode, words), kept);
  // The decoder's exit code alone does not say that it wrote every sample.
  Opened decoded = OpenForReading(decoded_.path(), Sharing::Any);
  if (!decoded.result.ok)
    throw RunFailure("check what the decoder made of it", sourcePath_, decoded.result.reason, kept);
  ByteSource decodedBytes = BytesOf(*decoded.file);
  const SourceKind *kind = SourceKindNamed(conversion_.sourceKind);
  const DecodedWavCheck check = CheckDecodedWav(
      decodedBytes, originalLength_.samples, originalLength_.channels, originalLength_.sampleRate,
      {kind != nullptr ? kind->words : conversion_.sourceKind, originalLength_.toleratedSamples,
       originalLength_.rateMayDouble});
  decoded.file.reset();
  if (check.verdict != AudioVerdict::Whole)
    throw RunFailure("convert the file", sourcePath_, check.reason, kept);
  // A FLAC that does not count its samples is as long as what it decodes
  // to; so is a lossy original, to within its priming and padding: the MP3
  // is held to the WAV the encoder reads, which was held to the header.
  if (originalLength_.lengthIsWhatDecodes || originalLength_.lossy) {
    originalLength_.seconds = check.seconds;
    originalLength_.samples = check.samples;
    originalLength_.problem.clear();
    forecastBytes_ = SpaceForecast(conversion_.sourceKind, conversion_.quality)
                         .FromLength(originalLength_, decodedBytes.size());
  }
  const std::string input = NameForPrograms(decoded_.path(), ProgramInputNameFor);
  Launch(encoder, EncoderCommandLine(encoder, conversion_, input, NameForPrograms(work_.path())),
         "start the encoder");
}

void OneConversion::Finish(unsigned long exitCode) {
  const std::string words = running_->Words();
  running_.reset(); // it has ended: this only lets go of it
  // A FLAC's work WAV has served: it goes first, while nothing is placed yet.
  const std::string decoded = decoded_.path();
  const SystemResult decodedRemoved = decoded_.Remove();
  if (!decodedRemoved.ok)
    throw RunFailure("remove a file it made while converting", decoded, decodedRemoved.reason,
                     OriginalKept(sourcePath_) + " " + DeleteItYourself(decoded));
  const CheckedResult checked = CheckResult(exitCode, words);
  PlaceResult(checked.written);
  CheckTheOriginalMayGo(checked.audio);

  // The original is let go of before it is moved, and so is any stand-in, a
  // second name of it, which cannot be removed while it is held.
  source_.file.reset();
  const std::string standIn = standIn_.path();
  const SystemResult standInRemoved = standIn_.Remove();
  if (!standInRemoved.ok)
    throw RunFailure("remove the encoder's stand-in", standIn, standInRemoved.reason,
                     ConvertedFileAtOriginalKept(targetFile_, sourcePath_));
  if (!place_.keepOriginal)
    MoveOriginalToRecycleBin();
}

void OneConversion::MoveOriginalToRecycleBin() {
  const std::string step = "move the original file to the Recycle Bin";
  const std::string bothKept = BothFilesKept(sourcePath_, targetFile_);
  // Where another program has it open, neither the move nor deleting it for
  // good can work: the shell is not to be asked.
  // Where that cannot be learnt, the shell is asked all the same: what it
  // says, and a look at the original after it, are checked below.
  const Use use = OpenElsewhere(sourcePath_);
  if (use.result.ok && use.byAnotherProgram)
    throw RunFailure(step, sourcePath_, kOpenElsewhereReason, bothKept);

  // To the Recycle Bin, not deleted for good: a WAV cannot be had back from
  // its MP3, and the wrong folder dropped should cost nothing.
  const ShellOutcome recycled = MoveToRecycleBin(sourcePath_);
  const PathFacts left = LookAtPath(sourcePath_);
  if (recycled.kind != ShellOutcome::Done || left.exists() || !left.result.ok) {
    const std::string reason = recycled.kind == ShellOutcome::Aborted  ? kRecycleDeclinedReason
                               : recycled.kind == ShellOutcome::Failed ? recycled.reason
                               : left.result.ok ? kStillThereAfterRecycleReason
                                                : left.result.reason;
    // A shell that says it failed may have moved the original all the same.
    const bool gone = left.result.ok && !left.exists();
    throw RunFailure(step, sourcePath_, reason,
                     gone ? ConvertedFileAt(targetFile_) + " " + OriginalNoLongerAt(sourcePath_)
                          : bothKept);
  }
}

bool OneConversion::PutTagsOfTheOriginal() {
  ByteSource original = BytesOf(*source_.file);
  const CarriedTags tags = TagsToCarry(conversion_.sourceKind, original);
  // A tag the original holds and that could not be read would be missing
  // from the converted file for good once the original is gone.
  if (!original.failure().empty())
    throw RunFailure("read the original's tags", sourcePath_, original.failure(),
                     OriginalKept(sourcePath_));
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
  const auto part = [](unsigned long long written, unsigned long long expected) {
    return expected == 0
               ? 0.0
               : std::min(1.0, static_cast<double>(written) / static_cast<double>(expected));
  };
  if (!running_)
    return 0;
  const double encoded = part(work_.owned() ? BytesInFile(work_.path()) : 0, forecastBytes_);
  if (!conversion_.decodedFirst)
    return encoded;
  constexpr double kDecodersPart = 0.1;
  if (decoding_)
    return kDecodersPart * part(BytesInFile(decoded_.path()), decodedBytes_);
  return kDecodersPart + (1 - kDecodersPart) * encoded;
}

OneConversion::CheckedResult OneConversion::CheckResult(unsigned long exitCode,
                                                        const std::string &words) {
  const std::string &workFile = work_.path();
  const std::string kept = OriginalKept(sourcePath_);
  // What LAME's decoder said of a damaged MP3, where it said anything, is
  // why it made nothing of it, or too little.
  const std::string complaint = conversion_.sourceKind == "mp3" ? DecoderComplaint(words) : "";
  const auto ownWordsOr = [&](const std::string &reason) {
    return complaint.empty() ? reason : complaint;
  };
  // LAME ends with 0 after some failures to read its input, and says so.
  const bool saidItFailed = EncoderSaidItFailed(words);
  if (exitCode != 0 || saidItFailed)
    throw RunFailure("convert the file", sourcePath_,
                     saidItFailed ? EncoderFailureReason(exitCode, words)
                                  : ownWordsOr(EncoderFailureReason(exitCode, words)),
                     kept);
  CheckedResult checked;
  checked.written = LookAtPath(workFile);
  if (!checked.written.result.ok || checked.written.bytes == 0)
    throw RunFailure("convert the file", sourcePath_,
                     checked.written.result.ok ? ownWordsOr(kEncoderWroteNothingReason)
                                               : checked.written.result.reason,
                     kept);
  // What the tags made of it is looked at again: where it is placed is
  // judged by this look, and a result converted in place that was not seen
  // to be the target would be copied onto itself.
  if (PutTagsOfTheOriginal()) {
    checked.written = LookAtPath(workFile);
    if (!checked.written.result.ok)
      throw RunFailure("check the converted file", sourcePath_, checked.written.result.reason,
                       kept);
  }

  // An exit code of 0 does not mean that the encoder read and wrote it all:
  // a killed encoder, or one that met a full disk, can end with 0.
  Opened result = OpenForReading(workFile, Sharing::Any);
  if (!result.result.ok)
    throw RunFailure("check the converted file", sourcePath_, result.result.reason, kept);
  ByteSource resultBytes = BytesOf(*result.file);
  checked.audio = CheckConvertedAudio(conversion_.sourceKind, originalLength_, resultBytes);
  result.file.reset();
  if (checked.audio.verdict == AudioVerdict::Incomplete)
    throw RunFailure("convert the file", sourcePath_,
                     checked.audio.reason == kHoldsNoAudioReason ? checked.audio.reason
                                                                 : ownWordsOr(checked.audio.reason),
                     kept);
  return checked;
}

void OneConversion::PlaceResult(const PathFacts &written) {
  const PathFacts targetBefore = LookAtPath(targetFile_);
  // A source in the work folder itself: the encoder's output is the result.
  if (targetBefore.exists() && targetBefore.identity == written.identity)
    work_.Keep();
  else
    CopyIntoPlace(targetBefore, written);
}

void OneConversion::CopyIntoPlace(const PathFacts &targetBefore, const PathFacts &written) {
  const std::string &workFile = work_.path();
  const std::string kept = OriginalKept(sourcePath_);
  const std::string step = "copy the converted file into place";
  if (!targetBefore.result.ok)
    throw RunFailure(step, targetFile_, targetBefore.result.reason,
                     kept + " " + TargetNotChanged(targetFile_));
  // The shell would copy into a folder of that name, over a file in it.
  if (targetBefore.exists() && targetBefore.kind != PathKind::File)
    throw RunFailure(step, targetFile_, TargetNotAFileReason(targetFile_),
                     kept + " " + NothingInTargetChanged(targetFile_));
  if (!targetBefore.exists())
    MakeResultFolder();
  copy_.emplace(targetBefore, targetFile_, workFile, written.identity, record_, notes_);
  const ShellOutcome copy = ShellCopy(workFile, targetFile_);
  if (copy.kind != ShellOutcome::Done) {
    // Wine says a full disk is a cancelled copy: the disk is looked at.
    // This chooses only the words of the reason: a target that cannot be
    // looked at now counts no incomplete copy as freed, and the copy's owner
    // looks at it again and says what is there.
    const PathFacts left = LookAtPath(targetFile_);
    const std::optional<std::string> full =
        FullFolder(GetFolder(targetFile_), written.bytes,
                   targetBefore.exists() || !left.exists() ? 0 : left.bytes);
    throw RunFailure(step, targetFile_, full ? *full : CopyFailureReason(copy), kept);
  }
  const Comparison placed = CompareFileBytes(workFile, targetFile_);
  if (!placed.result.ok || !placed.same)
    throw RunFailure("check the copied file", targetFile_,
                     placed.result.ok ? kNotTheSameBytesReason : placed.result.reason, kept);
  copy_->Placed();

  const SystemResult workRemoved = work_.Remove();
  if (!workRemoved.ok)
    throw RunFailure("remove a file it made while converting", workFile, workRemoved.reason,
                     kept + " " + ConvertedFileAt(targetFile_) + " " + DeleteItYourself(workFile));
}

void OneConversion::MakeResultFolder() {
  if (place_.folder.empty())
    return;
  // From the top down, each folder that is not there yet. A folder made
  // stays, as the results' place: it is not the program's work.
  std::vector<std::string> missing;
  for (std::string folder = place_.folder; !folder.empty();) {
    while (!folder.empty() && folder.back() == '\\')
      folder.pop_back();
    const PathFacts there = LookAtPath(folder.size() == 2 ? folder + "\\" : folder);
    if (there.kind == PathKind::Folder || folder.find('\\') == std::string::npos)
      break;
    missing.push_back(folder);
    folder = GetFolder(folder);
  }
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
    const SystemResult made = MakeFolder(*folder);
    if (!made.ok)
      throw RunFailure("make the folder for the converted file", *folder, made.reason,
                       OriginalKept(sourcePath_));
  }
}

void OneConversion::CheckTheOriginalMayGo(const AudioCheck &audio) {
  const std::string placedKept = ConvertedFileAtOriginalKept(targetFile_, sourcePath_);
  if (audio.verdict == AudioVerdict::Unchecked)
    throw RunFailure("check the converted file", sourcePath_, audio.reason, placedKept);
  // The original's own fault: what it holds is converted, and it is kept.
  if (audio.verdict == AudioVerdict::OriginalCut)
    throw RunFailure("convert all of the file", sourcePath_, audio.reason, placedKept);
  const PathFacts sourceNow = LookAtPath(sourcePath_);
  if (!sourceNow.result.ok)
    throw RunFailure("delete the original file", sourcePath_, sourceNow.result.reason, placedKept);
  if (!Unchanged(sourceAtStart_, sourceNow))
    throw RunFailure("delete the original file", sourcePath_, kChangedWhileConvertingReason,
                     placedKept);
}
