#include "conversion/Conversions.h"
#include "conversion/Mp3Quality.h"
#include "conversion/ProgramPlace.h"
#include "conversion/RunFailure.h"

#include <gtest/gtest.h>

namespace {

const ProgramPlace kUsers{kUsersEncoder, kUsersEncoder};

struct KindCase {
  const char *path;
  const char *kind;
  bool converted;
};
void PrintTo(const KindCase &c, std::ostream *os) {
  *os << testing::PrintToString(std::string(c.path));
}

class Kind : public testing::TestWithParam<KindCase> {};

TEST_P(Kind, LastThreeCharactersLowerCasedDecide) {
  EXPECT_EQ(KindByLastThreeCharacters(GetParam().path), GetParam().kind);
  EXPECT_EQ(ConversionFor(KindByLastThreeCharacters(GetParam().path)).has_value(),
            GetParam().converted);
}

INSTANTIATE_TEST_SUITE_P(Paths, Kind,
                         testing::Values(KindCase{"C:\\Music\\song.mp3", "mp3", true},
                                         KindCase{"C:\\Music\\SONG.MP3", "mp3", true},
                                         KindCase{"C:\\Music\\Take.Wav", "wav", true},
                                         KindCase{"C:\\x\\songmp3", "mp3", true},
                                         KindCase{"C:\\x\\a.mp4", "mp4", false},
                                         KindCase{"C:\\x\\notes.txt", "txt", false},
                                         KindCase{"C:\\x\\a.mp", ".mp", false},
                                         KindCase{"av", "av", false}, KindCase{"", "", false}));

// The kind the run takes a file for: MP3 and WAV by their last three
// characters as always, FLAC and AIFF by their extension.
class KindTaken : public testing::TestWithParam<KindCase> {};

TEST_P(KindTaken, IsTheLastThreeCharactersElseTheLosslessExtension) {
  EXPECT_EQ(KindOf(GetParam().path), GetParam().kind);
  EXPECT_EQ(ConversionFor(KindOf(GetParam().path)).has_value(), GetParam().converted);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, KindTaken,
    testing::Values(
        KindCase{"C:\\Music\\song.mp3", "mp3", true}, KindCase{"C:\\Music\\SONG.WAV", "wav", true},
        KindCase{"C:\\x\\songmp3", "mp3", true}, KindCase{"C:\\x\\a.flac", "flac", true},
        KindCase{"C:\\x\\A.FLAC", "flac", true}, KindCase{"C:\\x\\my.song.Flac", "flac", true},
        KindCase{"song.flac", "flac", true}, KindCase{"C:\\x\\b.aif", "aiff", true},
        KindCase{"C:\\x\\b.AIFF", "aiff", true}, KindCase{"C:\\x\\b.aifc", "aiff", true},
        KindCase{"C:\\x\\b.AiFc", "aiff", true},
        // The last three characters come first, whatever stands before them.
        KindCase{"C:\\x\\a.flac.wav", "wav", true}, KindCase{"C:\\x\\a.wav.flac", "flac", true},
        // AAC and ALAC in MP4, by any of their extensions.
        KindCase{"C:\\x\\e.m4a", "m4a", true}, KindCase{"C:\\x\\e.M4B", "m4a", true},
        KindCase{"C:\\x\\clip.mp4", "m4a", true}, KindCase{"C:\\x\\old.m4p", "m4a", true},
        // Vorbis, Opus and FLAC in Ogg, by any of their extensions.
        KindCase{"C:\\x\\c.oga", "ogg", true}, KindCase{"C:\\x\\v.OGG", "ogg", true},
        KindCase{"C:\\x\\note.opus", "ogg", true},
        // WMA, in ASF.
        KindCase{"C:\\x\\ripped.wma", "wma", true}, KindCase{"C:\\x\\R.WMA", "wma", true},
        // Speex in Ogg is not taken, nor a name that only holds "flac".
        KindCase{"C:\\x\\s.spx", "spx", false}, KindCase{"C:\\x\\d.flac.txt", "txt", false},
        KindCase{"C:\\x\\songflac", "lac", false}, KindCase{"C:\\x\\songaiff", "iff", false},
        KindCase{"C:\\x\\e.fla", "fla", false}, KindCase{"C:\\x\\e.aiffx", "ffx", false},
        // A folder's extension is not its file's.
        KindCase{"C:\\x.flac\\song", "ong", false}, KindCase{"C:\\x.aiff\\take", "ake", false},
        KindCase{"", "", false}));

struct ConversionCase {
  const char *kind;
  const char *options;
  const char *outputExtension;
  bool decodedFirst;
};
void PrintTo(const ConversionCase &c, std::ostream *os) {
  *os << c.kind;
}

class ConversionOfKind : public testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionOfKind, EncodesEveryLosslessKindAsAWav) {
  const std::optional<Conversion> conversion = ConversionFor(GetParam().kind);
  ASSERT_TRUE(conversion);
  EXPECT_EQ(conversion->sourceKind, GetParam().kind);
  EXPECT_EQ(conversion->options, GetParam().options);
  EXPECT_EQ(conversion->outputExtension, GetParam().outputExtension);
  EXPECT_EQ(conversion->decodedFirst, GetParam().decodedFirst);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ConversionOfKind,
                         testing::Values(ConversionCase{"mp3", "--decode -h -b 96 -S", ".wav",
                                                        false},
                                         ConversionCase{"wav", "-h -b 96 -S", ".mp3", false},
                                         ConversionCase{"aiff", "-h -b 96 -S", ".mp3", false},
                                         ConversionCase{"flac", "-h -b 96 -S", ".mp3", true}));

