// The freedesktop launcher, installed into a data folder of the test's own
// and started as a desktop starts it (gio launch), on two files.
#include "EndToEnd.h"

#include <chrono>
#include <thread>

namespace {

class Launcher : public EndToEnd {
protected:
  void SetUp() override {
    EndToEnd::SetUp();
    data_ = fs::path(Required("DROPCONVERT_E2E_DIR")) / "launcher-xdg";
    fs::remove_all(data_);
    fs::create_directories(data_);
    files_ = fs::path(Required("DROPCONVERT_E2E_DIR")) / "launcher files";
    fs::remove_all(files_);
  }

  std::string WithData(const std::string &command) const {
    return "XDG_DATA_HOME='" + data_.string() + "' " + command;
  }
  static std::string Script(const char *name) {
    return "'" + (fs::path(Required("DROPCONVERT_CONVERT")).parent_path() / name).string() + "'";
  }
  fs::path Entry() const { return data_ / "applications" / "dropconvert.desktop"; }

  // What a command prints, with the launcher's data folder.
  std::string Said(const std::string &command) const {
    const fs::path out = data_ / "said.txt";
    EXPECT_EQ(Shell(WithData(command) + " >" + ShellQuoted(out.string()) + " 2>/dev/null"), 0)
        << command;
    const std::string said = Bytes(out);
    fs::remove(out);
    return said;
  }
  // The Exec line of the installed entry's action `name`.
  std::string ActionLine(const std::string &name) const {
    const std::string entry = Bytes(Entry());
    const std::size_t action = entry.find("[Desktop Action " + name + "]");
    if (action == std::string::npos)
      return "";
    const std::size_t exec = entry.find("\nExec=", action);
    if (exec == std::string::npos)
      return "";
    return entry.substr(exec + 1, entry.find('\n', exec + 1) - exec - 1);
  }
  // Launches `line` as a desktop runs an action, on `file`.
  void LaunchAction(const std::string &line, const fs::path &file) const {
    const fs::path launched = data_ / "action.desktop";
    Write(launched, "[Desktop Entry]\nType=Application\nName=DropConvert action\n" + line + "\n");
    ASSERT_EQ(Shell(WithData("gio launch '" + launched.string() + "' '" + file.string() +
                             "' >/dev/null 2>&1")),
              0);
  }

