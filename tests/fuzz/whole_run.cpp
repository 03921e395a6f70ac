// A whole run on the unit tests' fake system: a dropped file of any bytes,
// and an encoder (and for a FLAC, a decoder) that writes any bytes. Whatever
// they are, the original is where it was, untouched, or in the Recycle Bin
// only with its converted file in its place, whole by the check's own
// readers; the run leaves no work file and no record behind it; and what it
// says is valid UTF-8.
#include "FakeSystem.h"
#include "FuzzChecks.h"
#include "audio/AudioCheck.h"
#include "kinds/SourceKinds.h"
#include "run/Program.h"
#include "text/BoxesAndExitCodes.h"
#include "text/Unicode.h"

namespace {
struct Kind {
  const char *kind, *original, *converted;
};
const Kind kKinds[] = {{"mp3", "C:\\Music\\song.mp3", "C:\\Music\\song.wav"},
                       {"wav", "C:\\Music\\song.wav", "C:\\Music\\song.mp3"},
                       {"flac", "C:\\Music\\song.flac", "C:\\Music\\song.mp3"},
                       {"aiff", "C:\\Music\\song.aiff", "C:\\Music\\song.mp3"}};

// Files directly in C:\, where the work files and stand-ins are made.
std::vector<std::string> InTheWorkFolder() {
  std::vector<std::string> files;
  for (const auto &[key, file] : fake::Get().files)
    if (key.rfind("c:\\", 0) == 0 && key.find('\\', 3) == std::string::npos)
      files.push_back(key);
  return files;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz::Parts parts(fuzz::Bytes(data, size));
  const unsigned char choice = parts.Byte();
  const Kind &kind = kKinds[choice % 4];
  const bool variable = (choice & 4) != 0;
  const std::string original = parts.Sized(), output = parts.Sized(), decoded = parts.Rest();

  fake::Reset();
  fake::PutDecoder();
  fake::PutFile(kind.original, original);
  fake::Get().encoderOutput = output;
  fake::Get().decoderOutput = decoded;
  const std::string argument = std::string(variable ? "/mp3:V2 " : "") + kind.original;
  fake::Get().commandLine = u"DropConvert.exe " + *Utf16FromUtf8(argument);
  const int exitCode = RunProgram();

  FUZZ_CHECK(exitCode == ExitConverted || exitCode == ExitFailed || exitCode == ExitNotStarted,
             std::to_string(exitCode));
  for (const fake::MessageBoxShown &box : fake::Get().boxes) {
    fuzz::CheckText(box.text, "a box");
    fuzz::CheckText(box.title, "a box's title");
  }
  const auto recycled = fake::Get().recycleBin.find(fake::Resolve(kind.original));
  const bool inTheBin = recycled != fake::Get().recycleBin.end();
  if (inTheBin) {
    FUZZ_CHECK(recycled->second == original, "the original in the Recycle Bin is not the original");
    FUZZ_CHECK(!fake::Exists(kind.original), "the original is in the Recycle Bin and in place");
    FUZZ_CHECK(fake::Exists(kind.converted), "the original went, and no converted file is there");
    ByteSource source = ByteSource::OfText(original);
    const OriginalLength length = ReadOriginalLength(kind.kind, source);
    ByteSource converted = ByteSource::OfText(fake::Contents(kind.converted));
    const AudioCheck check = CheckConvertedAudio(kind.kind, length, converted);
    FUZZ_CHECK(check.verdict == AudioVerdict::Whole,
               "the original went, and its converted file is not whole: " + check.reason);
  } else {
    FUZZ_CHECK(fake::Exists(kind.original) && fake::Contents(kind.original) == original,
               "the original is neither in place, untouched, nor in the Recycle Bin");
  }
  FUZZ_CHECK((exitCode == ExitConverted) == inTheBin,
             "exit code " + std::to_string(exitCode) + (inTheBin ? ", the original went" : ""));
  const std::vector<std::string> left = InTheWorkFolder();
  FUZZ_CHECK(left.empty(), "left in the work folder: " + (left.empty() ? "" : left[0]));
  FUZZ_CHECK(fake::RecordNames().empty(), "a record of the run is left");
  return 0;
}
