#pragma once

#include "audio/ByteSource.h"

#include <cstdint>
#include <optional>
#include <string>

// What an ASF file's own header (a .wma's) says about the first audio
// stream it holds. The run reads this of the original, to hold the
// decoder's WAV and the MP3 made of it to the original's length, and to know
// before any program runs that the file is all there and may be decoded.

// The audio's codec, by its WAVEFORMATEX format tag.
enum class WmaCodec {
  None,     // no audio stream
  Other,    // of another tag (`formatTag`): WMA Voice, an MP3 in ASF, ...
  V1,       // 0x0160: Windows Media Audio, its first version
  V2,       // 0x0161: its second, "WMA Standard"
  Pro,      // 0x0162
  Lossless, // 0x0163
};

struct AsfFacts {
  // An ASF file: it begins with a Header Object.
  bool found = false;
  // A Content Encryption, Extended Content Encryption or (in the header
  // extension) Advanced Content Encryption object, or an audio stream
  // marked as encrypted: its audio is locked to a licence (DRM).
  bool encrypted = false;
  WmaCodec codec = WmaCodec::None;
  std::uint16_t formatTag = 0;
  long sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0; // WAVEFORMATEX's: Lossless's bit depth, 16 by habit for the others
  // Samples of each channel in a frame of a WMA v1, v2 or Pro decoder, as
  // its rate (and Pro's decode flags) sets it; 0 for Lossless and others.
  std::uint32_t frameLength = 0;
  // The File Properties object's: the play duration (100 ns units) and the
  // preroll (milliseconds), which the play duration counts too; its data
  // packets, their size (0 unless all are of one), and the file's size.
  std::uint64_t playDuration = 0, preroll = 0;
  std::uint64_t packets = 0, packetSize = 0, fileSize = 0;
  bool broadcast = false; // its flag that the duration, size and packets are not known
  // Of each channel, at `sampleRate`: the play duration less the preroll,
  // to the nearest sample.
  std::optional<std::uint64_t> samples;
  std::optional<double> seconds; // `samples` over the rate
  // The header, the Data Object and its packets lie whole in the file, and
  // the file is as long as its header says; or, where it is shorter, what
  // follows the audio data (its indexes) is whole to the file's end, as a
  // tagger that makes the header smaller leaves it.
  bool complete = false;
  std::string problem; // why it is not found, not complete, or has no length
};
AsfFacts ReadAsfFacts(ByteSource &file);

// The objects the reader walks, at most, in the header and its extension.
const int kMostAsfObjects = 10000;
