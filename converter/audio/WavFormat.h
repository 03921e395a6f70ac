#pragma once

#include <cstdint>
#include <string>

// A WAV's format as its format chunk gives it, and whether the encoder reads
// audio of it. LAME 3.100 reads integer PCM of 8, 16, 24 or 32 bits and
// 32-bit IEEE floating point, in a plain format chunk or an extensible one
// (WAVE_FORMAT_EXTENSIBLE) whose subformat says the same; it refuses every
// other format, and some of its refusals still end with exit code 0.
struct WavFormat {
  std::uint16_t tag = 0;      // the format's number; an extensible format's, from its subformat
  bool extensible = false;    // WAVE_FORMAT_EXTENSIBLE
  bool knownSubformat = true; // an extensible format's subformat is a format's number in the
                              // standard GUID (xxxxxxxx-0000-0010-8000-00AA00389B71)
  bool cutShort = false;      // an extensible format chunk too short to hold its subformat
  std::string subformat;      // the subformat's GUID as text, where it is not a known one
  int bitsPerSample = 0;
  // Of IMA and Microsoft ADPCM: the samples of each channel that one block
  // holds, as their format chunks give it; 0 where it does not.
  std::uint32_t samplesPerBlock = 0;
};

// The format from a format chunk's first `size` bytes, at most 40 of them
// (the extensible format's whole).
WavFormat ReadWavFormat(const unsigned char *chunk, std::size_t size);

// Whether that is integer PCM, which a decoder's WAV is.
bool IsIntegerPcm(const WavFormat &format);
// Whether FFmpeg's decoder, as the program has it, reads audio of that
// format that the encoder does not: 64-bit floating point, G.711 A-law and
// µ-law, IMA and Microsoft ADPCM, plain or extensible. (GSM 6.10 is not
// among them: it stops at sox's padding byte after the last block.)
bool TheGeneralDecoderReads(const WavFormat &format);
// Whether its samples are counted by its bits (PCM, floating point and G.711)
// rather than by a fact chunk (ADPCM).
bool CountedByItsBits(const WavFormat &format);

// Why the encoder cannot read audio of that format, in words for the box
// ("Its audio is compressed as G.711 A-law: ..."); empty when it can.
std::string WhyTheEncoderCannotRead(const WavFormat &format);
