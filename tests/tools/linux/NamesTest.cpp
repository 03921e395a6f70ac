// The Linux names helper of scripts/convert, on the real file system in a
// scratch folder of each test's own.
#include "Names.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

struct NameCase {
  const char *name;
  bool usable;
};
// Printed with escapes, since some of these names hold control characters or bytes that are not
// UTF-8.
void PrintTo(const NameCase &c, std::ostream *os) {
  *os << testing::PrintToString(std::string(c.name));
}

class Usable : public testing::TestWithParam<NameCase> {};

TEST_P(Usable, AreTheNamesWindowsProgramsCanOpen) {
  EXPECT_EQ(names::WindowsCanUse(GetParam().name), GetParam().usable);
}

// A device name counts up to the first dot and in any case, so "nul.wav" and "Aux" are out.
// "com10.mp3" is fine, because only COM or LPT with a single digit from 1 to 9 is a device.
INSTANTIATE_TEST_SUITE_P(
    Names, Usable,
    testing::Values(NameCase{"song.mp3", true}, NameCase{"Caf\xc3\xa9 \xe6\x9b\xb2.wav", true},
                    NameCase{"com10.mp3", true}, NameCase{"Live: 1.wav", false},
                    NameCase{"What?.mp3", false}, NameCase{"back\\slash.mp3", false},
                    NameCase{"pipe|less<more>.wav", false}, NameCase{"star*.wav", false},
                    NameCase{"a\"b.wav", false}, NameCase{"new\nline.wav", false},
                    NameCase{"tab\there.wav", false}, NameCase{"ends with a dot.", false},
                    NameCase{"ends with a blank ", false}, NameCase{"nul.wav", false},
                    NameCase{"COM1.mp3", false}, NameCase{"Aux", false},
                    NameCase{"\xff\xfe.wav", false}));

// Each forbidden character or malformed byte becomes one underscore, while a whole UTF-8 sequence
// stays. Blanks and dots at the end are dropped one by one, so "the end. " becomes "the end"; a
// device name, or a stem with nothing left, gets an underscore in front.
TEST(StandIn, KeepsWhatWindowsCanUseAndEndsInTheRunsMark) {
  EXPECT_EQ(names::StandInStem("What?", "dc1-1"), "What_ ~dc1-1~");
  EXPECT_EQ(names::StandInStem("a\"b|c", "dc1-2"), "a_b_c ~dc1-2~");
  EXPECT_EQ(names::StandInStem("the end. ", "dc1-3"), "the end ~dc1-3~");
  EXPECT_EQ(names::StandInStem("nul", "dc1-4"), "_nul ~dc1-4~");
  EXPECT_EQ(names::StandInStem("\xff", "dc1-5"), "_ ~dc1-5~");
  EXPECT_EQ(names::StandInStem("\xe6\x9b\xb2?", "dc1-6"), "\xe6\x9b\xb2_ ~dc1-6~");
  for (const char *stem : {"What?", "a\"b|c", "the end. ", "nul", "\xff"})
    EXPECT_TRUE(names::WindowsCanUse(names::StandInStem(stem, "dc1-7") + ".mp3")) << stem;
}

// Fields end in a NUL, which no Linux path can hold, so the newlines inside these names do not end
// a record early.
TEST(Journal, ReadsBackAnyNameButNotARecordCutShort) {
  names::Record renamed;
  renamed.from = "/tmp/a\nb?.wav";
  renamed.to = "/tmp/a_b_ ~dc1-1~.wav";
  names::Record stem;
  stem.kind = names::Record::Stem;
  stem.folder = "/tmp";
  stem.standIn = "a_b_ ~dc1-1~";
  stem.own = "a\nb?";
  const std::string journal = names::EncodeRecord(stem) + names::EncodeRecord(renamed);

  const std::vector<names::Record> read = names::DecodeJournal(journal);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].own, "a\nb?");
  EXPECT_EQ(read[1].from, "/tmp/a\nb?.wav");
  EXPECT_EQ(read[1].to, "/tmp/a_b_ ~dc1-1~.wav");
  // The last three bytes are the closing newline, the NUL after the second path and that path's
  // final letter. Without its NUL the field has no end, so decoding stops and keeps just the stem
  // record before it.
  EXPECT_EQ(names::DecodeJournal(journal.substr(0, journal.size() - 3)).size(), 1u);
}

