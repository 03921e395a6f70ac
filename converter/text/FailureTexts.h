#pragma once

#include <string>

// What a conversion and the run say of a file they did not convert: why a
// step could not be done (a RunFailure's `reason`) and what became of the
// user's files (its `kept`, with the notes that the owners of the files a
// conversion made add to it). Each sentence is written here once, however
// many steps say it; the run's own refusals of a drop are beside its plan.

// What became of the user's files.
inline constexpr char kNothingChanged[] = "Nothing was changed.";
inline constexpr char kLeftAsItWas[] = "It was left as it was.";
// Of one of two dropped files that would have had one converted file.
std::string LeftAsItWasAndSoWas(const std::string &other);
std::string OriginalKept(const std::string &sourcePath);
std::string OriginalLeftAsItWas(const std::string &sourcePath);
// Of a file that was dropped under a name the encoder cannot be given.
std::string OriginalKeptRenameIt(const std::string &sourcePath);
std::string ConvertedFileAt(const std::string &targetFile);
// Both, the converted file named first: it is in place, the original stayed.
std::string ConvertedFileAtOriginalKept(const std::string &targetFile,
                                        const std::string &sourcePath);
// Both, once the original was to go to the Recycle Bin.
std::string BothFilesKept(const std::string &sourcePath, const std::string &targetFile);
// Of an original that a look found gone.
std::string OriginalNoLongerAt(const std::string &sourcePath);
// Of a target that was looked at before anything was copied over it.
std::string TargetNotChanged(const std::string &targetFile);
std::string NothingInTargetChanged(const std::string &targetFile);
// Of the files whose names a conversion found all taken.
std::string NamedFilesLeft();

// Why a step could not be done.
inline constexpr char kNoExtensionReason[] =
    "The file name has no extension after its last backslash.";
inline constexpr char kNoAnsiNameReason[] =
    "The name holds characters that the system's ANSI code page cannot hold exactly, and the "
    "encoder takes only such names.";
inline constexpr char kHoldsNoAudioReason[] =
    "It holds no audio: there is nothing in it to convert.";
inline constexpr char kFileNotFoundReason[] = "The system cannot find the file specified.";
inline constexpr char kAllNamesTakenReason[] =
    "That name and the numbered names after it are all taken.";
inline constexpr char kEncoderWroteNothingReason[] = "The encoder wrote nothing.";
std::string TargetNotAFileReason(const std::string &targetFile);
inline constexpr char kCopyCancelledReason[] =
    "The copy was cancelled, or the existing file was not to be replaced.";
inline constexpr char kNotTheSameBytesReason[] =
    "It does not hold the same bytes as the converted file.";
inline constexpr char kChangedWhileConvertingReason[] = "It changed while it was being converted.";
inline constexpr char kOpenElsewhereReason[] =
    "Another program has it open, so it cannot be moved now. Close that program, then move or "
    "delete the original yourself.";
inline constexpr char kRecycleDeclinedReason[] =
    "It could not go to the Recycle Bin, and deleting it for good was declined.";
inline constexpr char kStillThereAfterRecycleReason[] =
    "It is still there after the shell moved it.";

// Where the encoder was looked for and not found.
inline constexpr char kNoProgramFolderReason[] = "The program's own folder could not be learnt.";
// What stands at a place looked at: " (it could not be looked at: ...)".
std::string ProgramPlaceNotLookedAt(const std::string &reason);
inline constexpr char kNotTheEncoderThere[] =
    " (a folder or link of that name is there, not the encoder)";
inline constexpr char kNotTheDecoderThere[] =
    " (a folder or link of that name is there, not the decoder)";
// `usersWhyNot` and `besideWhyNot` as the two above say them, or "".
std::string ProgramNotFoundReason(const std::string &usersEncoder, const std::string &usersWhyNot,
                                  const std::string &beside, const std::string &besideWhyNot);
std::string EncoderNotFoundKept(const std::string &usersEncoder);
std::string EncoderFolderNotAnsiKept(const std::string &usersEncoder);
// What is said of a FLAC when there is no decoder to read it.
inline constexpr char kFlacOfUnknownWholenessReason[] =
    "It counts neither its samples nor the signature of its audio, so nothing shows that it is "
    "whole: its decoder would have decoded a cut one up to where it was cut.";
// The same of a WavPack that does not count its samples.
inline constexpr char kWavPackOfUnknownWholenessReason[] =
    "It does not count its samples, so nothing shows that it is whole: its decoder would have "
    "decoded a cut one up to where it was cut.";
std::string DecoderNotFoundKept(const std::string &usersDecoder);
std::string DecoderFolderNotAnsiKept(const std::string &usersDecoder);
// The same of FFmpeg's, the decoder of the kinds LAME cannot read.
std::string GeneralDecoderNotFoundKept(const std::string &usersDecoder);
std::string GeneralDecoderFolderNotAnsiKept(const std::string &usersDecoder);

// The notes of the owners of what a conversion made, each a sentence that
// follows what was kept: only of a file left behind, with what to do. `what`
// names the file by one of these names and its path: "The part-made file
// C:\song.mp3".
inline constexpr char kWorkFileName[] = "The part-made file";
inline constexpr char kStandInName[] = "The encoder's stand-in";
std::string CouldNotBeLookedAt(const std::string &what, const std::string &reason);
std::string CouldNotBeRemoved(const std::string &what, const std::string &reason);
// What to do of a file the program made and left: " Delete PATH yourself."
std::string DeleteItYourself(const std::string &path);
std::string NoLongerTheFileMade(const std::string &path);
// What is at the target after a copy that did not put the converted file
// there.
std::string TargetGone(const std::string &targetFile);
std::string TargetNotLookedAt(const std::string &targetFile, const std::string &reason);
std::string NothingLeftAtTarget(const std::string &targetFile);
std::string TargetNotReplaced(const std::string &targetFile);
std::string OlderFileReplacedByIncompleteCopy(const std::string &targetFile, bool removed,
                                              const std::string &reason);
std::string IncompleteCopyRemoved(const std::string &targetFile);
std::string IncompleteCopyNotRemoved(const std::string &targetFile, const std::string &reason);
