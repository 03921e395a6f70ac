// The space a FLAC's or an AIFF's conversion needs: the decoder's WAV in the
// work folder, and the MP3.
#include "conversion/SpaceForecast.h"
#include "TestAudio.h"
#include "WavShapes.h"
#include "audio/AudioCheck.h"
#include "kinds/SourceKinds.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using testaudio::Fixture;
using wavshapes::kDecoded;

// ---- The space: the decoder's WAV in the work folder, and the MP3.

TEST(LosslessForecast, TheDecodedWavIsWhatTheDecoderWritesWithinItsHeader) {
  for (const char *name : {"plain.flac", "hires-24-96k.flac"}) {
    ByteSource flac = ByteSource::OfText(Fixture(name));
    const unsigned long long forecast =
        SpaceForecast("flac").DecodedWavBytes(ReadOriginalLength("flac", flac), flac.size());
    // flac -d of them: 44 bytes of header at 16 bits, 68 above.
    const unsigned long long decoded = name[0] == 'p' ? 44 + 2205 * 4 : kDecoded.size();
    EXPECT_GE(forecast, decoded) << name;
    EXPECT_LE(forecast, decoded + (kDecodedWavHeaderBytes - 44)) << name;
  }
}

TEST(LosslessForecast, TheMp3IsForecastAsAWavsOfTheSameLength) {
  for (const char *kind : {"flac", "aiff"}) {
    ByteSource original =
        ByteSource::OfText(Fixture(kind[0] == 'f' ? "hires-24-96k.flac" : "pcm.aiff"));
    const OriginalLength length = ReadOriginalLength(kind, original);
    ASSERT_TRUE(length.seconds) << kind;
    for (const char *quality : {"96", "320", "V0"}) {
      const Mp3Quality q = *Mp3QualityNamed(quality);
      EXPECT_EQ(SpaceForecast(kind, q).FromLength(length, original.size()),
                SpaceForecast("wav", q).FromLength(length, original.size()))
          << kind << " " << quality;
    }
  }
}

TEST(LosslessForecast, OnlyAFlacIsDecodedFirst) {
  OriginalLength length;
  length.seconds = 60;
  length.sampleRate = 44100;
  length.channels = 2;
  length.bitsPerSample = 16;
  length.samples = 60 * 44100;
  EXPECT_EQ(SpaceForecast("flac").DecodedWavBytes(length, 1000000),
            kDecodedWavHeaderBytes + 60ULL * 44100 * 4);
  for (const char *kind : {"aiff", "wav", "mp3"})
    EXPECT_EQ(SpaceForecast(kind).DecodedWavBytes(length, 1000000), 0u) << kind;
}

// A WavPack's work WAV is of its own bits, or of 32-bit floating point.
TEST(LosslessForecast, AWavPacksWorkWavIsOfItsBits) {
  for (const auto &[name, bytes] : {std::pair{"wv-16-44k-stereo.wv", 2205ULL * 2 * 2},
                                    std::pair{"wv-24-48k-mono.wv", 2400ULL * 3},
                                    std::pair{"wv-float-8k-mono.wv", 400ULL * 4}}) {
    ByteSource wv = ByteSource::OfText(Fixture(name));
    EXPECT_EQ(SpaceForecast("wv").DecodedWavBytes(ReadOriginalLength("wv", wv), wv.size()),
              kDecodedWavHeaderBytes + bytes)
        << name;
  }
}

TEST(LosslessForecast, AFlacThatDoesNotCountItsSamplesIsTakenAtTheLargerRatio) {
  ByteSource flac = ByteSource::OfText(Fixture("unknown-length.flac"));
  const OriginalLength length = ReadOriginalLength("flac", flac);
  const unsigned long long pcm = static_cast<unsigned long long>(std::ceil(flac.size() * 11.025));
  EXPECT_EQ(SpaceForecast("flac").DecodedWavBytes(length, flac.size()),
            kDecodedWavHeaderBytes + pcm);
  // Its MP3: of as long as that WAV lasts.
  OriginalLength asLong = length;
  asLong.seconds = static_cast<double>(pcm) / (44100 * 4);
  EXPECT_EQ(SpaceForecast("flac").FromLength(length, flac.size()),
            SpaceForecast("wav").FromLength(asLong, 0));
}

