// The one table of the kinds converted: the kind each extension is taken
// for, and everything outside the program that names the kinds held to it
// (scripts/convert, the Linux names helper, the launcher's MIME types).
#include "kinds/SourceKinds.h"
#include "Names.h"
#include "conversion/Conversions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

namespace {

std::string SourceFile(const std::string &name) {
  std::ifstream in(std::string(DROPCONVERT_SOURCE_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the first match of `pattern` in `text` captured.
std::string Captured(const std::string &text, const std::string &pattern) {
  std::smatch match;
  if (!std::regex_search(text, match, std::regex(pattern)))
    return "(none)";
  return match[1];
}

std::string AsciiUpper(std::string text) {
  for (char &c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TEST(SourceKinds, EachExtensionIsTakenForItsKindInAnyCaseAndConvertedAsItsRowSays) {
  for (const SourceKind &kind : SourceKinds()) {
    ASSERT_EQ(SourceKindNamed(kind.name), &kind);
    for (const std::string &extension : kind.extensions) {
      EXPECT_EQ(SourceKindByExtension(AsciiUpper(extension)), &kind) << extension;
      for (const std::string &path :
           {"C:\\x\\song" + extension, "C:\\x\\SONG" + AsciiUpper(extension)}) {
        EXPECT_EQ(KindOf(path), kind.name) << path;
        const std::optional<Conversion> conversion = ConversionFor(KindOf(path));
        ASSERT_TRUE(conversion) << path;
        EXPECT_EQ(conversion->outputExtension, kind.resultExtension) << path;
        EXPECT_EQ(conversion->decodedFirst, kind.decoding != Decoding::ByTheEncoder) << path;
      }
    }
  }
  EXPECT_EQ(SourceKindNamed("au"), nullptr);
  EXPECT_EQ(SourceKindByExtension(".spx"), nullptr);
  EXPECT_FALSE(ConversionFor(KindOf("C:\\x\\song.spx")));
}

TEST(SourceKinds, AreListedInTheirOrderForTheBoxes) {
  EXPECT_EQ(ExtensionsListed("and"),
            ".mp3, .wav, .flac, .aif, .aiff, .aifc, .m4a, .m4b, .mp4, .m4p, .aac, .ogg, .oga, "
            ".opus, .wma, .ape and .wv");
  EXPECT_EQ(KindsConvertedOr(), ".mp3, .wav, .flac, .aif, .aiff, .aifc, .m4a, .m4b, .mp4, .m4p, "
                                ".aac, .ogg, .oga, .opus, .wma, .ape or .wv");
}

TEST(SourceKinds, AreTheKindsOfTheLinuxCommandItsNamesHelperAndItsLauncher) {
  std::string extensions, mimeTypes;
  for (const SourceKind &kind : SourceKinds()) {
    for (const std::string &extension : kind.extensions) {
      extensions += (extensions.empty() ? "" : " ") + extension.substr(1);
      EXPECT_EQ(names::ConvertedExtension(extension), kind.resultExtension) << extension;
      EXPECT_EQ(names::ConvertedExtension(AsciiUpper(extension)), kind.resultExtension)
          << extension;
    }
    for (const std::string &type : kind.mimeTypes)
      mimeTypes += type + ";";
  }
  EXPECT_EQ(Captured(SourceFile("scripts/convert"), R"(\nkinds=\(([^)]*)\))"), extensions);
  EXPECT_EQ(Captured(SourceFile("scripts/install-launcher"), R"(\nMimeType=([^\n]*))"),
            mimeTypes + "inode/directory;");
  for (const char *other : {".spx", ".ogv", ".txt", ""})
    EXPECT_EQ(names::ConvertedExtension(other), "") << other;
}

} // namespace
