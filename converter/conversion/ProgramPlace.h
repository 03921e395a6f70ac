#pragma once

#include "conversion/RunFailure.h"

#include <optional>
#include <string>

// Where the outside programs a conversion runs are. The encoder is LAME:
// C:\lame-3.93\lame.exe, where users have always put it, else the lame.exe
// that comes with the program, beside its own file.

inline constexpr char kUsersEncoder[] = "C:\\lame-3.93\\lame.exe";
inline constexpr char kEncoderFile[] = "lame.exe";
// FLAC's decoder is looked for the same way: beside the user's lame.exe, else
// the one that comes with the program.
inline constexpr char kUsersDecoder[] = "C:\\lame-3.93\\flac.exe";
inline constexpr char kDecoderFile[] = "flac.exe";
// FFmpeg's, the general decoder, likewise.
inline constexpr char kUsersGeneralDecoder[] = "C:\\lame-3.93\\ffmpeg.exe";
inline constexpr char kGeneralDecoderFile[] = "ffmpeg.exe";

// The outside programs, one kind each.
enum class ProgramKind {
  Encoder,        // LAME, for every file
  FlacDecoder,    // FLAC's own, before the encoder, for a FLAC
  GeneralDecoder, // FFmpeg's, before the encoder, for the kinds LAME cannot read (M4A)
};

// The program as the boxes' steps name it ("start the FLAC decoder", "wait
// for the encoder"): "the encoder", "the FLAC decoder", "the decoder".
std::string ProgramInWords(ProgramKind kind);

struct ProgramPlace {
  std::string path;     // UTF-8, for the boxes
  std::string ansiName; // in the ANSI code page, to start it by
  // How its command line names it: quoted where a blank would split it.
  std::string CommandName() const;
};

struct FoundProgram {
  std::optional<ProgramPlace> place;
  std::optional<RunFailure> failure; // where there is none: it says where it looked
};
// Looks at the user's (C:\lame-3.93\lame.exe, C:\lame-3.93\flac.exe), then
// beside `programFile`. Only a FLAC needs FLAC's decoder: where there is
// none, the failure is each FLAC's.
FoundProgram FindProgram(ProgramKind kind, const std::string &programFile);

// The decoders of a drop, each looked for once: where one is not found, the
// failure is each file's that needs it.
struct Decoders {
  FoundProgram flac, general;
  const FoundProgram &For(ProgramKind kind) const {
    return kind == ProgramKind::GeneralDecoder ? general : flac;
  }
};
Decoders FindDecoders(const std::string &programFile);
