#include "conversion/EncoderPlace.h"

#include "System.h"
#include "conversion/EncoderNames.h"
#include "text/FailureTexts.h"
#include "text/PathParts.h"

namespace {
// What stands at a place where the encoder or the decoder was looked for,
// when it is not a file that can be run (`notThere` says so): "" where
// nothing is there.
std::string WhyNot(const PathFacts &facts, const char *notThere) {
  if (!facts.result.ok)
    return EncoderPlaceNotLookedAt(facts.result.reason);
  if (facts.exists() && facts.kind != PathKind::File)
    return notThere;
  return "";
}
} // namespace

std::string EncoderPlace::CommandName() const {
  return ansiName.find_first_of(" \t") == std::string::npos ? ansiName : '"' + ansiName + '"';
}

namespace {
// Where a program of the user's or beside DropConvert's own file was looked
// for, and what was found.
struct Looked {
  std::optional<EncoderPlace> place;
  PathFacts users, beside;
  std::string besidePath;
  bool besideNotAnsi = false; // there, but in a folder the encoder cannot be started from
};

Looked LookFor(const std::string &usersPath, const std::string &fileName,
               const std::string &programFile) {
  Looked looked;
  looked.users = LookAtPath(usersPath);
  if (looked.users.result.ok && looked.users.kind == PathKind::File) {
    looked.place = EncoderPlace{usersPath, usersPath};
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
    const EncoderName name = EncoderNameFor(looked.besidePath);
    if (name.kind != EncoderName::None)
      looked.place = EncoderPlace{looked.besidePath, name.ansi};
    else
      looked.besideNotAnsi = true;
  }
  return looked;
}
} // namespace

FoundEncoder FindEncoder(const std::string &programFile) {
  FoundEncoder found;
  const Looked looked = LookFor(kUsersEncoder, kEncoderFile, programFile);
  if (looked.place)
    found.place = looked.place;
  else if (looked.besideNotAnsi)
    found.failure = RunFailure("start the encoder", looked.besidePath, kNoAnsiNameReason,
                               EncoderFolderNotAnsiKept(kUsersEncoder));
  else
    found.failure = RunFailure(
        "find the encoder", kEncoderFile,
        EncoderNotFoundReason(kUsersEncoder, WhyNot(looked.users, kNotTheEncoderThere),
                              looked.besidePath, WhyNot(looked.beside, kNotTheEncoderThere)),
        EncoderNotFoundKept(kUsersEncoder));
  return found;
}

FoundEncoder FindDecoder(const std::string &programFile) {
  FoundEncoder found;
  const Looked looked = LookFor(kUsersDecoder, kDecoderFile, programFile);
  if (looked.place)
    found.place = looked.place;
  else if (looked.besideNotAnsi)
    found.failure = RunFailure("start the FLAC decoder", looked.besidePath, kNoAnsiNameReason,
                               DecoderFolderNotAnsiKept(kUsersDecoder));
  else
    found.failure = RunFailure(
        "find the FLAC decoder", kDecoderFile,
        EncoderNotFoundReason(kUsersDecoder, WhyNot(looked.users, kNotTheDecoderThere),
                              looked.besidePath, WhyNot(looked.beside, kNotTheDecoderThere)),
        DecoderNotFoundKept(kUsersDecoder));
  return found;
}
