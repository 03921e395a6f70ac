// ReadAdtsFacts on any bytes, and the length the run takes of them: its
// first frame lies in the file, its count of frames is of frames the file
// can hold, its length is 1,024 samples of each raw data block over a rate
// of the header's, a stream it calls complete is not so without its last
// byte, and what the run keeps it says why of.
#include "FuzzChecks.h"
#include "audio/AdtsHeader.h"
#include "audio/AudioCheck.h"
#include "audio/Id3Places.h"

#include <cmath>

namespace {
const std::uint64_t kLeastFrameBytes = 7; // a header alone
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes = fuzz::Bytes(data, size);
  const AdtsFacts adts = fuzz::Read(ReadAdtsFacts, bytes);
  const OriginalLength length = fuzz::Read(LengthOfAdts, bytes);
  fuzz::CheckText(adts.problem, "its problem");
  fuzz::CheckText(length.refused, "its refusal");
  FUZZ_CHECK(length.lossy && length.rateMayDouble, "not AAC");
  FUZZ_CHECK(length.samples == adts.samples && length.sampleRate == adts.sampleRate,
             "another length than its frames'");
  // Kept unless whole, of one or two channels, of one block a frame, and of audio.
  FUZZ_CHECK(!length.refused.empty() ||
                 (adts.complete && (adts.channels == 1 || adts.channels == 2) &&
                  !adts.severalBlocks && adts.samples > std::uint64_t{0}),
             length.refused);
  if (!adts.found) {
    FUZZ_CHECK(!adts.complete && !adts.seconds && adts.frames == 0 && !adts.problem.empty(),
               adts.problem);
    return 0;
  }
  FUZZ_CHECK(adts.firstFrameOffset < bytes.size() &&
                 bytes.size() - adts.firstFrameOffset >= kLeastFrameBytes,
             std::to_string(adts.firstFrameOffset));
  FUZZ_CHECK(fuzz::OneOf(adts.sampleRate, {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050,
                                           16000, 12000, 11025, 8000, 7350}),
             std::to_string(adts.sampleRate));
  FUZZ_CHECK(fuzz::OneOf(adts.channels, {0, 1, 2, 3, 4, 5, 6, 8}), std::to_string(adts.channels));
  FUZZ_CHECK(adts.profile >= 0 && adts.profile <= 3, std::to_string(adts.profile));
  FUZZ_CHECK(adts.frames * kLeastFrameBytes <= bytes.size() - adts.firstFrameOffset,
             std::to_string(adts.frames) + " frames");
  if (adts.samples) {
    FUZZ_CHECK(*adts.samples >= adts.frames * kAacBlockSamples &&
                   *adts.samples <= adts.frames * 4 * kAacBlockSamples &&
                   *adts.samples % kAacBlockSamples == 0,
               std::to_string(*adts.samples));
    FUZZ_CHECK(adts.severalBlocks == (*adts.samples != adts.frames * kAacBlockSamples),
               "several blocks");
    FUZZ_CHECK(adts.seconds && std::isfinite(*adts.seconds) &&
                   fuzz::Near(*adts.seconds, static_cast<double>(*adts.samples) / adts.sampleRate),
               adts.problem);
  } else {
    FUZZ_CHECK(!adts.seconds && !adts.problem.empty(), "no length, and no problem said");
  }
  FUZZ_CHECK(adts.complete || !adts.problem.empty(), "not complete, and not said why");
  if (adts.complete) {
    ByteSource source = ByteSource::OfText(bytes);
    FUZZ_CHECK(adts.frames > 0 && adts.problem.empty() && adts.samples, adts.problem);
    FUZZ_CHECK(adts.firstFrameOffset == AfterLeadingId3v2Tags(source),
               std::to_string(adts.firstFrameOffset));
    FUZZ_CHECK(!fuzz::Read(ReadAdtsFacts, bytes.substr(0, bytes.size() - 1)).complete,
               "complete when cut");
  }
  return 0;
}
