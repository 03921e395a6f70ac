#include "conversion/Conversions.h"

#include "text/AsciiCase.h"
#include "text/PathParts.h"

namespace {
// Decoding takes LAME's options for the 96 kbit/s it has always been given;
// they change nothing of the WAV it writes.
const char kDecodeOptions[] = "--decode -h -b 96 -S";

std::string Quoted(const std::string &text) {
  return '"' + text + '"';
}
} // namespace

std::string KindByLastThreeCharacters(const std::string &sourcePath) {
  return AsciiLower(sourcePath.size() > 3 ? sourcePath.substr(sourcePath.size() - 3) : sourcePath);
}

std::optional<Conversion> ConversionFor(const std::string &sourceKind, const Mp3Quality &quality) {
  if (sourceKind == "mp3")
    return Conversion{"mp3", kDecodeOptions, ".wav", quality};
  if (sourceKind == "wav")
    return Conversion{"wav", quality.options, ".mp3", quality};
  return std::nullopt;
}

std::string EncoderCommandLine(const EncoderPlace &encoder, const Conversion &conversion,
                               const std::string &sourceName, const std::string &workName) {
  return encoder.CommandName() + " " + conversion.options + " " + Quoted(sourceName) + " " +
         Quoted(workName);
}

std::string WorkFileFor(const Conversion &conversion, const std::string &baseName) {
  return kWorkFolder + baseName + conversion.outputExtension;
}

std::string TargetFileFor(const Conversion &conversion, const std::string &sourcePath,
                          const std::string &baseName) {
  return GetFolder(sourcePath) + baseName + conversion.outputExtension;
}

std::string NumberedName(const std::string &path, int n) {
  const std::size_t slash = path.rfind('\\');
  const std::size_t dot = path.rfind('.');
  const std::size_t at =
      dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path.size() : dot;
  return path.substr(0, at) + " (" + std::to_string(n) + ")" + path.substr(at);
}
