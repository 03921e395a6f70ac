/*
 * Runs one table of Windows paths through the four functions that take a path apart; the expected
 * folder keeps its closing backslash, so folder and file name joined give the path back.
 */
#include "text/PathParts.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
  const char *path;
  const char *folder;
  const char *fileName;
  const char *baseName; // nullptr: there is none
  const char *extension;
};
void PrintTo(const PathCase &c, std::ostream *os) {
  *os << testing::PrintToString(std::string(c.path));
}

class PathFunctions : public testing::TestWithParam<PathCase> {};

TEST_P(PathFunctions, SplitFolderFileNameBaseNameAndExtension) {
  const PathCase &c = GetParam();
  EXPECT_EQ(ExtensionOf(c.path), c.extension);
  EXPECT_EQ(GetFolder(c.path), c.folder);
  EXPECT_EQ(FileNameOf(c.path), c.fileName);
  // A base name can be empty without being absent: ".mp3" has an empty one before its dot, while
  // "songmp3" has no dot and so none. The null pointer has to be caught here, since a std::string
  // cannot be built from it.
  if (c.baseName != nullptr)
    EXPECT_EQ(BaseNameOf(c.path), std::optional<std::string>(c.baseName));
  else
    EXPECT_EQ(BaseNameOf(c.path), std::nullopt);
}

// The last dot splits, and only after the last backslash: "my.song.mp3" gives "my.song", while the
// dot in "C:\my.dir\songmp3" counts for nothing.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathFunctions,
    testing::Values(PathCase{"C:\\Music\\song.mp3", "C:\\Music\\", "song.mp3", "song", ".mp3"},
                    PathCase{"C:\\Music\\my.song.mp3", "C:\\Music\\", "my.song.mp3", "my.song",
                             ".mp3"},
                    PathCase{"D:\\Music\\Take.Wav", "D:\\Music\\", "Take.Wav", "Take", ".Wav"},
                    PathCase{"song.mp3", "", "song.mp3", "song", ".mp3"},
                    PathCase{"C:\\Music\\.mp3", "C:\\Music\\", ".mp3", "", ".mp3"},
                    PathCase{"C:\\Music\\songmp3", "C:\\Music\\", "songmp3", nullptr, ""},
                    PathCase{"C:\\my.dir\\songmp3", "C:\\my.dir\\", "songmp3", nullptr, ""},
                    PathCase{"C:\\", "C:\\", "", nullptr, ""}, PathCase{"", "", "", nullptr, ""},
                    PathCase{".mp3", "", ".mp3", "", ".mp3"},
                    PathCase{"\\\\server\\share\\a b.c.wav", "\\\\server\\share\\", "a b.c.wav",
                             "a b.c", ".wav"}));

} // namespace
