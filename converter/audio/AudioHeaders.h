#pragma once

#include "audio/ByteSource.h"
#include "audio/WavFormat.h"

#include <cstdint>
#include <optional>
#include <string>

// What a WAV or MP3 file's own headers say about the audio it holds. The run
// reads this of the original and of the encoder's result, to know that the
// result holds all of the original before the original goes.

struct WavFacts {
  bool found = false;      // RIFF/WAVE with a format chunk and a data chunk
  bool pcm = false;        // the format is integer PCM
  bool sizesAgree = false; // the RIFF size is the file's, and the data chunk lies within it
  WavFormat format;
  std::string unreadable; // why the encoder cannot read its audio, in words; empty when it can
  // What its fact chunk counts: the samples of each channel of a compressed
  // format (ADPCM), whose bytes do not count them; none without one.
  std::optional<std::uint32_t> factSamples;
  int channels = 0;
  long sampleRate = 0;
  int bitsPerSample = 0;
  std::uint32_t byteRate = 0; // as the header says: nothing is measured by it
  int blockAlign = 0;         // likewise
  // Bytes of one sample of every channel as the encoder reads them: the
  // channels times the whole bytes of a sample. The encoder takes neither
  // the byte rate nor the block align, and nor does any length here.
  int frameBytes = 0;
  std::uint64_t dataBytes = 0; // as the data chunk's header says
  // The samples of each channel that the data chunk holds, and how long they
  // last, when the header can be believed.
  std::optional<std::uint64_t> samples;
  std::optional<double> seconds;
  std::string problem; // why `seconds` is empty, or the sizes disagree
  // The data size is what a recorder writes before it knows the real one (0
  // or 0xFFFFFFFF), or more than the file holds (a recording that was never
  // finished): a reader takes the audio up to the file's end, of which
  // there are `bytesInFile`, in whole samples.
  bool placeholderSize = false;
  std::uint64_t bytesInFile = 0;
};
WavFacts ReadWavFacts(ByteSource &file);

struct Mp3Facts {
  bool found = false;    // MPEG audio frames start the file, after any ID3v2 tag
  bool complete = false; // frames back to back to the end (or an ID3v1 tag), the last one whole
  long sampleRate = 0;   // of the first frame
  int channels = 0;
  int samplesPerFrame = 0;
  std::uint64_t frames = 0; // audio frames found, a Xing/Info/VBRI frame not counted
  std::optional<std::uint64_t> taggedFrames; // what a Xing/Info/VBRI frame says
  // What its LAME tag (after a Xing or Info frame) says of the samples of
  // each channel that are not its audio: its encoder's delay and padding.
  std::optional<std::uint32_t> delayAndPadding;
  std::uint64_t firstFrameOffset = 0;
  std::optional<double> seconds; // from the tagged count when there is one, else the walk
  std::string problem;           // why it is not found or not complete
};
Mp3Facts ReadMp3Facts(ByteSource &file);