TEST(LosslessForecast, FromTheSizeAloneAFlacIsHalfItsCdAudio) {
  EXPECT_EQ(SpaceForecast("flac").FromSize(882000), 120000u + kMp3OverheadBytes);
  EXPECT_EQ(SpaceForecast("aiff").FromSize(1764000), SpaceForecast("wav").FromSize(1764000));
  EXPECT_EQ(SpaceForecast("wav").FromSize(1764000), 120000u + kMp3OverheadBytes);
}

// A WAV of a form that only the general decoder reads: its work WAV is of
// 32-bit floating point for floating point, else of 16-bit PCM, and an ADPCM
// one's may hold the rest of its last block beyond its fact chunk's count.
// One the encoder reads has none.
TEST(WavForecast, CountsTheWorkWavOfAFormDecodedFirst) {
  const SpaceForecast forecast("wav");
  const std::pair<std::string, unsigned long long> forms[] = {
      {testaudio::WavOf({3, 64}, 8000), kDecodedWavHeaderBytes + 8000 * 4},
      {testaudio::WavOf({6, 8}, 8000), kDecodedWavHeaderBytes + 8000 * 2},
      {testaudio::WavOf({1, 16}, 8000), 0}};
  for (const auto &[bytes, decoded] : forms) {
    ByteSource wav = ByteSource::OfText(bytes);
    EXPECT_EQ(forecast.DecodedWavBytes(ReadOriginalLength("wav", wav), wav.size()), decoded)
        << decoded;
  }
  // As LengthOfWav gives an IMA ADPCM one's: its fact chunk's samples, and a
  // block's more.
  OriginalLength imaAdpcm;
  imaAdpcm.byTheGeneralDecoder = true;
  imaAdpcm.sampleRate = 8000;
  imaAdpcm.channels = 2;
  imaAdpcm.bitsPerSample = 16;
  imaAdpcm.samples = 8000;
  imaAdpcm.toleratedSamples = 505;
  EXPECT_EQ(forecast.DecodedWavBytes(imaAdpcm, 4000), kDecodedWavHeaderBytes + 8505 * 2 * 2);
}

// An M4A's work WAV: an AAC's of 32-bit floating point, longer by up to its
// priming and padding; an ALAC's of its own bits.
TEST(M4aForecast, CountsTheWorkWavAsTheDecoderWritesIt) {
  const SpaceForecast forecast("m4a");
  ByteSource aac = ByteSource::OfText(testaudio::Fixture("aac-44k-stereo.m4a"));
  const OriginalLength ofAac = ReadOriginalLength("m4a", aac);
  ASSERT_EQ(ofAac.samples, std::optional<std::uint64_t>(4410));
  EXPECT_EQ(forecast.DecodedWavBytes(ofAac, aac.size()),
            kDecodedWavHeaderBytes + (4410 + 2048) * 2 * 4);
  ByteSource alac = ByteSource::OfText(testaudio::Fixture("alac-24-48k-mono.m4a"));
  const OriginalLength ofAlac = ReadOriginalLength("m4a", alac);
  EXPECT_EQ(forecast.DecodedWavBytes(ofAlac, alac.size()), kDecodedWavHeaderBytes + 2400 * 1 * 3);
}

// An AAC's work WAV: every sample of its frames, of 32-bit floating point.
TEST(AacForecast, CountsTheWorkWavAsTheDecoderWritesIt) {
  const SpaceForecast forecast("aac");
  ByteSource aac = ByteSource::OfText(testaudio::Fixture("aac-44k-stereo.aac"));
  const OriginalLength length = ReadOriginalLength("aac", aac);
  ASSERT_EQ(length.samples, std::optional<std::uint64_t>(6144));
  EXPECT_EQ(forecast.DecodedWavBytes(length, aac.size()), kDecodedWavHeaderBytes + 6144 * 2 * 4);
}

// A WMA's: of 32-bit floating point, longer by up to two of its frames.
TEST(WmaForecast, CountsTheWorkWavAsTheDecoderWritesIt) {
  const SpaceForecast forecast("wma");
  ByteSource wma = ByteSource::OfText(testaudio::Fixture("wmav1-44k-stereo.wma"));
  const OriginalLength ofWma = ReadOriginalLength("wma", wma);
  ASSERT_EQ(ofWma.samples, std::optional<std::uint64_t>(6086));
  EXPECT_EQ(forecast.DecodedWavBytes(ofWma, wma.size()),
            kDecodedWavHeaderBytes + (6086 + 4096) * 2 * 4);
}

} // namespace