// FLAC's decoder writes the work WAV the encoder then reads: -f, since the
// program has reserved that name itself, -s, since nothing reads its
// progress, and --no-preserve-modtime, since it would give the work WAV a
// read-only source's attribute.
TEST(DecoderCommandLine, IsExactlyTheOneDocumented) {
  const ProgramPlace decoder{kUsersDecoder, kUsersDecoder};
  EXPECT_EQ(DecoderCommandLine(decoder, "C:\\song.wav", "D:\\in\\song.flac"),
            "C:\\lame-3.93\\flac.exe -d -s -f --no-preserve-modtime -o \"C:\\song.wav\" "
            "\"D:\\in\\song.flac\"");
  EXPECT_EQ(DecodedFileFor("song"), "C:\\song.wav");
  EXPECT_EQ(DecodedFileFor("my.song"), "C:\\my.song.wav");
}

// FFmpeg's decoder writes the first audio stream alone, without its tags,
// over the work WAV the program reserved, in the work WAV's samples of the
// original: floating point for a lossy one, else integers of its bits.
TEST(GeneralDecoderCommandLine, IsExactlyTheOneDocumented) {
  const ProgramPlace decoder{"C:\\Program Files (x86)\\DropConvert\\ffmpeg.exe",
                             "C:\\PROGRA~2\\DROPCO~1\\ffmpeg.exe"};
  OriginalLength aac;
  aac.lossy = true;
  EXPECT_EQ(GeneralDecoderCommandLine(decoder, "D:\\in\\song.m4a", "C:\\song.wav",
                                      WorkWavSamplesFor(aac)),
            "C:\\PROGRA~2\\DROPCO~1\\ffmpeg.exe -nostdin -hide_banner -v error -xerror -i "
            "\"D:\\in\\song.m4a\" -map 0:a:0 -vn -map_metadata -1 -c:a pcm_f32le -f wav -y "
            "\"C:\\song.wav\"");
  OriginalLength alac;
  for (const auto &[bits, samples] :
       {std::pair{16, "pcm_s16le"}, std::pair{24, "pcm_s24le"}, std::pair{20, "pcm_s24le"},
        std::pair{32, "pcm_s32le"}, std::pair{8, "pcm_s16le"}, std::pair{0, "pcm_s16le"}}) {
    alac.bitsPerSample = bits;
    EXPECT_EQ(WorkWavSamplesFor(alac), samples) << bits;
  }
  // A floating-point WavPack's 32 bits are floating point, not integers.
  OriginalLength floatingPoint;
  floatingPoint.bitsPerSample = 32;
  floatingPoint.floatingPoint = true;
  EXPECT_EQ(WorkWavSamplesFor(floatingPoint), "pcm_f32le");
}

TEST(DecoderCommandLine, QuotesADecoderWhoseNameHoldsABlank) {
  const ProgramPlace beside{"C:\\Program Files (x86)\\DropConvert\\flac.exe",
                            "C:\\Program Files (x86)\\DropConvert\\flac.exe"};
  EXPECT_EQ(DecoderCommandLine(beside, "C:\\a (2).wav", "C:\\My Music\\a.flac"),
            "\"C:\\Program Files (x86)\\DropConvert\\flac.exe\" -d -s -f --no-preserve-modtime -o "
            "\"C:\\a (2).wav\" "
            "\"C:\\My Music\\a.flac\"");
}

// The WAV a FLAC decodes to, and an AIFF, are encoded byte for byte as a
// dropped WAV is, at every quality.
class LosslessEncoderLine : public testing::TestWithParam<const char *> {};

