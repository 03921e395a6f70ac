#include "audio/AudioHeaders.h"

#include "audio/ByteOrder.h"
#include "audio/FrameWalk.h"
#include "audio/RiffChunks.h"

#include <algorithm>

namespace {

// The format chunk's fields; false when its bytes could not be read.
bool ReadFormat(ByteSource &file, const RiffChunk &chunk, WavFacts &wav) {
  unsigned char format[40] = {};
  const std::size_t count = std::min<std::uint32_t>(chunk.size, sizeof format);
  if (!file.Get(chunk.bodyAt, count, format))
    return false;
  wav.format = ReadWavFormat(format, count);
  wav.pcm = IsIntegerPcm(wav.format);
  wav.unreadable = WhyTheEncoderCannotRead(wav.format);
  wav.channels = Le16(format + 2);
  wav.sampleRate = static_cast<long>(Le32(format + 4));
  wav.byteRate = Le32(format + 8);
  wav.blockAlign = Le16(format + 12);
  wav.bitsPerSample = Le16(format + 14);
  return true;
}

// The data chunk, and the format chunk before it into `wav`.
std::optional<RiffChunk> FindFormatAndData(ByteSource &file, WavFacts &wav, bool &haveFormat) {
  RiffChunks chunks(file, kFirstChunkAt);
  while (const std::optional<RiffChunk> chunk = chunks.Next()) {
    if (chunk->Is("fmt ") && chunk->size >= 16) {
      if (!ReadFormat(file, *chunk, wav))
        break;
      haveFormat = true;
    } else if (chunk->Is("fact") && chunk->size >= 4) {
      unsigned char count[4];
      if (!file.Get(chunk->bodyAt, sizeof count, count))
        break;
      wav.factSamples = Le32(count);
    } else if (chunk->Is("data")) {
      return chunk;
    }
  }
  return std::nullopt;
}

// What the data chunk says of the audio, held against the file and against
// the size its RIFF header gives, and counted as the encoder counts it.
void MeasureAudio(ByteSource &file, const RiffChunk &data, const RiffHeader &riff, WavFacts &wav) {
  wav.dataBytes = data.size;
  wav.placeholderSize = data.RunsToTheEnd();
  wav.frameBytes = wav.channels * ((wav.bitsPerSample + 7) / 8);
  const std::uint64_t toTheEnd = file.size() - std::min(file.size(), data.bodyAt);
  wav.bytesInFile = wav.frameBytes > 0 ? toTheEnd - toTheEnd % wav.frameBytes : toTheEnd;
  wav.sizesAgree = riff.saidFileSize == file.size() && data.fits;
  if (wav.frameBytes == 0)
    wav.problem = "Its header gives no channels, or no size of a sample.";
  else if (wav.sampleRate <= 0)
    wav.problem = "Its header gives no sample rate.";
  else if (data.SizeIsPlaceholder())
    wav.problem = "Its header does not give the length of its audio.";
  else if (!data.fits)
    wav.problem = "Its header claims " + std::to_string(wav.dataBytes) +
                  " bytes of audio, more than the file holds.";
  else
    wav.samples = wav.dataBytes / static_cast<std::uint64_t>(wav.frameBytes);
  if (wav.samples)
    wav.seconds = static_cast<double>(*wav.samples) / wav.sampleRate;
  if (wav.problem.empty() && !wav.sizesAgree)
    wav.problem = "Its RIFF size is not the file's size.";
}

} // namespace

WavFacts ReadWavFacts(ByteSource &file) {
  WavFacts wav;
  const RiffHeader riff = ReadRiffHeader(file);
  if (!riff.wave) {
    wav.problem = file.failure().empty() ? "It is not a RIFF/WAVE file." : file.failure();
    return wav;
  }
  bool haveFormat = false;
  const std::optional<RiffChunk> data = FindFormatAndData(file, wav, haveFormat);
  if (!file.failure().empty()) {
    wav.problem = file.failure();
    return wav;
  }
  if (!haveFormat || !data) {
    wav.problem = haveFormat ? "It has no data chunk." : "It has no format chunk.";
    return wav;
  }
  wav.found = true;
  MeasureAudio(file, *data, riff, wav);
  return wav;
}

