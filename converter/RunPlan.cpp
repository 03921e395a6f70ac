/*
 * Works out, from text alone, what a run needs: the dropped argument, the conversion its last
 * three characters select, and the names and command line for it. The Conversion chosen by
 * ConversionFor feeds the three builders at the end, so extension and command always belong
 * together. Nothing here touches the disk.
 */
#include "RunPlan.h"

#include "FileOperations.h"

namespace {
bool IsBlank(wchar_t c) {
  return c == L' ' || c == L'\t';
}

// The blank ending each prefix matters: EncoderCommandLine appends the quoted source name
// directly.
const Conversion kDecodeMp3{"mp3", "C:\\lame-3.93\\lame.exe --decode -h -b 96 -S ", ".wav"};
const Conversion kEncodeWav{"wav", "C:\\lame-3.93\\lame.exe -h -b 96 -S ", ".mp3"};

std::string Quoted(const std::string &text) {
  return '"' + text + '"';
}
} // namespace

std::wstring_view ArgumentsAfterProgramName(std::wstring_view commandLine) {
  std::size_t i = 0;
  if (!commandLine.empty() && commandLine[0] == L'"') {
    // A quoted name ends at the next quote; no escapes apply inside it.
    const std::size_t close = commandLine.find(L'"', 1);
    // An unclosed quote takes the whole line as the name, leaving no arguments.
    i = close == std::wstring_view::npos ? commandLine.size() : close + 1;
  }
  // Text stuck to a closing quote still counts as the name: `"a b.exe"x c.mp3` yields `c.mp3`.
  while (i < commandLine.size() && !IsBlank(commandLine[i]))
    ++i;
  while (i < commandLine.size() && IsBlank(commandLine[i]))
    ++i;
  return commandLine.substr(i);
}

std::string SourceKindOf(const std::string &sourcePath) {
  std::string kind = sourcePath.size() > 3 ? sourcePath.substr(sourcePath.size() - 3) : sourcePath;
  // Only ASCII letters change, so bytes of a UTF-8 character cut by the substr pass through and
  // match no kind.
  for (char &c : kind)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return kind;
}

std::optional<Conversion> ConversionFor(const std::string &sourceKind) {
  if (sourceKind == "mp3")
    return kDecodeMp3;
  if (sourceKind == "wav")
    return kEncodeWav;
  return std::nullopt;
}

std::string EncoderCommandLine(const Conversion &conversion, const std::string &sourceName,
                               const std::string &workName) {
  return conversion.commandPrefix + Quoted(sourceName) + " " + Quoted(workName);
}

// The source's folder plays no part, so same-named sources of one kind from different folders
// share a work file.
std::string WorkFileFor(const Conversion &conversion, const std::string &baseName) {
  return kWorkFolder + baseName + conversion.outputExtension;
}

std::string TargetFileFor(const Conversion &conversion, const std::string &sourcePath,
                          const std::string &baseName) {
  return GetFolder(sourcePath) + baseName + conversion.outputExtension;
}