TEST(Translate, GivesEachStandInItsOwnNameAndNoOther) {
  names::Record one, ten;
  one.kind = ten.kind = names::Record::Stem;
  one.standIn = "What_ ~dc1-1~";
  one.own = "What?";
  ten.standIn = "What_ ~dc1-10~";
  ten.own = "Why?";
  EXPECT_EQ(names::Translated("Z:\\m\\What_ ~dc1-10~.mp3: could not convert; Z:\\m\\What_ "
                              "~dc1-1~.wav was not replaced.",
                              {one, ten}),
            "Z:\\m\\Why?.mp3: could not convert; Z:\\m\\What?.wav was not replaced.");
}

// The percent sign is itself encoded, as %25; otherwise a name that already holds something like
// "%20" would come back changed.
TEST(Trash, PathsAreEncodedAsItsRecordsHoldThem) {
  const std::string path = "/tmp/music/a b?\n\xe6\x9b\xb2%.wav";
  EXPECT_EQ(names::PercentEncoded(path), "/tmp/music/a%20b%3F%0A%E6%9B%B2%25.wav");
  EXPECT_EQ(names::PercentDecoded(names::PercentEncoded(path)), path);
}

// Hiding and restoring in a scratch folder.

class Scratch : public testing::Test {
protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time apart. The name holds only
    // characters Windows can use, because Hide renames every unusable part of an item's path and
    // this folder would take the first mark.
    root_ =
        fs::temp_directory_path() / ("dropconvert-names-" + std::to_string(getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a killed run with the same process id may have left.
    fs::remove_all(root_);
    fs::create_directories(root_ / "trash" / "files");
    fs::create_directories(root_ / "trash" / "info");
    journal_ = root_ / "names.journal";
  }
  void TearDown() override { fs::remove_all(root_); }

  // The stream is a temporary, closed at the end of its statement, so the bytes are written before
  // the path is returned. A file already there is overwritten.
  fs::path Put(const fs::path &relative, const std::string &bytes) const {
    const fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // A missing file reads as empty, so comparing with some expected bytes also checks that the file
  // is there.
  static std::string Bytes(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // What is in a folder, by name.
  static std::set<std::string> In(const fs::path &folder) {
    // A set, because a directory is listed in no particular order. Folders inside it are named but
    // not entered.
    std::set<std::string> found;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder))
      found.insert(entry.path().filename().string());
    return found;
  }
  // What the program does with a converted original: its converted file
  // beside it, the original in the trash with a record of where it came from.
  void Convert(const fs::path &original, const std::string &converted) const {
    // An older conversion of that name is overwritten, as after the user's consent.
    fs::path result = original;
    result.replace_extension(original.extension() == ".mp3" ? ".wav" : ".mp3");
    std::ofstream(result, std::ios::binary) << converted;
    const std::string name = original.filename().string();
    fs::rename(original, root_ / "trash" / "files" / name);
    // Restore looks for "Path=" right after a newline, so the header line must come first. The
    // record has the trashed file's name plus ".trashinfo", which is how Restore finds the file
    // that belongs to it.
    std::ofstream(root_ / "trash" / "info" / (name + ".trashinfo"))
        << "[Trash Info]\nPath=" << names::PercentEncoded(original.string())
        << "\nDeletionDate=2026-12-18T12:00:00\n";
  }
  fs::path root_, journal_;
};

// Hiding What?.mp3 takes What?.wav along, since that is the name its conversion would get. Both
// share mark 1, and plain.wav uses none.
TEST_F(Scratch, AFileAndTheConvertedFileOfItsNameGoBackToTheirOwnNames) {
  const fs::path what = Put("m/What?.mp3", "original");
  Put("m/What?.wav", "an older conversion");
  const fs::path plain = Put("m/plain.wav", "plain");

  const names::Hidden hidden = names::Hide({what.string(), plain.string()}, journal_, "dc9");

  ASSERT_THAT(hidden.refused, IsEmpty());
  EXPECT_THAT(hidden.items,
              ElementsAre((root_ / "m" / "What_ ~dc9-1~.mp3").string(), plain.string()));
  EXPECT_EQ(In(root_ / "m"),
            (std::set<std::string>{"What_ ~dc9-1~.mp3", "What_ ~dc9-1~.wav", "plain.wav"}));
  for (const std::string &item : hidden.items)
    EXPECT_TRUE(names::WindowsCanUse(fs::path(item).filename().string())) << item;

  Convert(root_ / "m" / "What_ ~dc9-1~.mp3", "converted"); // the user said Yes
  const names::Restored restored = names::Restore(journal_, root_ / "trash");

  EXPECT_THAT(restored.kept, IsEmpty());
  EXPECT_EQ(In(root_ / "m"), (std::set<std::string>{"What?.wav", "plain.wav"}));
  EXPECT_EQ(Bytes(root_ / "m" / "What?.wav"), "converted");
  EXPECT_EQ(Bytes(root_ / "trash" / "files" / "What?.mp3"), "original");
  EXPECT_THAT(Bytes(root_ / "trash" / "info" / "What?.mp3.trashinfo"),
              testing::HasSubstr("\nPath=" + names::PercentEncoded(what.string()) + "\n"));
  EXPECT_FALSE(fs::exists(journal_));
}

TEST_F(Scratch, WhatWasNotConvertedGetsItsNameBackAsItWas) {
  const fs::path odd = Put("m/a\"b\nc.wav", "original");

  const names::Hidden hidden = names::Hide({odd.string()}, journal_, "dc9");
  names::Restore(journal_, root_ / "trash");

  EXPECT_EQ(In(root_ / "m"), (std::set<std::string>{"a\"b\nc.wav"}));
  EXPECT_EQ(Bytes(odd), "original");
  ASSERT_EQ(hidden.items.size(), 1u);
  // The quote and the newline each give one underscore.
  EXPECT_EQ(fs::path(hidden.items[0]).filename(), "a_b_c ~dc9-1~.wav");
}

TEST_F(Scratch, AFolderWhoseNameWindowsCannotUseIsRenamedForItsFiles) {
  const fs::path take = Put("live?/take 1.wav", "original");

  const names::Hidden hidden = names::Hide({take.string()}, journal_, "dc9");
  // The file's name is usable, so only the folder is renamed and the item's path changes in its
  // middle.
  ASSERT_THAT(hidden.items, ElementsAre((root_ / "live_ ~dc9-1~" / "take 1.wav").string()));
  Convert(root_ / "live_ ~dc9-1~" / "take 1.wav", "converted");
  names::Restore(journal_, root_ / "trash");

  // No record names take 1.mp3: it comes back with its folder. The path in the trash record is put
  // right by swapping the folder's part at its front.
  EXPECT_EQ(In(root_ / "live?"), (std::set<std::string>{"take 1.mp3"}));
  EXPECT_FALSE(fs::exists(root_ / "live_ ~dc9-1~"));
  EXPECT_THAT(Bytes(root_ / "trash" / "info" / "take 1.wav.trashinfo"),
              testing::HasSubstr("Path=" + names::PercentEncoded(take.string()) + "\n"));
}

// Names that begin with a dot, links and files of other kinds are left alone even when Windows
// cannot use them.
TEST_F(Scratch, InADroppedFolderOnlyWhatTheProgramWouldWalkOrConvertIsRenamed) {
  Put("album/Where?.mp3", "1");
  Put("album/notes?.txt", "notes");
  Put("album/.hidden?.wav", "hidden");
  Put("album/CD|2/track*.wav", "2");
  Put("album/.private?/x?.wav", "private");
  fs::create_directory_symlink(root_ / "album" / "CD|2", root_ / "album" / "link?");

  const names::Hidden hidden = names::Hide({(root_ / "album").string()}, journal_, "dc9");

  EXPECT_THAT(hidden.items, ElementsAre((root_ / "album").string()));
  // Entries are taken in sorted order and a folder is walked as soon as it is renamed: CD|2 gets
  // mark 1, the track inside it 2, and Where? only then 3.
  EXPECT_EQ(In(root_ / "album"),
            (std::set<std::string>{"CD_2 ~dc9-1~", "Where_ ~dc9-3~.mp3", "notes?.txt",
                                   ".hidden?.wav", ".private?", "link?"}));
  EXPECT_EQ(In(root_ / "album" / "CD_2 ~dc9-1~"), (std::set<std::string>{"track_ ~dc9-2~.wav"}));

  names::Restore(journal_, root_ / "trash");

  EXPECT_EQ(In(root_ / "album"), (std::set<std::string>{"Where?.mp3", "notes?.txt", ".hidden?.wav",
                                                        "CD|2", ".private?", "link?"}));
  EXPECT_EQ(Bytes(root_ / "album" / "CD|2" / "track*.wav"), "2");
}

// The extension is compared in lower case but kept as written, so "Take|2.AIF" is renamed and
// still ends in ".AIF".
TEST_F(Scratch, InADroppedFolderTheLosslessKindsInAnyCaseAreRenamedButNotASpeex) {
  const fs::path flac = Put("album/Where?.flac", "a flac");
  Put("album/Take|1.aiff", "an aiff");
  Put("album/Take|2.AIF", "an aif");
  Put("album/Take|3.aifc", "an aifc");
  Put("album/Live?.spx", "a speex");

  const names::Hidden hidden = names::Hide({(root_ / "album").string()}, journal_, "dc9");

  EXPECT_THAT(hidden.refused, IsEmpty());
  EXPECT_EQ(In(root_ / "album"),
            (std::set<std::string>{"Live?.spx", "Take_1 ~dc9-1~.aiff", "Take_2 ~dc9-2~.AIF",
                                   "Take_3 ~dc9-3~.aifc", "Where_ ~dc9-4~.flac"}));

  Convert(root_ / "album" / "Where_ ~dc9-4~.flac", "converted");
  names::Restore(journal_, root_ / "trash");

  EXPECT_EQ(In(root_ / "album"), (std::set<std::string>{"Live?.spx", "Take|1.aiff", "Take|2.AIF",
                                                        "Take|3.aifc", "Where?.mp3"}));
  EXPECT_EQ(Bytes(root_ / "album" / "Where?.mp3"), "converted");
  EXPECT_EQ(Bytes(root_ / "trash" / "files" / "Where?.flac"), "a flac");
  EXPECT_THAT(Bytes(root_ / "trash" / "info" / "Where?.flac.trashinfo"),
              testing::HasSubstr("\nPath=" + names::PercentEncoded(flac.string()) + "\n"));
}

// The MP3 of a WAV's, a FLAC's or an AIFF's name is the file the program
// would replace: it shares the stand-in stem, dropped alone or in a folder
// (where the MP3 comes first, or after).
TEST_F(Scratch, AnOlderMp3SharesItsOriginalsStandInStem) {
  // With ".wav" the sorted listing meets Why?.mp3 first, which takes the WAV along; with ".flac"
  // the original comes first and takes the MP3. The other file is then skipped as renamed already,
  // so each pair uses one mark: 1 for the file dropped alone, 2 in the folder.
  for (const std::string extension : {".wav", ".flac", ".aiff", ".AIFC"}) {
    SCOPED_TRACE(extension);
    const fs::path alone = Put("alone" + extension + "/What?" + extension, "the original");
    Put("alone" + extension + "/What?.mp3", "an older conversion");
    Put("folder" + extension + "/Why?" + extension, "the original");
    Put("folder" + extension + "/Why?.mp3", "an older conversion");
    const fs::path folder = root_ / ("folder" + extension);

    const names::Hidden hidden = names::Hide({alone.string(), folder.string()}, journal_, "dc9");

    EXPECT_THAT(hidden.refused, IsEmpty());
    EXPECT_EQ(In(alone.parent_path()),
              (std::set<std::string>{"What_ ~dc9-1~" + extension, "What_ ~dc9-1~.mp3"}));
    EXPECT_EQ(In(folder), (std::set<std::string>{"Why_ ~dc9-2~" + extension, "Why_ ~dc9-2~.mp3"}));

    // This also removes the journal, so the next extension starts with an empty one.
    names::Restore(journal_, root_ / "trash");

    EXPECT_EQ(In(alone.parent_path()), (std::set<std::string>{"What?" + extension, "What?.mp3"}));
    EXPECT_EQ(In(folder), (std::set<std::string>{"Why?" + extension, "Why?.mp3"}));
    EXPECT_EQ(Bytes(alone.parent_path() / "What?.mp3"), "an older conversion");
  }
}

TEST_F(Scratch, TwoOriginalsOfOneStemShareTheirStandInSoTheProgramSeesThePair) {
  const fs::path mp3 = Put("m/song?.mp3", "an mp3");
  const fs::path wav = Put("m/song?.wav", "a wav");

  const names::Hidden hidden = names::Hide({mp3.string(), wav.string()}, journal_, "dc9");

  // The MP3 has already taken the WAV along, so the second item is not renamed again; its new path
  // is looked up from the renames made so far.
  EXPECT_THAT(hidden.items, ElementsAre((root_ / "m" / "song_ ~dc9-1~.mp3").string(),
                                        (root_ / "m" / "song_ ~dc9-1~.wav").string()));
  names::Restore(journal_, root_ / "trash");
  EXPECT_EQ(Bytes(mp3), "an mp3");
  EXPECT_EQ(Bytes(wav), "a wav");
}

TEST_F(Scratch, AnOwnNameTakenMeanwhileKeepsTheStandInAndSaysSo) {
  const fs::path what = Put("m/What?.wav", "original");
  names::Hide({what.string()}, journal_, "dc9");
  Put("m/What?.wav", "somebody's new file");

  const names::Restored restored = names::Restore(journal_, root_ / "trash");

  // Restore meets this file twice, through its rename and through its stem record, and both give
  // the same message. Sorting and dropping duplicates leaves one.
  ASSERT_EQ(restored.kept.size(), 1u);
  EXPECT_THAT(restored.kept[0], testing::HasSubstr("is taken"));
  EXPECT_EQ(Bytes(root_ / "m" / "What_ ~dc9-1~.wav"), "original");
  EXPECT_EQ(Bytes(what), "somebody's new file");
}

TEST_F(Scratch, AnItemWhoseStandInNameIsTakenIsRefusedAndLeftAsItIs) {
  const fs::path what = Put("m/What?.wav", "original");
  Put("m/What_ ~dc9-1~.wav", "in the way");

  const names::Hidden hidden = names::Hide({what.string()}, journal_, "dc9");

  EXPECT_THAT(hidden.items, IsEmpty());
  ASSERT_EQ(hidden.refused.size(), 1u);
  EXPECT_THAT(hidden.refused[0], testing::HasSubstr("is taken"));
  // The target is checked before the rename, so nothing was moved, and the refused item is missing
  // from the list handed on.
  EXPECT_EQ(Bytes(what), "original");
}

} // namespace
