// FLAC and AIFF originals dropped onto the real program, which decodes a FLAC
// with the real flac.exe and encodes with the real lame.exe under Wine, and
// WAVs of the forms that LAME does not read. The originals are made by
// Debian's flac, metaflac, sox, ffmpeg and mutagen, and the results read back
// with ffprobe, mpg123 and mutagen. Whatever way a drop ends, its work files
// (a FLAC's decoded WAV and the MP3) are gone from C:\.
#include "Killer.h"
#include "MarkedFiles.h"
#include "Originals.h"
#include "ProgramsSeen.h"
#include "Trash.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

using testing::HasSubstr;

namespace {

// A CPU cgroup of the test's own that lets its processes run 2 ms of every
// 100 (cgroup v2's cpu.max, else v1's cpu controller), removed with this;
// making one takes root, which CI has.
class SlowCpu {
public:
  SlowCpu() {
    const std::string name = "dropconvert-e2e-" + std::to_string(getpid());
    if (fs::exists("/sys/fs/cgroup/cgroup.controllers"))
      Make(fs::path("/sys/fs/cgroup") / name, {{"cpu.max", "2000 100000"}});
    else if (fs::exists("/sys/fs/cgroup/cpu/cpu.cfs_quota_us"))
      Make(fs::path("/sys/fs/cgroup/cpu") / name,
           {{"cpu.cfs_period_us", "100000"}, {"cpu.cfs_quota_us", "2000"}});
  }
  SlowCpu(const SlowCpu &) = delete;
  SlowCpu &operator=(const SlowCpu &) = delete;
  ~SlowCpu() { Remove(); }
  bool made() const { return !group_.empty(); }
  bool Take(int process) const { return Put(group_ / "cgroup.procs", std::to_string(process)); }

private:
  static bool Put(const fs::path &file, const std::string &value) {
    std::ofstream out(file);
    out << value << std::flush;
    return static_cast<bool>(out);
  }
  void Make(const fs::path &group, const std::vector<std::pair<const char *, const char *>> &set) {
    std::error_code error;
    if (!fs::create_directory(group, error))
      return;
    group_ = group;
    for (const auto &[file, value] : set)
      if (!Put(group / file, value)) {
        Remove();
        return;
      }
  }
  void Remove() {
    if (group_.empty())
      return;
    // Its processes back where all others are: a group that holds one stays.
    std::istringstream processes(Bytes(group_ / "cgroup.procs"));
    for (std::string process; std::getline(processes, process);)
      Put(group_.parent_path() / "cgroup.procs", process);
    std::error_code error;
    fs::remove(group_, error);
    group_.clear();
  }

