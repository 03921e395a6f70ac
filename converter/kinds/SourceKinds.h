#pragma once

#include "audio/AudioCheck.h"
#include "audio/ByteSource.h"
#include "tags/CarriedTags.h"

#include <string>
#include <vector>

// Every kind of file the program converts, one row each: the extensions a
// file is taken for it by, the words for it, how its audio reaches the
// encoder, its header's reader and its tags' reader, and the MIME types a
// desktop gives its files. Whatever else names the kinds is made from these
// rows: the kind a file is taken for, its conversion, the boxes and the
// question before a large drop; and a test holds scripts/convert, the Linux
// names helper and the launcher to them.

// How a kind's audio reaches the encoder.
enum class Decoding {
  ByTheEncoder,        // LAME reads the file itself (and decodes an MP3)
  ByFlacsDecoder,      // FLAC's own decoder writes a work WAV, which LAME encodes
  ByTheGeneralDecoder, // FFmpeg's does
};

struct SourceKind {
  const char *name; // the program's word for it: "flac", as Conversion::sourceKind
  // With their dots, lower case, in the order they are named: a file is
  // taken for the kind by its extension, in any case.
  std::vector<std::string> extensions;
  // Taken by the last three characters of its path, whether or not a dot
  // stands before them ("songmp3"), as MP3 and WAV have always been.
  bool byLastThreeCharacters;
  const char *words;           // "FLAC": as the question before a large drop names it
  const char *resultExtension; // of its converted file: ".mp3", or ".wav" for a decoded MP3
  Decoding decoding;
  // What its header says of its audio, read before anything runs.
  OriginalLength (*readLength)(ByteSource &original);
  // The tags its converted file is to carry.
  CarriedTags (*readTags)(ByteSource &original);
  std::vector<std::string> mimeTypes;
};

// The rows, in the order the kinds are named.
const std::vector<SourceKind> &SourceKinds();
// The row of that name; none for a name of no kind.
const SourceKind *SourceKindNamed(const std::string &name);
// The row that takes files of `extension` (with its dot, in any case);
// none for an extension of no kind.
const SourceKind *SourceKindByExtension(const std::string &extension);

// The extensions of every kind, in their order, joined by commas and, last,
// by `lastWord`: ".mp3, .wav, .flac, .aif, .aiff, .aifc, .m4a, .m4b, .mp4, .m4p, .aac, .ogg, .oga,
// .opus, .wma, .ape and .wv".
std::string ExtensionsListed(const std::string &lastWord);

// The original's length as its kind's header reader reads it (`sourceKind`
// a row's name); none known for a name of no kind.
OriginalLength ReadOriginalLength(const std::string &sourceKind, ByteSource &source);
// The tags its converted file is to carry, by its kind's reader; none for a
// name of no kind.
CarriedTags TagsToCarry(const std::string &sourceKind, ByteSource &original);
