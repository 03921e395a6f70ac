#pragma once

#include "System.h"
#include "audio/AudioCheck.h"
#include "conversion/Conversions.h"
#include "conversion/CopyUnderWay.h"
#include "conversion/MadeFile.h"
#include "conversion/ProgramNames.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class RunRecord;

// When a copy into `folder` of `bytes` failed: the reason, if the file
// system there has no room for it, even with `toBeFreed` (the incomplete copy
// that is to be removed) given back. (Wine says a full disk is a cancelled
// copy.)
std::optional<std::string> FullFolder(const std::string &folder, unsigned long long bytes,
                                      unsigned long long toBeFreed);

// Where a conversion puts its result, and whether the original stays.
struct ResultPlace {
  bool keepOriginal = false; // no original goes to the Recycle Bin
  // The folder the result goes to, with its last backslash, made with the
  // folders above it where they are not there; empty: beside the original.
  std::string folder;
};

// The conversion of one dropped file, in the two halves that the wait for its
// programs separates, so that several can run side by side. Either half throws
// RunFailure when a step fails; the failure's `kept` says what became of the
// user's files.
//
// Everything the conversion makes has one owner here, and destroying the
// conversion undoes what is still owned, whichever way it ends: the program
// running is ended and waited for, the hold on the original let go of, an incomplete
// copy at the target removed, the stand-in and the work file removed while
// they are still the files it made. What that did is added to `notes`.
class OneConversion {
public:
  OneConversion(std::string sourcePath, const Conversion &conversion, ProgramWindow window,
                RunRecord *record, std::string *notes, ResultPlace place = {});
  OneConversion(const OneConversion &) = delete;
  OneConversion &operator=(const OneConversion &) = delete;
  ~OneConversion();

  // With the original kept: whether a converted file already at the target
  // is whole and as long as the original, by the check a fresh result gets,
  // and newer than the original, so that this file needs no conversion (a
  // second drop finishes what the first left). It only looks: false when
  // anything cannot be looked at, and the conversion then goes its way.
  bool ResultAlreadyInPlace() const;

  // Names the files, holds the original open (no other program can write,
  // rename or delete it until just before it goes), reads its length,
  // reserves the work file and starts `encoder`; a FLAC's, the work WAV
  // too, and `decoder` first, which the encoder follows (EncodeTheDecoded).
  void Start(const ProgramPlace &encoder, const Decoders &decoders);

  // Whether what runs now is the decoder, which the encoder is to follow.
  bool Decoding() const { return decoding_; }
  // The decoder has ended: checks that the work WAV is whole and holds every
  // sample of the FLAC, and starts `encoder` on it.
  void EncodeTheDecoded(unsigned long exitCode, const ProgramPlace &encoder);

  // The encoder has ended: checks that the result is whole, copies it into
  // place, deletes the work file and moves the original to the Recycle Bin,
  // unless it is kept.
  void Finish(unsigned long exitCode);
  // (The run calls Start, EncodeTheDecoded and Finish beside the programs,
  // each on a thread of its own, and looks at nothing of this conversion
  // until they return; conversions share only the run's record.)

  // Whether the result goes to the work folder, where the original is
  // converted in place.
  bool InWorkFolder() const;
  // How much of the work files the decoder and the encoder have written so far.
  unsigned long long WorkBytes() const;

  const std::string &sourcePath() const { return sourcePath_; }
  const Conversion &conversion() const { return conversion_; }
  // The work file's own name, before a taken one is numbered: two
  // conversions with one such name never run at once.
  const std::string &workFile() const { return workFile_; }
  // A FLAC's work WAV, under its own name likewise; empty for other kinds.
  const std::string &decodedFile() const { return decodedFile_; }
  const std::string &targetFile() const { return targetFile_; }
  // The program that runs now: the decoder, then the encoder.
  RunningProgram *running() const { return running_.get(); }
  // How far the encoder has got, from 0 to 1, as its output's size against
  // the size expected of it; 0 when that is unknown. Of a FLAC, the decoder's
  // work counts for its first tenth.
  double Share() const;

private:
  MadeFile MakeStandIn();
  MadeFile ReserveWorkFile();
  MadeFile ReserveDecodedFile();
  // The name by which the decoder and the encoder are to open `workFile`:
  // by `nameFor`, as a file they write (ProgramNameFor) or one the encoder
  // reads (ProgramInputNameFor).
  std::string NameForPrograms(const std::string &workFile,
                              ProgramName (*nameFor)(const std::string &) = ProgramNameFor) const;
  // Starts `program` on `commandLine`; `step` says what a failure was not done.
  void Launch(const ProgramPlace &program, const std::string &commandLine, const std::string &step);
  // The first of `name` and its numbered names at which `make` can make a
  // new file, owned as `madeName`; `step` is what a failure says was not done.
  MadeFile MakeAtFreeName(const std::string &name, const std::string &step,
                          const std::string &madeName,
                          const std::function<Reservation(const std::string &)> &make);
  // What the encoder wrote, and whether it holds the whole of the original's
  // audio.
  struct CheckedResult {
    PathFacts written;
    AudioCheck audio;
  };
  // Refuses a result that the encoder failed to write, or that does not hold
  // the whole of the original's audio; the original's tags are put in it.
  CheckedResult CheckResult(unsigned long exitCode, const std::string &words);
  // Puts the checked result at the target: where the encoder wrote it, or a
  // copy of it, checked, after which the work file is removed.
  void PlaceResult(const PathFacts &written);
  void CopyIntoPlace(const PathFacts &targetBefore, const PathFacts &written);
  // Makes the result's folder, and those above it, where they are not there.
  void MakeResultFolder();
  // With the converted file in place, the original may go only when its
  // result was checked against it and it is still the file that was looked at
  // before the encoder started.
  void CheckTheOriginalMayGo(const AudioCheck &audio);
  // Whether the original had tags, which are now in the work file.
  bool PutTagsOfTheOriginal();
  void MoveOriginalToRecycleBin();

  std::string sourcePath_;
  Conversion conversion_;
  ProgramWindow window_;
  RunRecord *record_;
  std::string *notes_;
  ResultPlace place_;
  std::string workFile_, targetFile_, decodedFile_;
  PathFacts sourceAtStart_;
  OriginalLength originalLength_;
  unsigned long long forecastBytes_ = 0; // what the encoder's result will take at most
  unsigned long long decodedBytes_ = 0;  // what a decoder's work WAV will take
  bool decoding_ = false;

  // The owners, in the order they are undone from the last: the encoder
  // lets go of the files first, and no name of the original can be removed
  // while it is held.
  MadeFile work_;    // the file the encoder writes
  MadeFile decoded_; // a FLAC's work WAV, which the decoder writes and the encoder reads
  MadeFile standIn_; // the encoder's name for an original it cannot be given
  Opened source_;    // the hold on the original
  std::optional<CopyUnderWay> copy_;
  std::unique_ptr<RunningProgram> running_;
};
