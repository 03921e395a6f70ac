// Which of a WAV's formats the encoder reads, and the words for those it
// does not, read from whole files' format chunks.
#include "audio/WavFormat.h"
#include "TestAudio.h"
#include "audio/AudioCheck.h"
#include "audio/AudioHeaders.h"
#include "kinds/SourceKinds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testaudio::WavForm;
using testing::HasSubstr;
using testing::IsEmpty;

// A subformat GUID that is not a format's number in the standard one: the
// Ambisonic B-format's PCM.
const std::string kAmbisonicPcm("\x01\x00\x00\x00\x21\x07\xD3\x11\x86\x44\xC8\xC1\xCA\x00\x00\x00",
                                16);

struct FormCase {
  const char *name;
  WavForm form;
  const char *refusal; // empty: the encoder reads it
  bool decodedFirst;   // FFmpeg's decoder reads it instead, so it is not refused
};
void PrintTo(const FormCase &c, std::ostream *os) {
  *os << c.name;
}

class WavForms : public testing::TestWithParam<FormCase> {};

TEST_P(WavForms, AreReadByTheEncoderOrRefusedInWords) {
  const FormCase &c = GetParam();
  ByteSource file = ByteSource::OfText(testaudio::WavOf(c.form, 800));
  const WavFacts wav = ReadWavFacts(file);
  ASSERT_TRUE(wav.found) << wav.problem;
  if (*c.refusal == '\0') {
    EXPECT_THAT(wav.unreadable, IsEmpty());
  } else {
    EXPECT_THAT(wav.unreadable, HasSubstr(c.refusal));
    EXPECT_THAT(wav.unreadable, HasSubstr("the encoder reads only uncompressed WAV, PCM of 8, 16, "
                                          "24 or 32 bits or 32-bit floating point."));
  }
  // The original's length says the same: a refused one is never encoded,
  // and one that FFmpeg's decoder reads is decoded first.
  ByteSource again = ByteSource::OfText(testaudio::WavOf(c.form, 800));
  const OriginalLength length = ReadOriginalLength("wav", again);
  EXPECT_EQ(length.byTheGeneralDecoder, c.decodedFirst);
  EXPECT_EQ(length.refused, c.decodedFirst ? "" : wav.unreadable);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WavForms,
    testing::Values(
        FormCase{"Pcm8", {1, 8}, "", false}, FormCase{"Pcm16", {1, 16}, "", false},
        FormCase{"Pcm24", {1, 24}, "", false}, FormCase{"Pcm32", {1, 32}, "", false},
        FormCase{"Float32", {3, 32}, "", false},
        FormCase{"ExtensiblePcm24", {1, 24, true}, "", false},
        FormCase{"ExtensibleFloat32", {3, 32, true}, "", false},
        FormCase{"Pcm12", {1, 12}, "Its audio is 12-bit PCM: ", false},
        FormCase{"Float64", {3, 64}, "Its audio is 64-bit floating point: ", true},
        FormCase{"Float16", {3, 16}, "Its audio is 16-bit floating point: ", false},
        FormCase{"ALaw", {6, 8}, "Its audio is compressed as G.711 A-law: ", true},
        FormCase{"MuLaw", {7, 8}, "Its audio is compressed as G.711 \xc2\xb5-law: ", true},
        FormCase{"ImaAdpcm", {0x11, 4}, "Its audio is compressed as IMA ADPCM: ", false},
        FormCase{"MsAdpcm", {2, 4}, "Its audio is compressed as Microsoft ADPCM: ", false},
        FormCase{"Gsm610", {0x31, 0}, "Its audio is compressed as GSM 6.10: ", false},
        // LAME would hand this to its MP3 decoder, which reads no WAV's length.
        FormCase{"Mp3InAWav", {0x55, 0}, "Its audio is compressed as MP3: ", false},
        FormCase{"AnUnknownNumber",
                 {0x1234, 16},
                 "Its audio is compressed as the format numbered 0x1234: ",
                 false},
        FormCase{"ExtensibleFloat64", {3, 64, true}, "Its audio is 64-bit floating point: ", true},
        FormCase{"ExtensibleALaw", {6, 8, true}, "Its audio is compressed as G.711 A-law: ", true},
        FormCase{"ExtensibleOfAnotherGuid",
                 {1, 16, true, kAmbisonicPcm},
                 "its subformat is {00000001-0721-11D3-8644-C8C1CA000000}",
                 false}),
    [](const testing::TestParamInfo<FormCase> &info) { return info.param.name; });

TEST(WavFormat, AnExtensibleFormatChunkTooShortForItsSubformatIsRefused) {
  unsigned char chunk[40] = {0xFE, 0xFF, 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16, 0};
  const WavFormat format = ReadWavFormat(chunk, 26);
  EXPECT_EQ(WhyTheEncoderCannotRead(format),
            "Its format chunk is too short to say what its audio is.");
  EXPECT_FALSE(IsIntegerPcm(format));
}

} // namespace
