#include "text/FailureTexts.h"

std::string LeftAsItWasAndSoWas(const std::string &other) {
  return "It was left as it was, and so was " + other + ".";
}

std::string OriginalKept(const std::string &sourcePath) {
  return "Your original file was kept: " + sourcePath + ".";
}

std::string OriginalLeftAsItWas(const std::string &sourcePath) {
  return "Your original file was left as it was: " + sourcePath + ".";
}

std::string OriginalKeptRenameIt(const std::string &sourcePath) {
  return OriginalKept(sourcePath) + " Rename the file and drop it again.";
}

std::string ConvertedFileAt(const std::string &targetFile) {
  return "The converted file is at " + targetFile + ".";
}

std::string ConvertedFileAtOriginalKept(const std::string &targetFile,
                                        const std::string &sourcePath) {
  return ConvertedFileAt(targetFile) + " " + OriginalKept(sourcePath);
}

std::string BothFilesKept(const std::string &sourcePath, const std::string &targetFile) {
  return "Your original file is still at " + sourcePath + ", and the converted file is at " +
         targetFile + ".";
}

std::string OriginalNoLongerAt(const std::string &sourcePath) {
  return "Your original file is no longer at " + sourcePath + ".";
}

std::string TargetNotChanged(const std::string &targetFile) {
  return targetFile + " was not changed.";
}

std::string NothingInTargetChanged(const std::string &targetFile) {
  return "Nothing in " + targetFile + " was changed.";
}

std::string NamedFilesLeft() {
  return std::string(kNothingChanged) + " The files that have those names were left as they were.";
}

std::string TargetNotAFileReason(const std::string &targetFile) {
  return "A folder (or something else that is not a file) has the converted file's name: " +
         targetFile + ".";
}

std::string ProgramPlaceNotLookedAt(const std::string &reason) {
  return " (it could not be looked at: " + reason + ")";
}

std::string ProgramNotFoundReason(const std::string &usersEncoder, const std::string &usersWhyNot,
                                  const std::string &beside, const std::string &besideWhyNot) {
  return "It is neither at " + usersEncoder + usersWhyNot + " nor beside DropConvert at " + beside +
         besideWhyNot + ".";
}

std::string EncoderNotFoundKept(const std::string &usersEncoder) {
  return std::string(kNothingChanged) + " Install DropConvert again, or put LAME's lame.exe at " +
         usersEncoder + ".";
}

std::string EncoderFolderNotAnsiKept(const std::string &usersEncoder) {
  return std::string(kNothingChanged) +
         " Move DropConvert's folder to a place whose name the encoder can take, or put lame.exe "
         "at " +
         usersEncoder + ".";
}

namespace {
std::string NotFoundKept(const std::string &program, const std::string &usersDecoder) {
  return std::string(kLeftAsItWas) + " Install DropConvert again, or put " + program + " at " +
         usersDecoder + ".";
}

std::string FolderNotAnsiKept(const std::string &file, const std::string &usersDecoder) {
  return std::string(kLeftAsItWas) +
         " Move DropConvert's folder to a place whose name the decoder can take, or put " + file +
         " at " + usersDecoder + ".";
}
} // namespace

std::string DecoderNotFoundKept(const std::string &usersDecoder) {
  return NotFoundKept("FLAC's flac.exe", usersDecoder);
}

std::string DecoderFolderNotAnsiKept(const std::string &usersDecoder) {
  return FolderNotAnsiKept("flac.exe", usersDecoder);
}

std::string GeneralDecoderNotFoundKept(const std::string &usersDecoder) {
  return NotFoundKept("FFmpeg's ffmpeg.exe", usersDecoder);
}

std::string GeneralDecoderFolderNotAnsiKept(const std::string &usersDecoder) {
  return FolderNotAnsiKept("ffmpeg.exe", usersDecoder);
}

std::string CouldNotBeLookedAt(const std::string &what, const std::string &reason) {
  return what + " may have been left behind: it could not be looked at. " + reason +
         " If it is there, delete it yourself.";
}

std::string CouldNotBeRemoved(const std::string &what, const std::string &reason) {
  return what + " was left behind: it could not be removed. " + reason + " Delete it yourself.";
}

std::string DeleteItYourself(const std::string &path) {
  return "Delete " + path + " yourself.";
}

std::string NoLongerTheFileMade(const std::string &path) {
  return path + " is no longer the file this run made, and was left as it was.";
}

std::string TargetGone(const std::string &targetFile) {
  return "The file that was at " + targetFile + " is no longer there.";
}

std::string TargetNotLookedAt(const std::string &targetFile, const std::string &reason) {
  return targetFile + " could not be looked at: " + reason;
}

std::string NothingLeftAtTarget(const std::string &targetFile) {
  return "No file was left at " + targetFile + ".";
}

std::string TargetNotReplaced(const std::string &targetFile) {
  return targetFile + " was not replaced.";
}

std::string OlderFileReplacedByIncompleteCopy(const std::string &targetFile, bool removed,
                                              const std::string &reason) {
  return "The older file at " + targetFile + " was replaced by an incomplete copy, which " +
         (removed ? "was removed." : "could not be removed: " + reason);
}

std::string IncompleteCopyRemoved(const std::string &targetFile) {
  return "An incomplete copy at " + targetFile + " was removed.";
}

std::string IncompleteCopyNotRemoved(const std::string &targetFile, const std::string &reason) {
  return "An incomplete copy is at " + targetFile + " and could not be removed: " + reason;
}
