#pragma once

#include "audio/ByteSource.h"

#include <cstdint>
#include <optional>
#include <string>

// What an MP4 file's own boxes (an .m4a's, an .mp4's) say about the first
// audio track it holds. The run reads this of the original, to hold the
// decoder's WAV and the MP3 made of it to the original's length, and to
// know before any program runs that all of the track's samples are there.

// Where `samples` came from, when several boxes give a length.
enum class Mp4LengthFrom {
  None,       // no length is known
  Media,      // the track's media duration (mdhd), all of it
  EditList,   // the track's edit list (elst): what the movie plays of the media
  GaplessNote // iTunes' note of the priming, the padding and the original count (iTunSMPB)
};

struct Mp4Facts {
  // An MP4 file: its top-level boxes hold a moov box (after an ftyp box, as
  // most start, or not).
  bool found = false;
  bool audioTrack = false; // a track of the handler "soun"; the first such is the one described
  bool video = false;      // a track of the handler "vide" is there too
  // The first audio track's first sample entry's four characters ("mp4a",
  // "alac", "enca", "drms"), bytes outside printable ASCII as '?'.
  std::string codec;
  // "mp4a" whose decoder configuration (esds) is AAC: MPEG-4 audio (0x40)
  // of object type 2 (LC), 5 (HE-AAC) or 29 (HE-AACv2), or MPEG-2 AAC
  // (0x66 to 0x68).
  bool aac = false;
  bool alac = false;       // "alac" with its magic cookie
  bool encrypted = false;  // iTunes' FairPlay ("drms", "drmi") or any "enca": no decoder reads it
  int objectType = 0;      // esds's object type indication (0x40: MPEG-4 audio); 0: no esds
  int audioObjectType = 0; // of an MPEG-4 audio config: 2 LC, 5 HE-AAC, 29 HE-AACv2
  // What FFmpeg decodes the track to: for AAC the rate and channels of its
  // audio config (HE-AAC's doubled rate and HE-AACv2's two channels, where
  // the sample entry often gives the core's half rate and one channel); for
  // ALAC its magic cookie's; else the sample entry's. An AAC config that
  // signals no SBR is taken at its own rate, as it decodes until the decoder
  // meets SBR data in the frames themselves, which no header tells.
  long sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0; // ALAC's bit depth; the sample entry's for others (AAC's is 16 by habit)
  std::uint32_t frameLength = 0; // samples of each channel in a frame: ALAC's cookie's, AAC's 1024
  // The media duration of the track (mdhd) in its own timescale.
  std::uint32_t mediaTimescale = 0;
  std::uint64_t mediaDuration = 0;
  std::uint64_t sampleCount = 0; // samples (frames) that the sample size table counts
  // Of each channel, at `sampleRate`: the length of the audio, without the
  // encoder's priming at the start and padding at the end where the file
  // says what they are.
  std::optional<std::uint64_t> samples;
  std::uint64_t priming = 0; // samples of each channel, at `sampleRate`, skipped at the start
  std::uint64_t padding = 0; // and left out at the end
  Mp4LengthFrom lengthFrom = Mp4LengthFrom::None;
  std::optional<double> seconds; // `samples` over the rate
  // Every sample of the track lies in the file, within an mdat box where
  // there is one, as its sample tables (stsz, stsc, stco or co64) place them.
  bool complete = false;
  std::string problem; // why it is not found, not complete, or has no length
};
Mp4Facts ReadMp4Facts(ByteSource &file);

// The boxes the reader walks, at most, and how deep within one another.
const int kMostMp4Boxes = 100000;
const int kMostMp4Depth = 12;