  fs::path data_, files_;
};

TEST_F(Launcher, InstalledAndStartedOnTwoFilesItConvertsBoth) {
  ASSERT_EQ(Shell(WithData(Script("install-launcher")) + " >/dev/null"), 0);
  ASSERT_TRUE(fs::exists(Entry()));
  EXPECT_EQ(Shell("desktop-file-validate '" + Entry().string() + "'"), 0);
  EXPECT_THAT(Bytes(Entry()), testing::HasSubstr("/scripts/convert\" %F\n"));
  EXPECT_THAT(Bytes(Entry()), testing::HasSubstr("MimeType=audio/mpeg;audio/x-wav;"));
  const fs::path wav = PutTone(files_ / "e2e_launched.wav", "tone.wav");
  const fs::path mp3 = PutTone(files_ / "e2e launched 2.mp3", "tone.mp3");

  ASSERT_EQ(Shell(WithData("gio launch '" + Entry().string() + "' '" + wav.string() + "' '" +
                           mp3.string() + "' >/dev/null 2>&1")),
            0);

  bool converted = false;
  for (int i = 0; i < 1200 && !converted; ++i) {
    converted = !fs::exists(wav) && !fs::exists(mp3) && fs::exists(files_ / "e2e_launched.mp3") &&
                fs::exists(files_ / "e2e launched 2.wav");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(converted);
  ExpectMp3OfTone(files_ / "e2e_launched.mp3");
  ExpectWavOfTone(files_ / "e2e launched 2.wav");
  EXPECT_TRUE(SameBytes(data_ / "Trash" / "files" / "e2e_launched.wav", Fixtures() / "tone.wav"));

  EXPECT_EQ(Shell(WithData(Script("install-launcher")) + " --remove >/dev/null"), 0);
  EXPECT_FALSE(fs::exists(Entry()));
}

// A file manager offers the launcher for a file by the type the desktop's
// MIME database gives it, by its name and its bytes: every kind the program
// converts, but not a Sun audio file. A Speex in Ogg is offered as an
// audio/ogg, the type of every Ogg audio, and kept by the program with its
// reason.
TEST_F(Launcher, IsOfferedForEveryKindTheProgramConvertsButNotASunAudioFile) {
  ASSERT_EQ(Shell(WithData(Script("install-launcher")) + " >/dev/null"), 0);
  EXPECT_THAT(Bytes(Entry()),
              testing::HasSubstr("audio/flac;audio/x-flac;audio/aiff;audio/x-aiff;audio/x-aifc;"));
  const fs::path wav = PutTone(files_ / "tone.wav", "tone.wav");
  PutTone(files_ / "tone.mp3", "tone.mp3");
  const std::string from = ShellQuoted(wav.string());
  for (const char *made : {"tone.flac", "tone.aif", "tone.aiff", "tone.aifc", "tone.au"})
    ASSERT_EQ(Shell("sox -q " + from + " " + ShellQuoted((files_ / made).string())), 0) << made;
  for (const char *made : {"-c:a flac tone.oga", "-c:a libvorbis tone.ogg",
                           "-c:a libopus tone.opus", "-ar 16000 -c:a libspeex tone.spx"}) {
    const std::string options(made);
    const std::size_t name = options.rfind(' ') + 1;
    ASSERT_EQ(Shell("ffmpeg -loglevel error -i " + from + " " + options.substr(0, name) +
                    ShellQuoted((files_ / options.substr(name)).string())),
              0)
        << made;
  }

  struct Offered {
    const char *file;
    bool offered;
  };
  for (const Offered &kind :
       {Offered{"tone.mp3", true}, Offered{"tone.wav", true}, Offered{"tone.flac", true},
        Offered{"tone.aif", true}, Offered{"tone.aiff", true}, Offered{"tone.aifc", true},
        Offered{"tone.oga", true}, Offered{"tone.ogg", true}, Offered{"tone.opus", true},
        Offered{"tone.spx", true}, Offered{"tone.au", false}}) {
    const std::string info =
        Said("gio info -a standard::content-type " + ShellQuoted((files_ / kind.file).string()));
    const std::size_t at = info.find("standard::content-type: ");
    ASSERT_NE(at, std::string::npos) << info;
    const std::string type = info.substr(at + 24, info.find('\n', at) - at - 24);
    const std::string apps = Said("gio mime " + ShellQuoted(type));
    EXPECT_EQ(apps.find("dropconvert.desktop") != std::string::npos, kind.offered)
        << kind.file << " is " << type << ":\n"
        << apps;
  }
}

// A desktop runs an action's own Exec line; GIO expands its %F with the files
// given. (gio launch itself starts only an entry's main Exec, so the action's
// line is launched as an entry of its own.)
TEST_F(Launcher, ItsActionsConvertAtTheirQualities) {
  ASSERT_EQ(Shell(WithData(Script("install-launcher")) + " >/dev/null"), 0);
  const std::string entry = Bytes(Entry());
  EXPECT_THAT(entry, testing::HasSubstr("Actions=mp3-v2;mp3-320;mp3-v2-keep;\n"));
  const std::string line = ActionLine("mp3-v2");
  EXPECT_THAT(line, testing::HasSubstr("/scripts/convert\" --mp3 V2 %F"));
  const fs::path wav = PutTone(files_ / "e2e_v2.wav", "tone.wav");

  ASSERT_NO_FATAL_FAILURE(LaunchAction(line, wav));

  const fs::path mp3 = files_ / "e2e_v2.mp3";
  for (int i = 0; i < 1200 && (fs::exists(wav) || !fs::exists(mp3)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Once the trash has it, the program has placed the MP3.
  for (int i = 0; i < 100 && !fs::exists(data_ / "Trash" / "files" / "e2e_v2.wav"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_FALSE(fs::exists(wav));
  EXPECT_EQ(ReadMp3(mp3.string()).lameTag, "Xing");
}

TEST_F(Launcher, ItsKeepActionConvertsAtV2AndKeepsTheOriginal) {
  ASSERT_EQ(Shell(WithData(Script("install-launcher")) + " >/dev/null"), 0);
  const std::string line = ActionLine("mp3-v2-keep");
  EXPECT_THAT(line, testing::HasSubstr("/scripts/convert\" --mp3 V2 --keep %F"));
  const fs::path wav = PutTone(files_ / "e2e_keep.wav", "tone.wav");

  ASSERT_NO_FATAL_FAILURE(LaunchAction(line, wav));

  const fs::path mp3 = files_ / "e2e_keep.mp3";
  // Once the program has ended, it has placed the MP3.
  for (int i = 0; i < 1200 && !fs::exists(mp3); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (int i = 0; i < 300 && !ProgramProcesses().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(ProgramProcesses().empty());
  EXPECT_EQ(ReadMp3(mp3.string()).lameTag, "Xing");
  EXPECT_TRUE(SameBytes(wav, Fixtures() / "tone.wav"));
  EXPECT_FALSE(fs::exists(data_ / "Trash" / "files" / "e2e_keep.wav"));
}

} // namespace
