#pragma once

#include <optional>
#include <string>
#include <string_view>

// The run's fixed values and the decisions that need no system call.

inline constexpr char kEncoderPath[] = "C:\\lame-3.93\\lame.exe";
inline constexpr char kWorkFolder[] = "C:\\";

inline constexpr char kBeginText[] = "Drag Mp3 or Wav Onto Me";
inline constexpr char kBeginTitle[] = "To Begin";
inline constexpr char kSorryText[] = "Non Supported FileType\r\nCheck ReadMe For Supported Files";
inline constexpr char kSorryTitle[] = "Sorry,";
inline constexpr char kErrorTitle[] = "DropConvert";

// Message box flags, with the values Windows gives them.
inline constexpr unsigned kBoxPlain = 0;        // MB_OK
inline constexpr unsigned kBoxError = 16;       // MB_ICONERROR
inline constexpr unsigned kBoxInformation = 64; // MB_ICONINFORMATION

// The process's exit codes.
inline constexpr int ExitConverted = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitNotStarted = 2; // after the "To Begin" or "Sorry," box

// What the command line says after the program's own name and the blanks that
// follow it, by the rules Windows uses to find the end of that name.
std::wstring_view ArgumentsAfterProgramName(std::wstring_view commandLine);

// The last three characters of the path (all of it when shorter), lower-cased.
std::string SourceKindOf(const std::string &sourcePath);

// How one kind of file is converted.
struct Conversion {
  const char *sourceKind;      // "mp3" or "wav"
  const char *commandPrefix;   // ends in one blank
  const char *outputExtension; // with its dot
};
// Empty for a kind the encoder is not run on.
std::optional<Conversion> ConversionFor(const std::string &sourceKind);

// The encoder's command line, with the names by which it is to open the
// source and the work file (in the ANSI code page, as it takes them).
std::string EncoderCommandLine(const Conversion &conversion, const std::string &sourceName,
                               const std::string &workName);
std::string WorkFileFor(const Conversion &conversion, const std::string &baseName);
std::string TargetFileFor(const Conversion &conversion, const std::string &sourcePath,
                          const std::string &baseName);