TEST_P(LosslessEncoderLine, IsAWavsAtTheSameQuality) {
  const Mp3Quality quality = *Mp3QualityNamed(GetParam());
  const std::string wav =
      EncoderCommandLine(kUsers, *ConversionFor("wav", quality), "C:\\song.wav", "C:\\song.mp3");
  EXPECT_EQ(wav,
            "C:\\lame-3.93\\lame.exe " + quality.options + " \"C:\\song.wav\" \"C:\\song.mp3\"");
  for (const char *kind : {"flac", "aiff"})
    EXPECT_EQ(
        EncoderCommandLine(kUsers, *ConversionFor(kind, quality), "C:\\song.wav", "C:\\song.mp3"),
        wav)
        << kind;
  EXPECT_EQ(WorkFileFor(*ConversionFor("flac", quality), "song"), "C:\\song.mp3");
  EXPECT_EQ(TargetFileFor(*ConversionFor("aiff", quality), "C:\\x\\song.aif", "song"),
            "C:\\x\\song.mp3");
}

INSTANTIATE_TEST_SUITE_P(Qualities, LosslessEncoderLine,
                         testing::Values("96", "128", "320", "V0", "V2", "V9"));

TEST(EncoderCommandLine, DecodesMp3ExactlyAsTheEncoderIsToBeCalled) {
  const Conversion conversion = *ConversionFor("mp3");
  EXPECT_EQ(EncoderCommandLine(kUsers, conversion, "C:\\Music\\song.mp3", "C:\\song.wav"),
            "C:\\lame-3.93\\lame.exe --decode -h -b 96 -S \"C:\\Music\\song.mp3\" "
            "\"C:\\song.wav\"");
  EXPECT_EQ(WorkFileFor(conversion, "song"), "C:\\song.wav");
  EXPECT_EQ(TargetFileFor(conversion, "C:\\Music\\song.mp3", "song"), "C:\\Music\\song.wav");
}

TEST(EncoderCommandLine, EncodesWavAt96Kbits) {
  const Conversion conversion = *ConversionFor("wav");
  EXPECT_EQ(EncoderCommandLine(kUsers, conversion, "C:\\Music\\take1.wav", "C:\\take1.mp3"),
            "C:\\lame-3.93\\lame.exe -h -b 96 -S \"C:\\Music\\take1.wav\" \"C:\\take1.mp3\"");
  EXPECT_EQ(WorkFileFor(conversion, "take1"), "C:\\take1.mp3");
  EXPECT_EQ(TargetFileFor(conversion, "C:\\Music\\take1.wav", "take1"), "C:\\Music\\take1.mp3");
}

// The encoder that comes with the program, in a folder with blanks, is
// quoted: unquoted, its name would end at the first blank.
TEST(EncoderCommandLine, QuotesAnEncoderWhoseNameHoldsABlank) {
  const ProgramPlace beside{"C:\\Program Files (x86)\\DropConvert\\lame.exe",
                            "C:\\Program Files (x86)\\DropConvert\\lame.exe"};
  EXPECT_EQ(EncoderCommandLine(beside, *ConversionFor("wav"), "C:\\a.wav", "C:\\a.mp3"),
            "\"C:\\Program Files (x86)\\DropConvert\\lame.exe\" -h -b 96 -S \"C:\\a.wav\" "
            "\"C:\\a.mp3\"");
  const ProgramPlace tabbed{"D:\\a\tb\\lame.exe", "D:\\a\tb\\lame.exe"};
  EXPECT_EQ(tabbed.CommandName(), "\"D:\\a\tb\\lame.exe\"");
  const ProgramPlace plain{"D:\\Tools\\lame.exe", "D:\\Tools\\lame.exe"};
  EXPECT_EQ(plain.CommandName(), "D:\\Tools\\lame.exe");
}

TEST(EncoderCommandLine, RelativeSourceGivesRelativeTarget) {
  EXPECT_EQ(TargetFileFor(*ConversionFor("mp3"), "song.mp3", "song"), "song.wav");
}

TEST(ErrorText, NamesStepFileReasonAndWhatWasKept) {
  const std::string text = ErrorText(RunFailure("start the encoder", "C:\\lame-3.93\\lame.exe",
                                                "The system cannot find the file specified.",
                                                "Your original file was kept: C:\\a.mp3."));
  EXPECT_EQ(text, "DropConvert could not start the encoder.\r\n\r\n"
                  "File: C:\\lame-3.93\\lame.exe\r\n"
                  "Reason: The system cannot find the file specified.\r\n\r\n"
                  "Your original file was kept: C:\\a.mp3.");
}

// A name without an extension has no converted name: said before anything
// is changed.
TEST(GetBaseName, FailureNamesThePathAndChangesNothing) {
  try {
    GetBaseName("C:\\my.dir\\songmp3");
    FAIL() << "GetBaseName accepted a name without an extension";
  } catch (const RunFailure &failure) {
    EXPECT_EQ(failure.file, "C:\\my.dir\\songmp3");
    EXPECT_EQ(failure.kept, "Nothing was changed.");
  }
}

} // namespace
