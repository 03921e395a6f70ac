// ReadMp3Facts on any bytes: its first frame lies in the file, its counts are
// of frames the file can hold, its length is their samples over the rate, and
// a stream it calls complete is not so without its last byte.
#include "FuzzChecks.h"
#include "audio/AudioHeaders.h"
#include "audio/Id3Places.h"

#include <cmath>

namespace {
// The smallest frame: MPEG-2 Layer III at 8 kbit/s and 24 kHz.
const std::uint64_t kLeastFrameBytes = 24;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes = fuzz::Bytes(data, size);
  const Mp3Facts mp3 = fuzz::Read(ReadMp3Facts, bytes);
  fuzz::CheckText(mp3.problem, "its problem");
  if (!mp3.found) {
    FUZZ_CHECK(!mp3.complete && !mp3.seconds && mp3.frames == 0 && !mp3.problem.empty(),
               mp3.problem);
    return 0;
  }
  FUZZ_CHECK(mp3.firstFrameOffset < bytes.size() && bytes.size() - mp3.firstFrameOffset >= 4,
             std::to_string(mp3.firstFrameOffset));
  FUZZ_CHECK(
      fuzz::OneOf(mp3.sampleRate, {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000}),
      std::to_string(mp3.sampleRate));
  FUZZ_CHECK(mp3.channels == 1 || mp3.channels == 2, std::to_string(mp3.channels));
  FUZZ_CHECK(fuzz::OneOf(mp3.samplesPerFrame, {384, 576, 1152}),
             std::to_string(mp3.samplesPerFrame));
  FUZZ_CHECK(mp3.frames * kLeastFrameBytes <= bytes.size() - mp3.firstFrameOffset,
             std::to_string(mp3.frames) + " frames");
  const std::uint64_t counted = mp3.taggedFrames.value_or(mp3.frames);
  // A walk that gave up past too many bytes that are not frames gives no length of its own.
  FUZZ_CHECK(!mp3.seconds || counted > 0, mp3.problem);
  FUZZ_CHECK(mp3.seconds || !mp3.problem.empty(), "no length, and no problem said");
  if (mp3.seconds)
    FUZZ_CHECK(std::isfinite(*mp3.seconds) &&
                   fuzz::Near(*mp3.seconds,
                              static_cast<double>(counted) * mp3.samplesPerFrame / mp3.sampleRate),
               std::to_string(*mp3.seconds));
  FUZZ_CHECK(mp3.complete || !mp3.problem.empty(), "not complete, and not said why");
  if (mp3.complete) {
    ByteSource source = ByteSource::OfText(bytes);
    // Whole, and no problem but that its Xing, Info or VBRI frame counts none.
    FUZZ_CHECK(mp3.frames > 0 && (mp3.problem.empty() || mp3.taggedFrames == 0u), mp3.problem);
    FUZZ_CHECK(mp3.firstFrameOffset == AfterLeadingId3v2Tags(source),
               std::to_string(mp3.firstFrameOffset));
    FUZZ_CHECK(!fuzz::Read(ReadMp3Facts, bytes.substr(0, bytes.size() - 1)).complete,
               "complete when cut");
  }
  return 0;
}
