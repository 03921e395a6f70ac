// The check of a result against its original, each of any bytes: the
// original's length as ReadOriginalLength reads it, and its forecast; a result
// called whole (or well-formed, but unchecked) is one its own reader calls
// whole, and is no longer so without its last byte; a result called
// incomplete says why. The same for the WAV a FLAC's decoder wrote.
#include "FuzzChecks.h"
#include "audio/AudioCheck.h"
#include "conversion/SpaceForecast.h"
#include "kinds/SourceKinds.h"

#include <cmath>

namespace {
const char *const kKinds[] = {"mp3", "wav", "flac", "aiff"};
const char kIncomplete[] = "The converted file is not complete. ";

AudioCheck Check(const std::string &kind, const OriginalLength &length, const std::string &result) {
  ByteSource source = ByteSource::OfText(result);
  return CheckConvertedAudio(kind, length, source);
}

void CheckLength(const OriginalLength &length) {
  fuzz::CheckText(length.problem, "its problem");
  fuzz::CheckText(length.refused, "its refusal");
  if (length.seconds)
    FUZZ_CHECK(std::isfinite(*length.seconds) && *length.seconds >= 0,
               std::to_string(*length.seconds));
  FUZZ_CHECK(std::isfinite(length.tolerance) && length.tolerance >= 0,
             std::to_string(length.tolerance));
  FUZZ_CHECK(length.seconds || !length.problem.empty(), "no length, and no problem said");
}

void CheckVerdict(const std::string &kind, const OriginalLength &length,
                  const std::string &result) {
  const AudioCheck check = Check(kind, length, result);
  fuzz::CheckText(check.reason, "its reason");
  FUZZ_CHECK((check.verdict == AudioVerdict::Whole) == check.reason.empty(), check.reason);
  FUZZ_CHECK(check.reason != kIncomplete, "incomplete, and not said why");
  if (check.verdict == AudioVerdict::Incomplete)
    return;
  ByteSource source = ByteSource::OfText(result);
  if (kind == "mp3") {
    const WavFacts wav = ReadWavFacts(source);
    FUZZ_CHECK(wav.found && wav.pcm && wav.sizesAgree && wav.seconds, wav.problem);
  } else {
    const Mp3Facts mp3 = ReadMp3Facts(source);
    FUZZ_CHECK(mp3.complete && mp3.taggedFrames.value_or(mp3.frames) == mp3.frames, mp3.problem);
    FUZZ_CHECK(length.refused.empty(), length.refused);
  }
  if (check.verdict == AudioVerdict::Whole)
    FUZZ_CHECK(length.seconds, "whole, against no length");
  const AudioCheck cut = Check(kind, length, result.substr(0, result.size() - 1));
  FUZZ_CHECK(cut.verdict == AudioVerdict::Incomplete, "not incomplete when cut: " + cut.reason);
}

void CheckDecoded(const OriginalLength &length, const std::string &result) {
  const auto decoded = [&](const std::string &bytes) {
    ByteSource source = ByteSource::OfText(bytes);
    return CheckDecodedWav(source, length.samples, length.channels, length.sampleRate);
  };
  const DecodedWavCheck check = decoded(result);
  fuzz::CheckText(check.reason, "its reason");
  FUZZ_CHECK((check.verdict == AudioVerdict::Whole) == check.reason.empty(), check.reason);
  if (check.verdict != AudioVerdict::Whole)
    return;
  ByteSource source = ByteSource::OfText(result);
  const WavFacts wav = ReadWavFacts(source);
  FUZZ_CHECK(wav.found && wav.unreadable.empty() && wav.sizesAgree && wav.frameBytes > 0,
             wav.problem);
  FUZZ_CHECK(check.samples * static_cast<std::uint64_t>(wav.frameBytes) == wav.dataBytes,
             std::to_string(check.samples) + " samples");
  FUZZ_CHECK(wav.channels == length.channels && wav.sampleRate == length.sampleRate,
             std::to_string(wav.channels) + " at " + std::to_string(wav.sampleRate));
  if (length.samples)
    FUZZ_CHECK(check.samples == *length.samples, std::to_string(check.samples));
  FUZZ_CHECK(decoded(result.substr(0, result.size() - 1)).verdict != AudioVerdict::Whole,
             "whole when cut");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz::Parts parts(fuzz::Bytes(data, size));
  const unsigned char choice = parts.Byte();
  const std::string kind = kKinds[choice % 4];
  const std::string original = parts.Sized(), result = parts.Rest();

  ByteSource source = ByteSource::OfText(original);
  const OriginalLength length = ReadOriginalLength(kind, source);
  CheckLength(length);
  const std::vector<std::string> names = Mp3QualityNames();
  const std::optional<Mp3Quality> quality = Mp3QualityNamed(names[(choice / 4) % names.size()]);
  FUZZ_CHECK(quality, names[(choice / 4) % names.size()]);
  const SpaceForecast forecast(kind, *quality);
  const unsigned long long most = forecast.FromLength(length, original.size());
  const unsigned long long decodedBytes = forecast.DecodedWavBytes(length, original.size());
  FUZZ_CHECK(most > 0 || original.empty(), "no room forecast");
  // A work WAV is forecast of what a decoder writes first: every FLAC, and a
  // WAV of a form only FFmpeg's decoder reads.
  const bool decodedFirst = kind == "flac" || length.byTheGeneralDecoder;
  FUZZ_CHECK(decodedFirst == (decodedBytes > 0), std::to_string(decodedBytes));

  CheckVerdict(kind, length, result);
  if (kind == "flac")
    CheckDecoded(length, result);
  return 0;
}
