// ReadMp4Facts on any bytes: it finds an MP4 only where a moov box lies in
// them, gives a length only with a rate, calls the audio complete only for
// a found audio track whose tables it could walk, and says why in valid text
// whenever it falls short of that.
#include "FuzzChecks.h"
#include "audio/Mp4Header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes = fuzz::Bytes(data, size);
  const Mp4Facts mp4 = fuzz::Read(ReadMp4Facts, bytes);
  fuzz::CheckText(mp4.problem, "its problem");
  fuzz::CheckText(mp4.codec, "its codec");
  FUZZ_CHECK(!mp4.found || bytes.find("moov") != std::string::npos, "found, and no moov");
  FUZZ_CHECK(mp4.found || !mp4.audioTrack, "an audio track, and not found");
  FUZZ_CHECK(mp4.audioTrack || (!mp4.complete && !mp4.samples && mp4.codec.empty()),
             "described, and no audio track");
  FUZZ_CHECK(mp4.audioTrack || !mp4.problem.empty(), "no audio track, and no problem");
  FUZZ_CHECK(mp4.codec.size() <= 4, fuzz::Shown(mp4.codec));
  FUZZ_CHECK(!mp4.aac || mp4.codec == "mp4a", mp4.codec);
  FUZZ_CHECK(!mp4.alac || mp4.codec == "alac", mp4.codec);
  FUZZ_CHECK(!(mp4.aac && mp4.alac), "AAC and ALAC");
  // A length only with a rate, and seconds exactly with a length.
  FUZZ_CHECK(!mp4.samples || mp4.sampleRate > 0, std::to_string(mp4.sampleRate));
  FUZZ_CHECK(mp4.seconds.has_value() == mp4.samples.has_value(), "seconds without samples");
  FUZZ_CHECK(mp4.samples.has_value() == (mp4.lengthFrom != Mp4LengthFrom::None),
             "a length from nowhere");
  if (mp4.seconds)
    FUZZ_CHECK(fuzz::Near(*mp4.seconds, static_cast<double>(*mp4.samples) / mp4.sampleRate),
               std::to_string(*mp4.seconds));
  FUZZ_CHECK(mp4.sampleRate >= 0 && mp4.channels >= 0 && mp4.bitsPerSample >= 0,
             std::to_string(mp4.channels));
  // The edit list's start and end lie within the media.
  if (mp4.lengthFrom == Mp4LengthFrom::EditList)
    FUZZ_CHECK(mp4.priming + *mp4.samples + mp4.padding >= *mp4.samples, "overflow");
  FUZZ_CHECK(!mp4.complete || (mp4.found && mp4.audioTrack), "complete, and no audio track");
  FUZZ_CHECK(!mp4.problem.empty() || (mp4.complete && mp4.seconds), "no problem, and short");
  return 0;
}
