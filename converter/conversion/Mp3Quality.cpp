#include "conversion/Mp3Quality.h"

#include "text/AsciiCase.h"

namespace {
const unsigned kConstantRates[] = {96, 128, 160, 192, 256, 320};
const unsigned kMostKbps = 320;

Mp3Quality Constant(unsigned kbps) {
  const std::string rate = std::to_string(kbps);
  return {rate, "-h -b " + rate + " -S", false, kbps};
}

Mp3Quality Variable(int level) {
  const std::string n = std::to_string(level);
  return {"V" + n, "-h -V " + n + " -S", true, kMostKbps};
}
} // namespace

Mp3Quality DefaultMp3Quality() {
  return Constant(96);
}

std::optional<Mp3Quality> Mp3QualityNamed(const std::string &name) {
  for (unsigned kbps : kConstantRates)
    if (name == std::to_string(kbps))
      return Constant(kbps);
  const std::string lower = AsciiLower(name);
  if (lower.size() == 2 && lower[0] == 'v' && lower[1] >= '0' && lower[1] <= '9')
    return Variable(lower[1] - '0');
  return std::nullopt;
}

std::vector<std::string> Mp3QualityNames() {
  std::vector<std::string> names;
  for (unsigned kbps : kConstantRates)
    names.push_back(std::to_string(kbps));
  for (int level = 0; level <= 9; ++level)
    names.push_back("V" + std::to_string(level));
  return names;
}

std::string Mp3QualityText(const Mp3Quality &quality) {
  if (quality.variable)
    return "variable bit rate " + quality.name;
  return quality.name + " kbit/s";
}

unsigned MostKbpsAt(long sampleRate) {
  if (sampleRate <= 11025)
    return 64;
  if (sampleRate <= 24000)
    return 160;
  return kMostKbps;
}
