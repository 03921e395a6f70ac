#pragma once

#include "AudioCheck.h"
#include "System.h"
#include "RunPlan.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The conversion of one dropped file, in the two halves that the wait for its
// encoder separates, so that several can run side by side. Either half throws
// RunFailure when a step fails; the failure's `kept` then says what became of
// every file, and the work file this conversion reserved has been removed.
class OneConversion {
public:
  OneConversion(std::string sourcePath, const Conversion &conversion);
  ~OneConversion();

  // Names the files, holds the original open (no other program can write,
  // rename or delete it until just before it is deleted), reads its length,
  // reserves the work file and starts the encoder.
  void Start();

  // The encoder has ended: checks that the result is whole, copies it into
  // place, deletes the work file and moves the original to the Recycle Bin.
  void Finish(unsigned long exitCode);
  // The wait for the encoder failed: it may still be writing.
  void FinishAfterFailedWait(const SystemResult &failure);

  // Cancel: ends the encoder, removes the work file and releases the
  // original; what became of them.
  std::string Abandon();

  const std::string &sourcePath() const { return sourcePath_; }
  // The work file's name: two conversions with one name never run at once.
  const std::string &workFile() const { return workFile_; }
  const std::string &targetFile() const { return targetFile_; }
  Encoder *encoder() const { return encoder_.get(); }
  // How far the encoder has got, from 0 to 1, as its output's size against
  // the size expected of it; 0 when that is unknown.
  double Share() const;

private:
  // Runs `step`; a failure gets what became of the work file added to it.
  void Guarded(const std::function<void()> &step);
  void CheckAndPlace(unsigned long exitCode);
  // Removes the work file (and any stand-in) if it is still this
  // conversion's; what became of it.
  std::string DiscardWorkFile();
  // Lets go of the original and removes the stand-in, if there is one.
  SystemResult RemoveStandIn();
  // The same, saying only what could not be removed.
  std::string DiscardStandIn();

  std::string sourcePath_;
  Conversion conversion_;
  std::string workFile_, targetFile_;
  Opened source_;
  PathFacts sourceAtStart_;
  OriginalLength originalLength_;
  bool workFileHeld_ = false; // reserved by this conversion and not yet removed
  std::string standIn_;       // the encoder's name for the original, when it has none
  bool standInHeld_ = false;
  std::unique_ptr<Encoder> encoder_;
};
