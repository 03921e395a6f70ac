#pragma once

#include "conversion/EncoderPlace.h"
#include "conversion/Mp3Quality.h"

#include <optional>
#include <string>

// How each kind of file is converted: the encoder's command lines, and the
// names of the files it makes.

inline constexpr char kWorkFolder[] = "C:\\";

// A file's kind as the program has always told it: the last three characters
// of its path (all of it when shorter), lower-cased, whether or not a dot
// stands before them: "mp3" for C:\x\Song.MP3, and for C:\x\songmp3 too.
std::string KindByLastThreeCharacters(const std::string &sourcePath);

// How one kind of file is converted.
struct Conversion {
  std::string sourceKind;      // "mp3" or "wav"
  std::string options;         // the encoder's, before the files
  std::string outputExtension; // with its dot
  Mp3Quality quality;          // of the MP3 made of a WAV; decoding is always the same
};
// Empty for a kind the encoder is not run on. A WAV is encoded at `quality`.
std::optional<Conversion> ConversionFor(const std::string &sourceKind,
                                        const Mp3Quality &quality = DefaultMp3Quality());

// The command line of `encoder`, with the names by which it is to open the
// source and the work file (in the ANSI code page, as it takes them).
std::string EncoderCommandLine(const EncoderPlace &encoder, const Conversion &conversion,
                               const std::string &sourceName, const std::string &workName);
std::string WorkFileFor(const Conversion &conversion, const std::string &baseName);
std::string TargetFileFor(const Conversion &conversion, const std::string &sourcePath,
                          const std::string &baseName);

// The same path with " (n)" before its extension: C:\song (2).wav. A file
// the program is to create takes the next such name when its own is taken.
std::string NumberedName(const std::string &path, int n);
// How many numbered names are tried after the name itself.
inline constexpr int kMostNumberedNames = 99;
