#pragma once

#include "audio/ByteSource.h"

#include <cstdint>
#include <optional>
#include <string>

// What an Ogg file's pages (.ogg, .oga, .opus) say of the first audio stream
// it holds: Vorbis, Opus or FLAC. The run reads this of the original, to
// hold the decoder's WAV and the MP3 made of it to the stream's length, and
// to know before any program runs that the stream is whole.
//
// The streams are those whose first pages (each marked as beginning its
// stream) open the file; the first of Vorbis, Opus or FLAC is the one
// described, by its first packet: Vorbis's identification header, Opus's
// OpusHead, FLAC's "\x7FFLAC" packet with its STREAMINFO. Its length is the
// granule position of its last page, found by reading back from the end of
// the file (never all of it): for Opus less its pre-skip, and at 48 kHz,
// which it always decodes to; for Vorbis from the start its first audio
// page's granule implies. A page of a stream that did not open the file is
// a later link of a chained Ogg.

enum class OggCodec { None, Vorbis, Opus, Flac };

struct OggFacts {
  bool found = false; // its first page is a whole Ogg page that begins a stream
  OggCodec codec = OggCodec::None;
  // The first stream's first bytes, where no stream is Vorbis, Opus or
  // FLAC ("Speex", "Theora"), as printable text.
  std::string otherCodec;
  std::uint32_t serial = 0; // of the stream described
  long sampleRate = 0;      // that it decodes to: 48,000 for Opus
  long inputRate = 0;       // Opus's note of its input's rate, else sampleRate
  int channels = 0;
  int bitsPerSample = 0;     // FLAC's
  std::uint32_t preSkip = 0; // Opus's, at 48 kHz
  // Vorbis's short and long block sizes.
  std::uint32_t shortBlock = 0, longBlock = 0;
  // Samples of each channel before the stream's first, where its first
  // audio page's granule says it began later than at 0 (a stream recorded
  // from the middle of a broadcast), and how far that may be off.
  std::uint64_t startOffset = 0, startUncertainty = 0;
  std::uint64_t lastGranule = 0;
  // Of each channel, at `sampleRate`.
  std::optional<std::uint64_t> samples;
  std::optional<double> seconds;
  bool chained = false; // a stream begins after the first ones end
  // Its last page is whole and ends the stream.
  bool complete = false;
  std::string problem; // why it is not found, not complete, or has no length
};
OggFacts ReadOggFacts(ByteSource &file);
