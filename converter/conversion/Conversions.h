#pragma once

#include "audio/AudioCheck.h"
#include "conversion/Mp3Quality.h"
#include "conversion/ProgramPlace.h"

#include <optional>
#include <string>

// How each kind of file is converted: the encoder's command lines, and the
// names of the files it makes.

inline constexpr char kWorkFolder[] = "C:\\";

// A file's kind as the program has always told it: the last three characters
// of its path (all of it when shorter), lower-cased, whether or not a dot
// stands before them: "mp3" for C:\x\Song.MP3, and for C:\x\songmp3 too.
std::string KindByLastThreeCharacters(const std::string &sourcePath);

// The kind of file the run takes `sourcePath` for (kinds/SourceKinds.h):
// "mp3" or "wav" by its last three characters, as always; else by its
// extension, folded: "flac" for .flac, "aiff" for .aif, .aiff and .aifc,
// "m4a" for .m4a, .m4b, .mp4 and .m4p, "aac" for .aac, "ogg" for .ogg,
// .oga and .opus, "wma" for .wma, "ape" for .ape and "wv" for .wv; else its
// last three characters, a kind that is not converted.
std::string KindOf(const std::string &sourcePath);

// The files that are converted, for the words that name them: ".mp3, .wav,
// .flac, .aif, .aiff, .aifc, .m4a, .m4b, .mp4, .m4p, .aac, .ogg, .oga, .opus,
// .wma, .ape and .wv", and the same with "or".
std::string KindsConverted();
std::string KindsConvertedOr();

// How one kind of file is converted.
struct Conversion {
  std::string sourceKind;      // "mp3", "wav", "flac" or "aiff"
  std::string options;         // the encoder's, before the files
  std::string outputExtension; // with its dot
  Mp3Quality quality;          // of the MP3 made of a WAV; decoding is always the same
  // A FLAC is first decoded into a work WAV by FLAC's own decoder, an M4A by
  // the general decoder (`decoder`), which the encoder then encodes as it
  // encodes a WAV dropped.
  bool decodedFirst = false;
  ProgramKind decoder = ProgramKind::FlacDecoder;
};
// Empty for a kind the encoder is not run on. A WAV, an AIFF and a FLAC's
// decoded WAV are encoded at `quality`, with the very same options.
std::optional<Conversion> ConversionFor(const std::string &sourceKind,
                                        const Mp3Quality &quality = DefaultMp3Quality());

// The command line of `encoder`, with the names by which it is to open the
// source and the work file (in the ANSI code page, as it takes them).
std::string EncoderCommandLine(const ProgramPlace &encoder, const Conversion &conversion,
                               const std::string &sourceName, const std::string &workName);
// The decoder's command line: `flac.exe -d -s -f --no-preserve-modtime -o
// "C:\song.wav" "D:\in\song.flac"`, with the names by which it is to write
// the work WAV and open the source. -f, since the work WAV's name is the
// program's own, reserved before the decoder starts; -s, since nothing reads
// its progress; --no-preserve-modtime, since the decoder would otherwise
// give the work WAV the source's times and permissions, read-only among
// them, after which it could not be deleted as it is.
std::string DecoderCommandLine(const ProgramPlace &decoder, const std::string &decodedName,
                               const std::string &sourceName);
// FFmpeg's command line, for the kinds LAME cannot read: `ffmpeg.exe -nostdin
// -hide_banner -v error -xerror -i "D:\in\song.m4a" -map 0:a:0 -vn
// -map_metadata -1 -c:a pcm_s16le -f wav -y "C:\song.wav"`: the first audio
// stream alone (an .mp4's video is left), nothing but its samples (the tags
// are carried by the program itself), the work WAV's sample format as
// `samples` says, over the name the program reserved; its error, and only
// its error, on its standard error, and it stops at the first.
std::string GeneralDecoderCommandLine(const ProgramPlace &decoder, const std::string &sourceName,
                                      const std::string &decodedName, const std::string &samples);
// The work WAV's samples for that original: 32-bit floating point for a
// lossy one (AAC) or a floating-point one (a WavPack's), which holds what
// its decoder gives beyond full scale unclipped, and LAME reads; else
// integers of its own bits, 16, 24 or 32.
std::string WorkWavSamplesFor(const OriginalLength &original);
std::string WorkFileFor(const Conversion &conversion, const std::string &baseName);

// The base name the converted file is named by (BaseNameOf). Throws
// RunFailure when there is none (no extension to replace), before anything
// is changed.
std::string GetBaseName(const std::string &sourcePath);
// The WAV a FLAC is decoded into before it is encoded: C:\song.wav.
std::string DecodedFileFor(const std::string &baseName);
std::string TargetFileFor(const Conversion &conversion, const std::string &sourcePath,
                          const std::string &baseName);

// The same path with " (n)" before its extension: C:\song (2).wav. A file
// the program is to create takes the next such name when its own is taken.
std::string NumberedName(const std::string &path, int n);
// How many numbered names are tried after the name itself.
inline constexpr int kMostNumberedNames = 99;
