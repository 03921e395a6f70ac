#include "conversion/Conversions.h"

#include "conversion/RunFailure.h"
#include "kinds/SourceKinds.h"
#include "text/AsciiCase.h"
#include "text/FailureTexts.h"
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

std::string KindOf(const std::string &sourcePath) {
  const std::string lastThree = KindByLastThreeCharacters(sourcePath);
  for (const SourceKind &kind : SourceKinds())
    if (kind.byLastThreeCharacters && lastThree == kind.name)
      return lastThree;
  if (const SourceKind *kind = SourceKindByExtension(ExtensionOf(sourcePath)))
    return kind->name;
  return lastThree;
}

std::optional<Conversion> ConversionFor(const std::string &sourceKind, const Mp3Quality &quality) {
  const SourceKind *kind = SourceKindNamed(sourceKind);
  if (kind == nullptr)
    return std::nullopt;
  // What becomes a WAV is decoded by the encoder; the rest are encoded.
  const bool decoded = std::string(kind->resultExtension) == ".wav";
  return Conversion{kind->name,
                    decoded ? kDecodeOptions : quality.options,
                    kind->resultExtension,
                    quality,
                    kind->decoding != Decoding::ByTheEncoder,
                    kind->decoding == Decoding::ByTheGeneralDecoder ? ProgramKind::GeneralDecoder
                                                                    : ProgramKind::FlacDecoder};
}

std::string KindsConverted() {
  return ExtensionsListed("and");
}

std::string KindsConvertedOr() {
  return ExtensionsListed("or");
}

std::string DecoderCommandLine(const ProgramPlace &decoder, const std::string &decodedName,
                               const std::string &sourceName) {
  return decoder.CommandName() + " -d -s -f --no-preserve-modtime -o " + Quoted(decodedName) + " " +
         Quoted(sourceName);
}

std::string GeneralDecoderCommandLine(const ProgramPlace &decoder, const std::string &sourceName,
                                      const std::string &decodedName, const std::string &samples) {
  return decoder.CommandName() + " -nostdin -hide_banner -v error -xerror -i " +
         Quoted(sourceName) + " -map 0:a:0 -vn -map_metadata -1 -c:a " + samples + " -f wav -y " +
         Quoted(decodedName);
}

std::string WorkWavSamplesFor(const OriginalLength &original) {
  if (original.lossy || original.floatingPoint)
    return "pcm_f32le";
  return original.bitsPerSample > 24   ? "pcm_s32le"
         : original.bitsPerSample > 16 ? "pcm_s24le"
                                       : "pcm_s16le";
}

std::string DecodedFileFor(const std::string &baseName) {
  return kWorkFolder + baseName + ".wav";
}

std::string EncoderCommandLine(const ProgramPlace &encoder, const Conversion &conversion,
                               const std::string &sourceName, const std::string &workName) {
  return encoder.CommandName() + " " + conversion.options + " " + Quoted(sourceName) + " " +
         Quoted(workName);
}

std::string WorkFileFor(const Conversion &conversion, const std::string &baseName) {
  return kWorkFolder + baseName + conversion.outputExtension;
}

std::string GetBaseName(const std::string &sourcePath) {
  const std::optional<std::string> baseName = BaseNameOf(sourcePath);
  if (!baseName)
    throw RunFailure("name the converted file", sourcePath, kNoExtensionReason, kNothingChanged);
  return *baseName;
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
