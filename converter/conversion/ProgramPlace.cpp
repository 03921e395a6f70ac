#include "conversion/ProgramPlace.h"

#include "System.h"
#include "conversion/ProgramNames.h"
#include "text/FailureTexts.h"
#include "text/PathParts.h"

namespace {
// What stands at a place where the encoder or the decoder was looked for,
// when it is not a file that can be run (`notThere` says so): "" where
// nothing is there.
std::string WhyNot(const PathFacts &facts, const char *notThere) {
  if (!facts.result.ok)
    return ProgramPlaceNotLookedAt(facts.result.reason);
  if (facts.exists() && facts.kind != PathKind::File)
    return notThere;
  return "";
}
} // namespace

std::string ProgramPlace::CommandName() const {
  return ansiName.find_first_of(" \t") == std::string::npos ? ansiName : '"' + ansiName + '"';
}

namespace {
// Where a program of the user's or beside DropConvert's own file was looked
// for, and what was found.
struct Looked {
  std::optional<ProgramPlace> place;
  PathFacts users, beside;
  std::string besidePath;
  bool besideNotAnsi = false; // there, but in a folder the encoder cannot be started from
};

Looked LookFor(const std::string &usersPath, const std::string &fileName,
               const std::string &programFile) {
  Looked looked;
  looked.users = LookAtPath(usersPath);
  if (looked.users.result.ok && looked.users.kind == PathKind::File) {
    looked.place = ProgramPlace{usersPath, usersPath};
    return looked;
  }
  const std::string folder = GetFolder(programFile);
  looked.besidePath = folder + fileName;
  // Without the program's own folder, a relative name would be looked for
  // in the current folder, which is no place of the program's.
  if (folder.empty())
    looked.beside.result = {false, kNoProgramFolderReason};
  else
    looked.beside = LookAtPath(looked.besidePath);
  if (looked.beside.result.ok && looked.beside.kind == PathKind::File) {
    const ProgramName name = ProgramNameFor(looked.besidePath);
    if (name.kind != ProgramName::None)
      looked.place = ProgramPlace{looked.besidePath, name.ansi};
    else
      looked.besideNotAnsi = true;
  }
  return looked;
}
} // namespace

namespace {
// What is said of each program where it is looked for.
struct ProgramWords {
  const char *usersPath, *file;
  const char *notThere; // of a folder or link at its name
  std::string (*folderNotAnsiKept)(const std::string &usersPath);
  std::string (*notFoundKept)(const std::string &usersPath);
};

const ProgramWords &WordsOf(ProgramKind kind) {
  static const ProgramWords kEncoder{kUsersEncoder, kEncoderFile, kNotTheEncoderThere,
                                     EncoderFolderNotAnsiKept, EncoderNotFoundKept};
  static const ProgramWords kFlacDecoder{kUsersDecoder, kDecoderFile, kNotTheDecoderThere,
                                         DecoderFolderNotAnsiKept, DecoderNotFoundKept};
  static const ProgramWords kGeneralDecoder{kUsersGeneralDecoder, kGeneralDecoderFile,
                                            kNotTheDecoderThere, GeneralDecoderFolderNotAnsiKept,
                                            GeneralDecoderNotFoundKept};
  return kind == ProgramKind::Encoder       ? kEncoder
         : kind == ProgramKind::FlacDecoder ? kFlacDecoder
                                            : kGeneralDecoder;
}
} // namespace

std::string ProgramInWords(ProgramKind kind) {
  return kind == ProgramKind::Encoder       ? "the encoder"
         : kind == ProgramKind::FlacDecoder ? "the FLAC decoder"
                                            : "the decoder";
}

FoundProgram FindProgram(ProgramKind kind, const std::string &programFile) {
  const ProgramWords &words = WordsOf(kind);
  FoundProgram found;
  const Looked looked = LookFor(words.usersPath, words.file, programFile);
  if (looked.place)
    found.place = looked.place;
  else if (looked.besideNotAnsi)
    found.failure = RunFailure("start " + ProgramInWords(kind), looked.besidePath,
                               kNoAnsiNameReason, words.folderNotAnsiKept(words.usersPath));
  else
    found.failure =
        RunFailure("find " + ProgramInWords(kind), words.file,
                   ProgramNotFoundReason(words.usersPath, WhyNot(looked.users, words.notThere),
                                         looked.besidePath, WhyNot(looked.beside, words.notThere)),
                   words.notFoundKept(words.usersPath));
  return found;
}

Decoders FindDecoders(const std::string &programFile) {
  return {FindProgram(ProgramKind::FlacDecoder, programFile),
          FindProgram(ProgramKind::GeneralDecoder, programFile)};
}