  fs::path group_;
};

// Slows FLAC's decoder down to a fiftieth of its speed once it has begun to
// write `wav`: a minute of audio then decodes in half a minute rather than a
// third of a second, so that a progress window (a second after the start at
// the earliest) or a kill finds it at work. Ended (TerminateProcess), it
// ends within a tenth of a second all the same.
const char kCannotSlowDown[] = "no CPU cgroup of its own can be made here to slow the decoder down";

class SlowDecoder {
public:
  SlowDecoder(std::string marker, fs::path wav)
      : marker_(std::move(marker)), wav_(std::move(wav)), thread_([this] { Slow(); }) {}
  SlowDecoder(const SlowDecoder &) = delete;
  SlowDecoder &operator=(const SlowDecoder &) = delete;
  ~SlowDecoder() {
    stop_ = true;
    thread_.join();
  }
  // Whether the system can slow a process down here.
  bool possible() const { return cpu_.made(); }
  // Whether it was slowed: it had not ended before it wrote.
  bool slowed() const { return slowed_; }

private:
  void Slow() {
    while (cpu_.made() && !stop_ && !slowed_) {
      const std::vector<int> decoders = DecoderProcesses(marker_);
      std::error_code error;
      if (!decoders.empty() && fs::file_size(wav_, error) > 0 && !error) {
        for (int process : decoders)
          slowed_ = cpu_.Take(process) || slowed_;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  SlowCpu cpu_;
  std::string marker_;
  fs::path wav_;
  std::atomic<bool> stop_{false}, slowed_{false};
  std::thread thread_;
};

class Lossless : public Originals {
protected:
  static void SetUpTestSuite() {
    Originals::SetUpTestSuite();
    MakeTone("long", 60.0);
    MakeFixtures();
  }

  static void MakeFixtures() {
    const std::string flac = "flac -s -f ";
    Make("tone.flac", [&](auto out) { return flac + "-o " + out + " " + In("tone.wav"); });
    Make("long.flac", [&](auto out) { return flac + "-o " + out + " " + In("long.wav"); });
    // What the encoder makes of the WAV itself, at V2.
    Make("tone-v2.mp3", [](auto out) { return Lame("-h -V 2 -S", "tone.wav", out); });
    // 24 bits at 96 kHz, and its WAV's own MP3.
    Make("hires.wav", [](auto out) {
      return "sox -q -n -r 96000 -c 2 -b 24 " + out + " synth " + std::to_string(kToneSeconds) +
             " sine 440";
    });
    Make("hires.flac", [&](auto out) { return flac + "-o " + out + " " + In("hires.wav"); });
    Make("hires.mp3", [](auto out) { return Lame("-h -b 96 -S", "hires.wav", out); });
    // Written to a pipe, as a program that streams writes one: the encoder
    // cannot go back to write the total samples or the MD5 signature.
    Make("piped.flac", [&](auto out) {
      return "sox " + In("tone.wav") + " -t raw - | " + flac +
             "--force-raw-format --endian=little --sign=signed --channels=2 --bps=16 "
             "--sample-rate=44100 -c - >" +
             out;
    });
    Make("six.wav",
         [](auto out) { return "sox -q -n -r 44100 -c 6 -b 16 " + out + " synth 1 sine 440"; });
    Make("six.flac", [&](auto out) { return flac + "-o " + out + " " + In("six.wav"); });
    // AIFF from sox, AIFF-C "NONE" from sox, "sowt" and "alaw" from ffmpeg.
    Make("tone.aiff", [](auto out) { return "sox " + In("tone.wav") + " " + out; });
    Make("tone-none.aifc", [](auto out) { return "sox " + In("tone.wav") + " " + out; });
    Make("tone-sowt.aifc", [](auto out) {
      return "ffmpeg -v error -y -i " + In("tone.wav") + " -c:a pcm_s16le " + out;
    });
    Make("tone-alaw.aifc", [](auto out) {
      return "ffmpeg -v error -y -i " + In("tone.wav") + " -c:a pcm_alaw " + out;
    });
    // A cover of 300 KB, and the comments a tagger writes.
    const fs::path cover = MakeCover("cover 300k.jpg", 300000);
    Make("tagged.flac", [&](auto out) {
      return "cp " + In("tone.flac") + " " + out +
             " && metaflac --set-tag=" + ShellQuoted(std::string("TITLE=") + kTitle) +
             " --set-tag='ARTIST=The Band' --set-tag='ALBUM=The Album' --set-tag=TRACKNUMBER=3"
             " --set-tag=TRACKTOTAL=12 --set-tag=DATE=2021 --set-tag=GENRE=Jazz"
             " --import-picture-from=" +
             ShellQuoted("3|image/jpeg|Front cover|300x300x24|" + cover.string()) + " " + out;
    });
    Make("id3-in-front.flac", [](auto out) {
      return "cp " + In("tone.flac") + " " + out + " && " + TagsPyCommand("id3-in-front " + out);
    });
    // WAVs of forms the encoder does not read: 64-bit floating point from
    // sox (a plain format chunk) and ffmpeg (an extensible one), G.711 and
    // IMA ADPCM from sox.
    const auto soxTone = [](const std::string &form, double seconds) {
      return [form, seconds](auto out) {
        return "sox -q -n -r 44100 -c 1 " + form + " " + out + " synth " + std::to_string(seconds) +
               " sine 440";
      };
    };
    Make("float64-short.wav", soxTone("-b 64 -e floating-point", 0.09));
    Make("float64.wav", soxTone("-b 64 -e floating-point", kToneSeconds));
    Make("float64-extensible.wav", [](auto out) {
      return "ffmpeg -v error -y -i " + In("tone.wav") + " -c:a pcm_f64le " + out;
    });
    Make("alaw.wav", soxTone("-e a-law", kToneSeconds));
    Make("ulaw.wav", soxTone("-e u-law", kToneSeconds));
    Make("ima-adpcm.wav", soxTone("-e ima-adpcm", kToneSeconds));
    Make("gsm.wav", [](auto out) {
      return "sox -q -n -r 8000 -c 1 -e gsm-full-rate -t wav " + out + " synth 1 sine 440";
    });
    // tone.wav with a header field that disagrees with the rest: a byte rate
    // of half its 176,400, a block align of twice its 4.
    Make("half-byte-rate.wav", [](auto out) {
      return "cp " + In("tone.wav") + " " + out +
             " && printf '\\210\\130\\001\\000' | dd of=" + out + " bs=1 seek=28 conv=notrunc";
    });
    Make("double-block-align.wav", [](auto out) {
      return "cp " + In("tone.wav") + " " + out + " && printf '\\010\\000' | dd of=" + out +
             " bs=1 seek=32 conv=notrunc";
    });
    EXPECT_EQ(Bytes(Fixtures() / "tone.wav").substr(28, 6),
              std::string("\x10\xB1\x02\x00\x04\x00", 6));
    EXPECT_EQ(Bytes(Fixtures() / "half-byte-rate.wav").substr(28, 4),
              std::string("\x88\x58\x01\x00", 4));
    EXPECT_EQ(Bytes(Fixtures() / "double-block-align.wav").substr(32, 2),
              std::string("\x08\x00", 2));
    EXPECT_EQ(Bytes(Fixtures() / "float64.wav").substr(20, 2), std::string("\x03\x00", 2));
    EXPECT_EQ(Bytes(Fixtures() / "float64-extensible.wav").substr(20, 2), "\xFE\xFF");
    ASSERT_EQ(Output("metaflac --show-total-samples " + In("piped.flac")), "0\n");
    EXPECT_NE(Bytes(Fixtures() / "tone-none.aifc").find("NONE"), std::string::npos);
    EXPECT_NE(Bytes(Fixtures() / "tone-sowt.aifc").find("sowt"), std::string::npos);
    EXPECT_NE(Bytes(Fixtures() / "tone-alaw.aifc").find("alaw"), std::string::npos);
    EXPECT_EQ(Bytes(Fixtures() / "id3-in-front.flac").substr(0, 4), "ID3\x03");
  }

  static constexpr const char *kTitle = "Dawn \xe5\xa4\x9c\xe6\x98\x8e\xe3\x81\x91";
};

// ---- What converts -----------------------------------------------------

struct ConvertCase {
  const char *name;
  const char *fixture;     // the original
  const char *dropped;     // its name when it is dropped
  const char *option;      // before it on the command line, or ""
  const char *sameAudioAs; // what the encoder makes of the WAV the original was made of
  const char *lameTag;     // "Info" for a constant rate, "Xing" for a variable one
  const char *tagLine;     // what mutagen reads of the MP3's tag, or ""
};
void PrintTo(const ConvertCase &c, std::ostream *os) {
  *os << c.name;
}

class LosslessConverts : public Lossless, public testing::WithParamInterface<ConvertCase> {};

TEST_P(LosslessConverts, ToTheMp3AWavOfItsAudioGetsAndTheOriginalGoesToTheRecycleBin) {
  const ConvertCase &c = GetParam();
  const fs::path original = Put(c.dropped, c.fixture);
  const std::set<std::string> before = InDriveC();
  const std::string option = c.option[0] != '\0' ? std::string(c.option) + " " : "";

  const ProgramRun run = RunDropConvert(option + Quoted(InFolder(c.dropped)), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  const fs::path mp3 = fs::path(original).replace_extension(".mp3");
  ExpectAnMp3AsLongAs(mp3, Fixtures() / c.fixture, kToneSeconds);
  EXPECT_TRUE(SameAudio(mp3, Fixtures() / c.sameAudioAs));
  EXPECT_EQ(ReadMp3(mp3.string()).lameTag, c.lameTag);
  if (c.tagLine[0] != '\0') {
    EXPECT_THAT(TagsPy("read " + ShellQuoted(mp3.string())),
                HasSubstr(std::string(c.tagLine) + "\n"));
  }
  ExpectInTheRecycleBin(original, Fixtures() / c.fixture);
  EXPECT_EQ(InDriveC(), before) << "a work file is left in C:\\";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LosslessConverts,
    testing::Values(
        // A name with a blank and a letter of the ANSI code page beyond ASCII.
        ConvertCase{"Flac", "tone.flac", "Caf\xc3\xa9 take.flac", "", "tone.mp3", "Info", ""},
        ConvertCase{"FlacAtV2", "tone.flac", "take.flac", "/mp3:V2", "tone-v2.mp3", "Xing", ""},
        ConvertCase{"FlacWithAnId3TagInFront", "id3-in-front.flac", "take.flac", "", "tone.mp3",
                    "Info", "TIT2=Title in front"},
        ConvertCase{"Flac24Bit96kHz", "hires.flac", "take.flac", "", "hires.mp3", "Info", ""},
        ConvertCase{"Aiff", "tone.aiff", "take.aiff", "", "tone.mp3", "Info", ""},
        ConvertCase{"AifByItsShortExtension", "tone.aiff", "take.aif", "", "tone.mp3", "Info", ""},
        ConvertCase{"AiffCUncompressed", "tone-none.aifc", "take.aifc", "", "tone.mp3", "Info", ""},
        ConvertCase{"AiffCLittleEndian", "tone-sowt.aifc", "take.aifc", "", "tone.mp3", "Info", ""},
        // The encoder reads neither field, and neither changes the length.
        ConvertCase{"WavOfHalfItsByteRate", "half-byte-rate.wav", "take.wav", "", "tone.mp3",
                    "Info", ""},
        ConvertCase{"WavOfTwiceItsBlockAlign", "double-block-align.wav", "take.wav", "", "tone.mp3",
                    "Info", ""}),
    [](const testing::TestParamInfo<ConvertCase> &info) { return info.param.name; });

TEST_F(Lossless, AFlacsCommentsAndCoverAreTheMp3sId3v23Tag) {
  const fs::path original = Put("tagged.flac", "tagged.flac");
  const std::set<std::string> before = InDriveC();
  const std::string pictures = TagsPy("pictures " + In("tagged.flac"));
  const std::string cover = Output("sha256sum " + In("cover 300k.jpg"));
  ASSERT_EQ(pictures, "PICTURE=3|image/jpeg|Front cover|300000|" + cover.substr(0, 64) + "\n");

  const ProgramRun run = RunDropConvert(Quoted(InFolder("tagged.flac")), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  const fs::path mp3 = Folder() / "tagged.mp3";
  EXPECT_EQ(Bytes(mp3).substr(0, 4), "ID3\x03");
  const std::string frames = TagsPy("read " + ShellQuoted(mp3.string()));
  for (const std::string &line :
       {std::string("TIT2=") + kTitle, std::string("TPE1=The Band"), std::string("TALB=The Album"),
        std::string("TRCK=3/12"), std::string("TDRC=2021"), std::string("TCON=Jazz"),
        std::string("version=2.3")})
    EXPECT_THAT(frames, HasSubstr(line + "\n"));
  // The picture byte for byte, with its type, MIME type and description.
  EXPECT_EQ(TagsPy("pictures " + ShellQuoted(mp3.string())), pictures);
  EXPECT_EQ(Probe(mp3, "format_tags=artist"), "The Band");
  EXPECT_TRUE(SameAudio(mp3, Fixtures() / "tone.mp3"));
  ExpectInTheRecycleBin(original, Fixtures() / "tagged.flac");
  EXPECT_EQ(InDriveC(), before) << "a work file is left in C:\\";
}

// ---- What fails ----------------------------------------------------------

// What is dropped: a fixture's bytes, changed or not.
std::string AsItIs(std::string bytes) {
  return bytes;
}
std::string Md5Changed(std::string flac) {
  // "fLaC", STREAMINFO's block header, then 18 bytes before its MD5 signature.
  flac[4 + 4 + 18] ^= '\xFF';
  return flac;
}
std::string AudioBytesFlipped(std::string flac) {
  for (std::size_t i = flac.size() / 2; i < flac.size() / 2 + 64; ++i)
    flac[i] ^= '\x55';
  return flac;
}
std::string CutInHalf(std::string flac) {
  return flac.substr(0, flac.size() / 2);
}
// sox's header of tone.wav, its RIFF and data sizes those of no samples.
std::string NoSamples(std::string wav) {
  wav.resize(44);
  wav.replace(4, 4, std::string("\x24\0\0\0", 4));
  wav.replace(40, 4, std::string(4, '\0'));
  return wav;
}
// An ID3v2 tag of one title frame ("abc"), as a tagger writes it in front.
std::string Id3v2Tag(char version, bool footer) {
  const std::string frame = std::string("TIT2\0\0\0\4\0\0\0abc", 14);
  const std::string header =
      std::string("ID3") + version + '\0' + (footer ? '\x10' : '\0') + std::string("\0\0\0\x0E", 4);
  return header + frame + (footer ? "3DI" + header.substr(3) : "");
}
// flac.exe passes over one ID3v2 tag in front of "fLaC", and no more.
std::string TwoTagsInFront(std::string flac) {
  return Id3v2Tag(3, false) + Id3v2Tag(3, false) + flac;
}
std::string ATagWithAFooterInFront(std::string flac) {
  return Id3v2Tag(4, true) + flac;
}
std::string NotAFlac(std::string) {
  return std::string(1000, 'x') + "\nnot a FLAC at all\n";
}

struct FailCase {
  const char *name;
  const char *dropped;
  const char *fixture;
  std::string (*change)(std::string);
  const char *driveOptions;
  bool decoderSlow;   // slowed down once it has begun to write
  const char *step;   // the box's first line
  const char *reason; // the start of its reason
  const char *kept;   // and what it says of the original
};
void PrintTo(const FailCase &c, std::ostream *os) {
  *os << c.name;
}

const char kConvertStep[] = "DropConvert could not convert the file.";
const char kOriginalKept[] = "Your original file was kept: ";

class LosslessFails : public Lossless, public testing::WithParamInterface<FailCase> {};

TEST_P(LosslessFails, KeepsTheOriginalAndSaysWhy) {
  const FailCase &c = GetParam();
  const std::string bytes = c.change(Bytes(Fixtures() / c.fixture));
  Write(Folder() / c.dropped, bytes);
  const std::set<std::string> before = InDriveC();

  ProgramRun run;
  {
    const fs::path decoded = DriveC() / fs::path(c.dropped).replace_extension(".wav");
    const std::unique_ptr<SlowDecoder> slow =
        c.decoderSlow ? std::make_unique<SlowDecoder>(c.dropped, decoded) : nullptr;
    if (slow && !slow->possible())
      GTEST_SKIP() << kCannotSlowDown;
    run = RunDropConvert(Quoted(InFolder(c.dropped)), OverwriteAnswer::No, c.driveOptions);
    // On a busy machine the decoder may be done before it is slowed down:
    // then the moment this case is about was missed, and nothing is shown.
    if (slow && !slow->slowed())
      GTEST_SKIP() << "the decoder ended before it was slowed: " << run.output;
    // Slowed as it began to write, it may still have been done before the
    // moment it was to be ended (so it went, on a machine busy with a build):
    // then, too, the moment was missed.
    if (std::string(c.driveOptions).find("--kill-encoder-after") != std::string::npos &&
        run.output.find("[kill] the encoder was ended") == std::string::npos)
      GTEST_SKIP() << "the decoder was done before it was to be ended: " << run.output;
  }

  ASSERT_NO_FATAL_FAILURE(ExpectOneErrorBox(run, c.step));
  EXPECT_THAT(run.dialogs[0].text, HasSubstr("\nFile: " + InFolder(c.dropped) + "\n"));
  EXPECT_THAT(run.dialogs[0].text, HasSubstr("\nReason: " + std::string(c.reason)));
  EXPECT_THAT(run.dialogs[0].text, HasSubstr(c.kept));
  EXPECT_EQ(Bytes(Folder() / c.dropped), bytes) << "the original was changed";
  EXPECT_FALSE(fs::exists(fs::path(Folder() / c.dropped).replace_extension(".mp3")));
  EXPECT_EQ(InDriveC(), before) << "a work file is left in C:\\";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LosslessFails,
    testing::Values(
        FailCase{"WrongMd5Signature", "take.flac", "tone.flac", Md5Changed, "", false, kConvertStep,
                 "It is damaged or incomplete. The decoder said: ERROR, MD5 signature mismatch",
                 kOriginalKept},
        // Which of the decoder's states flipped bytes meet depends on where
        // they fall in a frame: lost sync, or a stream it cannot parse.
        FailCase{"AudioBytesFlipped", "take.flac", "tone.flac", AudioBytesFlipped, "", false,
                 kConvertStep,
                 "It is damaged or incomplete. The decoder said: ERROR while decoding data "
                 "(FLAC__STREAM_DECODER_ERROR_STATUS_",
                 kOriginalKept},
        FailCase{"CutInHalf", "take.flac", "tone.flac", CutInHalf, "", false, kConvertStep,
                 "It is damaged or incomplete. The decoder said: ERROR", kOriginalKept},
        FailCase{"TextUnderAFlacName", "take.flac", "tone.flac", NotAFlac, "", false, kConvertStep,
                 "It is damaged or incomplete. The decoder said: ERROR while decoding metadata",
                 kOriginalKept},
        // Kept before the decoder runs, which would fail with only
        // "FLAC__STREAM_DECODER_SEARCH_FOR_METADATA".
        FailCase{"FlacBehindTwoId3v2Tags", "take.flac", "tone.flac", TwoTagsInFront, "", false,
                 kConvertStep, "More than one ID3v2 tag lies in front of its audio",
                 "Nothing was changed."},
        FailCase{"FlacBehindATagWithAFooter", "take.flac", "tone.flac", ATagWithAFooterInFront, "",
                 false, kConvertStep, "The ID3v2 tag in front of its audio ends in a footer",
                 "Nothing was changed."},
        FailCase{"SixChannelsThatTheEncoderRefuses", "take.flac", "six.flac", AsItIs, "", false,
                 kConvertStep, "The encoder said: Unsupported number of channels: 6",
                 kOriginalKept},
        // A killed decoder, like a killed encoder, can end with exit code 0:
        // the WAV it left is not taken for the FLAC's audio.
        FailCase{"DecoderEndedWithExitCode0", "take.flac", "long.flac", AsItIs,
                 "--decoder --kill-encoder-after 500", true, kConvertStep,
                 "What the decoder made of it is not complete.", kOriginalKept},
        FailCase{"AiffCCompressedAsALaw", "take.aifc", "tone-alaw.aifc", AsItIs, "", false,
                 kConvertStep, "Its audio is compressed as \"alaw\"", "Nothing was changed."},
        // GSM 6.10 from sox: FFmpeg's decoder stops at its padding byte.
        FailCase{"WavOfGsm", "take.wav", "gsm.wav", AsItIs, "", false, kConvertStep,
                 "Its audio is compressed as GSM 6.10:", "Nothing was changed."},
        FailCase{"WavOfNoSamples", "take.wav", "tone.wav", NoSamples, "", false, kConvertStep,
                 "It holds no audio", "Nothing was changed."}),
    [](const testing::TestParamInfo<FailCase> &info) { return info.param.name; });

// The WAVs that LAME does not read, and FFmpeg's decoder does, converted
// through it: to their length, with the tone in them. LAME alone would make
// a silent MP3 of a tenth of a second's 64-bit WAV, say "Only 8, 16, 24 and
// 32 bit input files supported" and end with exit code 0.
struct DecodedWavCase {
  const char *name;
  const char *fixture;
  double seconds;
};
void PrintTo(const DecodedWavCase &c, std::ostream *os) {
  *os << c.name;
}

class LosslessWavDecodedFirst : public Lossless,
                                public testing::WithParamInterface<DecodedWavCase> {};

TEST_P(LosslessWavDecodedFirst, ToAnMp3OfItsLengthWithTheToneInIt) {
  const DecodedWavCase &c = GetParam();
  const fs::path original = Put("take.wav", c.fixture);
  const std::set<std::string> before = InDriveC();

  const ProgramRun run = RunDropConvert(Quoted(InFolder("take.wav")), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  const fs::path mp3 = Folder() / "take.mp3";
  ExpectAnMp3AsLongAs(mp3, Fixtures() / c.fixture, c.seconds);
  // The tone is in it: a sine of full scale decodes to an RMS of about 0.5
  // here (0.7 less LAME's lowpass and the edges), silence to 0.
  const fs::path decoded = mp3.string() + ".decoded.wav";
  const std::string stat =
      Output("mpg123 -q -w " + ShellQuoted(decoded.string()) + " " + ShellQuoted(mp3.string()) +
             " && sox " + ShellQuoted(decoded.string()) +
             " -n stat 2>&1 | sed -n 's/^RMS     amplitude: *//p'");
  fs::remove(decoded);
  EXPECT_GT(Number(stat), 0.3) << stat;
  ExpectInTheRecycleBin(original, Fixtures() / c.fixture);
  EXPECT_EQ(InDriveC(), before) << "a work file is left in C:\\";
}

INSTANTIATE_TEST_SUITE_P(
    Forms, LosslessWavDecodedFirst,
    testing::Values(DecodedWavCase{"Of64BitFloatsUnderATenthOfASecond", "float64-short.wav", 0.09},
                    DecodedWavCase{"Of64BitFloats", "float64.wav", kToneSeconds},
                    DecodedWavCase{"ExtensibleOf64BitFloats", "float64-extensible.wav",
                                   kToneSeconds},
                    DecodedWavCase{"OfALaw", "alaw.wav", kToneSeconds},
                    DecodedWavCase{"OfMuLaw", "ulaw.wav", kToneSeconds},
                    DecodedWavCase{"OfImaAdpcm", "ima-adpcm.wav", kToneSeconds}),
    [](const testing::TestParamInfo<DecodedWavCase> &info) { return info.param.name; });

// A read-only original converts as any other, with nothing left in C:\:
// FLAC's decoder gives its work WAV no attribute of the FLAC's.
class LosslessReadOnly : public Lossless, public testing::WithParamInterface<const char *> {};

TEST_P(LosslessReadOnly, ConvertsWithNothingLeftInDriveC) {
  const fs::path fixture = GetParam();
  const std::string dropped = "locked" + fixture.extension().string();
  const fs::path original = Put(dropped, GetParam());
  fs::permissions(original,
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const std::set<std::string> before = InDriveC();

  const ProgramRun run = RunDropConvert(Quoted(InFolder(dropped)), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  const bool decoded = fixture.extension() == ".mp3";
  const fs::path result = fs::path(original).replace_extension(decoded ? ".wav" : ".mp3");
  if (decoded)
    ExpectWavOfTone(result);
  else
    ExpectAnMp3AsLongAs(result, Fixtures() / fixture, kToneSeconds);
  ExpectInTheRecycleBin(original, Fixtures() / fixture);
  EXPECT_EQ(InDriveC(), before) << "a work file is left in C:\\";
}

INSTANTIATE_TEST_SUITE_P(Kinds, LosslessReadOnly,
                         testing::Values("tone.flac", "tone.wav", "tone.mp3"));

// A FLAC written to a pipe counts neither its samples nor its audio's MD5
// signature: it is converted, and its MP3 checked against what it decodes
// to, but it is kept beside its MP3, since nothing shows it whole: the
// cross-built flac.exe decodes such a FLAC cut within a frame up to its last
// whole frame, says only "WARNING, cannot check MD5 signature since it was
// unset in the STREAMINFO" and ends with exit code 0.
class LosslessUnsigned : public Lossless, public testing::WithParamInterface<bool> {};

TEST_P(LosslessUnsigned, FlacIsConvertedAndKeptBesideItsMp3WhetherWholeOrCut) {
  const bool cutInHalf = GetParam();
  const std::string piped = Bytes(Fixtures() / "piped.flac");
  const std::string flac = cutInHalf ? piped.substr(0, piped.size() / 2) : piped;
  Write(Folder() / "take.flac", flac);
  const std::set<std::string> before = InDriveC();

  const ProgramRun run = RunDropConvert(Quoted(InFolder("take.flac")), OverwriteAnswer::No);

  ASSERT_NO_FATAL_FAILURE(
      ExpectOneErrorBox(run, "DropConvert could not check the converted file."));
  EXPECT_THAT(run.dialogs[0].text,
              HasSubstr("Reason: It counts neither its samples nor the signature of its audio"));
  EXPECT_EQ(Bytes(Folder() / "take.flac"), flac) << "the original was changed";
  if (!cutInHalf) {
    ExpectAnMp3AsLongAs(Folder() / "take.mp3", Fixtures() / "piped.flac", kToneSeconds);
    EXPECT_TRUE(SameAudio(Folder() / "take.mp3", Fixtures() / "tone.mp3"));
  }
  EXPECT_TRUE(fs::exists(Folder() / "take.mp3"));
  EXPECT_EQ(InDriveC(), before) << "a work file is left in C:\\";
}

INSTANTIATE_TEST_SUITE_P(Pipes, LosslessUnsigned, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &info) {
                           return info.param ? "CutWithinAFrame" : "Whole";
                         });

// ---- Names the encoder cannot be given -----------------------------------

class LosslessNames : public Lossless {
protected:
  // e2e_曲 with `extension`, a name the ANSI code page here (1252) cannot
  // hold, converts as a WAV of such a name does: the encoder reads it
  // through a stand-in in C:\, which goes with the work files.
  void ExpectANameWithoutAnsiFormToConvert(const std::string &extension, const char *fixture) {
    const fs::path original = Put("e2e_\xe6\x9b\xb2" + extension, fixture);
    const std::set<std::string> before = InDriveC();

    const ProgramRun run =
        RunDropConvert(Quoted(InFolder("e2e_\\u{66F2}" + extension)), OverwriteAnswer::No);

    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.dialogs.empty()) << run.output;
    EXPECT_TRUE(SameAudio(Folder() / "e2e_\xe6\x9b\xb2.mp3", Fixtures() / "tone.mp3"));
    ExpectInTheRecycleBin(original, Fixtures() / fixture);
    EXPECT_EQ(InDriveC(), before) << "a work file or stand-in is left in C:\\";
  }
};

TEST_F(LosslessNames, AnAiffWhoseNameHasNoAnsiFormConverts) {
  ExpectANameWithoutAnsiFormToConvert(".aiff", "tone.aiff");
}

// Its work WAV, which the encoder reads, is named as a stand-in is: LAME's
// front end would turn a short name of C:\e2e_曲.wav back into "e2e_?.wav".
TEST_F(LosslessNames, AFlacWhoseNameHasNoAnsiFormConverts) {
  ExpectANameWithoutAnsiFormToConvert(".flac", "tone.flac");
}

// ---- Folders and drops handed over ----------------------------------------

TEST_F(Lossless, AFolderOfEveryKindConvertsEveryFileAndPassesOverASpeex) {
  const std::vector<std::pair<std::string, const char *>> encoded = {
      {"b.wav", "tone.wav"},
      {"c.flac", "tone.flac"},
      {"d.aif", "tone.aiff"},
      {"e.aiff", "tone.aiff"},
      {"f.aifc", "tone-sowt.aifc"},
      {"CD 2\\g.flac", "tone.flac"},
      {"CD 2\\h.aifc", "tone-none.aifc"}};
  const fs::path album = Folder() / "Album";
  const fs::path mp3 = Put("Album/a.mp3", "tone.mp3");
  std::vector<fs::path> originals;
  for (const auto &[name, fixture] : encoded) {
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    originals.push_back(Put("Album/" + path, fixture));
  }
  // A Speex (.spx) is not taken, whatever it holds.
  const fs::path ogg = PutTone(album / "i.spx", "tone.flac");
  const std::set<std::string> before = InDriveC();

  const ProgramRun run = RunDropConvert(Quoted(InFolder("Album")), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  ExpectWavOfTone(album / "a.wav");
  ExpectInTheRecycleBin(mp3, Fixtures() / "tone.mp3");
  for (std::size_t i = 0; i < originals.size(); ++i) {
    EXPECT_TRUE(
        SameAudio(fs::path(originals[i]).replace_extension(".mp3"), Fixtures() / "tone.mp3"))
        << originals[i];
    ExpectInTheRecycleBin(originals[i], Fixtures() / encoded[i].second);
  }
  EXPECT_TRUE(SameBytes(ogg, Fixtures() / "tone.flac"));
  EXPECT_FALSE(fs::exists(album / "i.mp3"));
  EXPECT_EQ(InDriveC(), before) << "a work file is left in C:\\";
}

TEST_F(Lossless, AFlacHandedOverToARunningRunKeepsItsDropsQuality) {
  std::string first = "/mp3:320";
  std::vector<fs::path> firsts;
  for (int i = 1; i <= 2; ++i) {
    const std::string name = "e2e_lhand" + std::to_string(i) + ".wav";
    firsts.push_back(Put(name, "long.wav"));
    first += " " + InFolder(name);
  }
  const fs::path flac = Put("Later/take.flac", "tone.flac");

  std::future<ProgramRun> running =
      std::async(std::launch::async, [&] { return RunDropConvert(first, OverwriteAnswer::No); });
  // Once the first run's encoders are at work.
  for (int i = 0; i < 300 && EncoderProcesses("e2e_lhand").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const ProgramRun later =
      RunDropConvert("/mp3:V2 " + Quoted(InFolder("Later\\take.flac")), OverwriteAnswer::No);
  const bool firstStillRunning = !EncoderProcesses("e2e_lhand").empty();
  const ProgramRun run = running.get();

  ASSERT_TRUE(firstStillRunning) << "the later start came after the run: " << run.output;
  EXPECT_EQ(later.exitCode, 0) << later.output;
  EXPECT_TRUE(later.dialogs.empty()) << "the later start showed something: " << later.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  EXPECT_THAT(run.output, HasSubstr("of 3 files done"));
  EXPECT_TRUE(SameAudio(Folder() / "Later" / "take.mp3", Fixtures() / "tone-v2.mp3"));
  ExpectInTheRecycleBin(flac, Fixtures() / "tone.flac");
  for (const fs::path &original : firsts) {
    const Mp3Info mp3 = ReadMp3(fs::path(original).replace_extension(".mp3").string());
    EXPECT_TRUE(mp3.valid) << original;
    EXPECT_EQ(mp3.lameTag, "Info") << original;
    EXPECT_EQ(mp3.minKbps, 320) << original;
    EXPECT_EQ(mp3.maxKbps, 320) << original;
  }
}

// ---- Work files gone, cancelled and ended runs included -------------------

struct CancelCase {
  const char *name;
  int files;            // FLACs of a minute
  const char *cancelAt; // the bar's percent: a FLAC's decoding is its first tenth
  bool decoderSlow;     // slowed down, so that the window shows while it decodes
};
void PrintTo(const CancelCase &c, std::ostream *os) {
  *os << c.name;
}

class LosslessCancel : public Lossless, public testing::WithParamInterface<CancelCase> {};

TEST_P(LosslessCancel, LeavesNoWorkFileAndEveryOriginalNotConvertedAsItWas) {
  const CancelCase &c = GetParam();
  std::string items;
  std::vector<fs::path> originals;
  for (int i = 1; i <= c.files; ++i) {
    const std::string name = "e2e_lcancel" + std::to_string(i) + ".flac";
    originals.push_back(Put(name, "long.flac"));
    items += " " + InFolder(name);
  }
  const std::set<std::string> before = InDriveC();

  ProgramsSeen seen("e2e_lcancel");
  ProgramRun run;
  {
    const std::unique_ptr<SlowDecoder> slow =
        c.decoderSlow ? std::make_unique<SlowDecoder>("e2e_lcancel1", DriveC() / "e2e_lcancel1.wav")
                      : nullptr;
    if (slow && !slow->possible())
      GTEST_SKIP() << kCannotSlowDown;
    run = RunDropConvert(items.substr(1), OverwriteAnswer::No,
                         std::string("--cancel-at ") + c.cancelAt);
    EXPECT_TRUE(!slow || slow->slowed()) << "the decoder ended before it was slowed";
  }
  seen.Stop();

  EXPECT_THAT(run.output, HasSubstr("[cancel] pressed"));
  ASSERT_NO_FATAL_FAILURE(ExpectOneErrorBox(run, "The conversion was cancelled."));
  EXPECT_GE(seen.decoders(), 1u);
  if (!c.decoderSlow) {
    EXPECT_GE(seen.encoders(), 1u);
  }
  std::size_t left = 0;
  for (const fs::path &original : originals) {
    const fs::path mp3 = fs::path(original).replace_extension(".mp3");
    if (fs::exists(original)) {
      ++left;
      EXPECT_TRUE(SameBytes(original, Fixtures() / "long.flac")) << original;
      EXPECT_FALSE(fs::exists(mp3)) << "a partial result beside " << original;
    } else {
      EXPECT_TRUE(SameAudio(mp3, Fixtures() / "long.mp3")) << original;
    }
  }
  EXPECT_GE(left, 1u);
  EXPECT_EQ(InDriveC(), before) << "a work file is left in C:\\";
  // On a busy machine the decoder may be done before it is slowed down and
  // the window shows: everything above still held, but not while decoding.
  if (c.decoderSlow && seen.encoders() != 0)
    GTEST_SKIP() << "cancelled after its decoding, not during it: " << run.output;
}

INSTANTIATE_TEST_SUITE_P(Moments, LosslessCancel,
                         testing::Values(CancelCase{"WhileEncoding", 4, "40", false},
                                         CancelCase{"WhileDecoding", 1, "0", true}),
                         [](const testing::TestParamInfo<CancelCase> &info) {
                           return info.param.name;
                         });

class LosslessEndedRun : public Lossless {
protected:
  // Two FLACs of a minute whose names mark this test's encoders and decoders.
  void SetUp() override {
    Lossless::SetUp();
    marked_ = std::make_unique<MarkedFiles>("e2e_l");
    marker_ = marked_->marker();
    for (const std::string &name : marked_->Names(2, ".flac")) {
      names_.push_back(name);
      Put(name, "long.flac");
      items_ += (items_.empty() ? "" : " ") + InFolder(name);
    }
    before_ = InDriveC();
  }

  std::vector<std::string> LeftInDriveC() const { return marked_->LeftIn(DriveC()); }

  void ExpectTheProgramsToEndWithIt() const {
    EXPECT_TRUE(marked_->ProgramsGoneWithin(2)) << "a decoder or an encoder outlived the program";
  }

  // The ended run left its work files in C:\; its decoders and encoders
  // ended with it. The same drop again removes them, and converts both;
  // they are made read-only first where `readOnly` says.
  void ExpectTheNextDropToConvertBoth(bool readOnly = false) {
    ExpectTheProgramsToEndWithIt();
    const std::vector<std::string> work = {marker_ + "1.mp3", marker_ + "1.wav", marker_ + "2.mp3",
                                           marker_ + "2.wav"};
    EXPECT_EQ(LeftInDriveC(), work) << "the ended run's work files, for the next run to remove";
    for (const std::string &name : readOnly ? work : std::vector<std::string>{})
      fs::permissions(DriveC() / name,
                      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
    for (const std::string &name : names_)
      EXPECT_TRUE(SameBytes(Folder() / name, Fixtures() / "long.flac")) << name;

    const ProgramRun again = RunDropConvert(items_, OverwriteAnswer::No);

    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_TRUE(again.dialogs.empty()) << again.output;
    for (const std::string &name : names_)
      EXPECT_TRUE(SameAudio((Folder() / name).replace_extension(".mp3"), Fixtures() / "long.mp3"))
          << name;
    EXPECT_EQ(InDriveC(), before_) << "a work file or a run's record is left";
  }

  std::unique_ptr<MarkedFiles> marked_;
  std::string marker_, items_;
  std::vector<std::string> names_;
  std::set<std::string> before_;
};

TEST_F(LosslessEndedRun, EndedAsTaskManagerEndsItWhileDecoding) {
  ProgramsSeen seen(marker_);
  ProgramRun run;
  {
    // Slowed down, the decoders would outlive the program by half a minute.
    const SlowDecoder slow(marker_, DriveC() / (marker_ + "1.wav"));
    if (!slow.possible())
      GTEST_SKIP() << kCannotSlowDown;
    run = RunDropConvert(items_, OverwriteAnswer::No, "--decoder --end-program-after 300");
    EXPECT_TRUE(slow.slowed()) << "the decoder ended before it was slowed";
    ExpectTheProgramsToEndWithIt();
  }
  seen.Stop();

  EXPECT_THAT(run.output, HasSubstr("[end] the program was ended"));
  EXPECT_EQ(seen.encoders(), 0u) << "ended after the decoding: " << run.output;
  ExpectTheNextDropToConvertBoth();
}

class LosslessEndedRunKilled : public LosslessEndedRun, public testing::WithParamInterface<bool> {};

// Its work files read-only too, as an older version's decoder left a
// read-only FLAC's work WAV: the next drop removes them all the same.
TEST_P(LosslessEndedRunKilled, ByASignalWhileEncoding) {
  ProgramRun run;
  bool killed = false;
  {
    const Killer killer(Killer::TheProgram, marker_, 2, 1000);
    run = RunDropConvert(items_, OverwriteAnswer::No);
    killed = killer.killed();
  }

  ASSERT_TRUE(killed) << run.output;
  ExpectTheNextDropToConvertBoth(GetParam());
}

INSTANTIATE_TEST_SUITE_P(WorkFiles, LosslessEndedRunKilled, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &info) {
                           return info.param ? "ReadOnly" : "AsMade";
                         });

} // namespace
