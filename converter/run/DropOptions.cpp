#include "run/DropOptions.h"

#include "text/AsciiCase.h"
#include "text/FailureTexts.h"

namespace {
const char kMp3Option[] = "/mp3:";

std::string WrongOption(const std::string &option, const std::string &why) {
  std::string known;
  for (const std::string &name : Mp3QualityNames())
    known += (known.empty() ? "" : ", ") + name;
  return "DropConvert " + why + ": " + option +
         "\r\n\r\nIt knows one option, before the files: /mp3:QUALITY, the quality of the MP3 "
         "files made of WAV files, with QUALITY one of " +
         known +
         ". A number is a constant bit rate in kbit/s (96 when no option is given); V0 to V9 "
         "are LAME's variable bit rates, V0 the highest.\r\n\r\n" +
         kNothingChanged;
}
} // namespace

DropOptions ReadDropOptions(const std::vector<std::string> &items) {
  DropOptions options;
  bool qualityGiven = false;
  std::size_t i = 0;
  for (; i < items.size() && !items[i].empty() && items[i][0] == '/'; ++i) {
    const std::string &option = items[i];
    const std::string prefix = AsciiLower(option.substr(0, sizeof kMp3Option - 1));
    if (prefix != kMp3Option) {
      options.wrong = WrongOption(option, "does not know the option");
      return options;
    }
    const std::optional<Mp3Quality> quality = Mp3QualityNamed(option.substr(sizeof kMp3Option - 1));
    if (!quality) {
      options.wrong = WrongOption(option, "does not know the MP3 quality");
      return options;
    }
    if (qualityGiven) {
      options.wrong = WrongOption(option, "was given the MP3 quality twice");
      return options;
    }
    options.quality = *quality;
    qualityGiven = true;
  }
  options.files.assign(items.begin() + static_cast<std::ptrdiff_t>(i), items.end());
  return options;
}
