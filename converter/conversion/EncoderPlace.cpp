#include "conversion/EncoderPlace.h"

#include "System.h"
#include "conversion/EncoderNames.h"
#include "text/FailureTexts.h"
#include "text/PathParts.h"

namespace {
// What stands at a place where the encoder was looked for, when it is not a
// file that can be run: "" where nothing is there.
std::string WhyNot(const PathFacts &facts) {
  if (!facts.result.ok)
    return EncoderPlaceNotLookedAt(facts.result.reason);
  if (facts.exists() && facts.kind != PathKind::File)
    return kNotTheEncoderThere;
  return "";
}
} // namespace

std::string EncoderPlace::CommandName() const {
  return ansiName.find_first_of(" \t") == std::string::npos ? ansiName : '"' + ansiName + '"';
}

FoundEncoder FindEncoder(const std::string &programFile) {
  FoundEncoder found;
  const PathFacts users = LookAtPath(kUsersEncoder);
  if (users.result.ok && users.kind == PathKind::File) {
    found.place = EncoderPlace{kUsersEncoder, kUsersEncoder};
    return found;
  }
  const std::string folder = GetFolder(programFile);
  const std::string beside = folder + kEncoderFile;
  // Without the program's own folder, a relative name would be looked for
  // in the current folder, which is no place of the program's.
  PathFacts facts;
  if (folder.empty())
    facts.result = {false, kNoProgramFolderReason};
  else
    facts = LookAtPath(beside);
  if (facts.result.ok && facts.kind == PathKind::File) {
    const EncoderName name = EncoderNameFor(beside);
    if (name.kind != EncoderName::None) {
      found.place = EncoderPlace{beside, name.ansi};
      return found;
    }
    found.failure = RunFailure("start the encoder", beside, kNoAnsiNameReason,
                               EncoderFolderNotAnsiKept(kUsersEncoder));
    return found;
  }
  found.failure =
      RunFailure("find the encoder", kEncoderFile,
                 EncoderNotFoundReason(kUsersEncoder, WhyNot(users), beside, WhyNot(facts)),
                 EncoderNotFoundKept(kUsersEncoder));
  return found;
}