namespace {

struct FrameHeader {
  int version = 0; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
  int layer = 0;   // 1, 2 or 3
  long sampleRate = 0;
  int channels = 0;
  int samplesPerFrame = 0;
  std::uint32_t bytes = 0;
  bool crc = false;
};

std::optional<FrameHeader> ParseFrameHeader(const unsigned char *h) {
  static const int kKbps[2][3][16] = {
      // MPEG-1: layers I, II, III
      {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
       {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
       {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
      // MPEG-2 and 2.5: layers I, II, III
      {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};
  static const long kRates[4][3] = {
      {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
  if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
    return std::nullopt;
  FrameHeader frame;
  frame.version = (h[1] >> 3) & 3;
  const int layerBits = (h[1] >> 1) & 3;
  const int bitrateIndex = h[2] >> 4, rateIndex = (h[2] >> 2) & 3;
  if (frame.version == 1 || layerBits == 0 || rateIndex == 3)
    return std::nullopt;
  frame.layer = 4 - layerBits;
  const bool mpeg1 = frame.version == 3;
  const int kbps = kKbps[mpeg1 ? 0 : 1][frame.layer - 1][bitrateIndex];
  if (kbps == 0) // free format, or a forbidden index: no size to walk by
    return std::nullopt;
  frame.sampleRate = kRates[frame.version][rateIndex];
  frame.channels = (h[3] >> 6) == 3 ? 1 : 2;
  frame.crc = (h[1] & 1) == 0;
  const std::uint32_t padding = (h[2] >> 1) & 1;
  const std::uint32_t bitsPerSecond = static_cast<std::uint32_t>(kbps) * 1000;
  const std::uint32_t rate = static_cast<std::uint32_t>(frame.sampleRate);
  if (frame.layer == 1) {
    frame.samplesPerFrame = 384;
    frame.bytes = (12 * bitsPerSecond / rate + padding) * 4;
  } else if (frame.layer == 2 || mpeg1) {
    frame.samplesPerFrame = 1152;
    frame.bytes = 144 * bitsPerSecond / rate + padding;
  } else {
    frame.samplesPerFrame = 576;
    frame.bytes = 72 * bitsPerSecond / rate + padding;
  }
  return frame;
}

// The count of audio frames that a Xing, Info or VBRI header in the frame at
// `at` gives, if it is such a frame.
struct InfoFrame {
  bool is = false;
  std::optional<std::uint64_t> frames;
  std::optional<std::uint32_t> delayAndPadding; // the LAME tag's, of each channel
};

// After a Xing or Info frame's fields, the LAME tag of LAME (and of ffmpeg,
// which writes one the same way): its encoder's name, then at its byte 21
// the encoder's delay and the padding at the end, 12 bits each.
std::optional<std::uint32_t> DelayAndPaddingAt(ByteSource &file, std::uint64_t frameAt,
                                               std::uint32_t offset, std::uint32_t frameBytes) {
  unsigned char tag[24];
  if (offset + 24 > frameBytes || !file.Get(frameAt + offset, 24, tag))
    return std::nullopt;
  if (!HasTag(tag, "LAME") && !HasTag(tag, "Lavf") && !HasTag(tag, "Lavc"))
    return std::nullopt;
  const std::uint32_t delay = static_cast<std::uint32_t>(tag[21]) << 4 | tag[22] >> 4;
  const std::uint32_t padding = static_cast<std::uint32_t>(tag[22] & 0x0F) << 8 | tag[23];
  return delay + padding;
}

InfoFrame ReadInfoFrame(ByteSource &file, std::uint64_t at, const FrameHeader &frame) {
  InfoFrame info;
  if (frame.layer != 3)
    return info;
  const bool mono = frame.channels == 1;
  const std::uint32_t sideInfo = frame.version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
  for (const std::uint32_t offset : {4 + sideInfo, 6 + sideInfo}) {
    unsigned char tag[12];
    if (offset + 12 <= frame.bytes && file.Get(at + offset, 12, tag) &&
        (HasTag(tag, "Xing") || HasTag(tag, "Info"))) {
      info.is = true;
      const std::uint32_t flags = Be32(tag + 4);
      if (flags & 1)
        info.frames = Be32(tag + 8);
      const std::uint32_t fields = 8 + (flags & 1 ? 4 : 0) + (flags & 2 ? 4 : 0) +
                                   (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
      info.delayAndPadding = DelayAndPaddingAt(file, at, offset + fields, frame.bytes);
      return info;
    }
  }
  unsigned char vbri[18];
  if (36 + 18 <= frame.bytes && file.Get(at + 36, 18, vbri) && HasTag(vbri, "VBRI")) {
    info.is = true;
    info.frames = Be32(vbri + 14);
  }
  return info;
}

std::optional<FrameHeader> FrameAt(ByteSource &file, std::uint64_t at) {
  unsigned char h[4];
  if (!file.Get(at, 4, h))
    return std::nullopt;
  return ParseFrameHeader(h);
}

std::optional<StreamFrame> ParseMpegFrame(const unsigned char *h) {
  const std::optional<FrameHeader> header = ParseFrameHeader(h);
  if (!header)
    return std::nullopt;
  StreamFrame frame;
  frame.bytes = header->bytes;
  frame.samples = static_cast<std::uint32_t>(header->samplesPerFrame);
  frame.sampleRate = header->sampleRate;
  frame.channels = header->channels;
  frame.form = static_cast<std::uint32_t>(header->version * 4 + header->layer);
  return frame;
}

const FrameFormat kMpegFrames = {"MPEG", 4, ParseMpegFrame};

const char kNoFrames[] = "It holds no MPEG audio frames.";

} // namespace

Mp3Facts ReadMp3Facts(ByteSource &file) {
  Mp3Facts mp3;
  const std::optional<StreamStart> start = FindStream(file, kMpegFrames);
  if (!start) {
    mp3.problem = !file.failure().empty() ? file.failure() : kNoFrames;
    return mp3;
  }
  mp3.found = true;
  mp3.firstFrameOffset = start->at;
  mp3.sampleRate = start->first.sampleRate;
  mp3.channels = start->first.channels;
  mp3.samplesPerFrame = static_cast<int>(start->first.samples);
  if (!start->rightAfterTheTags)
    mp3.problem = "Its audio does not start at its first byte.";

  const FrameWalk walk = WalkFrames(file, kMpegFrames, *start);
  mp3.frames = walk.frames;
  // A Xing, Info or VBRI frame first, when whole, counts the others and is
  // not one of them.
  const std::optional<FrameHeader> first = FrameAt(file, start->at);
  const InfoFrame info =
      walk.frames > 0 && first ? ReadInfoFrame(file, start->at, *first) : InfoFrame{};
  if (info.is) {
    --mp3.frames;
    mp3.taggedFrames = info.frames;
    mp3.delayAndPadding = info.delayAndPadding;
  }
  if (!walk.problem.empty())
    mp3.problem = walk.problem;
  if (!file.failure().empty()) {
    mp3.problem = file.failure();
    return mp3;
  }
  mp3.complete = start->rightAfterTheTags && walk.backToBack && mp3.frames > 0;
  // Nothing but the frame that counts them, as a copy cut right after it
  // leaves: the count gives a length, of frames that are not there.
  if (!mp3.complete && mp3.problem.empty())
    mp3.problem = mp3.taggedFrames
                      ? "Its Xing, Info or VBRI frame counts " + std::to_string(*mp3.taggedFrames) +
                            " frames, and it holds none."
                      : kNoFrames;
  // Frames counted part way are not the stream's length.
  const std::uint64_t frames = mp3.taggedFrames.value_or(walk.reachedTheEnd ? mp3.frames : 0);
  if (frames > 0)
    mp3.seconds = static_cast<double>(frames) * mp3.samplesPerFrame / mp3.sampleRate;
  else if (mp3.problem.empty())
    mp3.problem = mp3.taggedFrames && mp3.frames > 0
                      ? "Its Xing, Info or VBRI frame counts no frames, and it holds " +
                            std::to_string(mp3.frames) + "."
                      : kNoFrames;
  return mp3;
}
