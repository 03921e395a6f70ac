// The walk of a WAV's chunks, one for the header reader and the tag reader.
#include "audio/RiffChunks.h"
#include "TagBytes.h"
#include "TestAudio.h"
#include "audio/AudioHeaders.h"
#include "tags/RiffTags.h"

#include <gtest/gtest.h>

namespace {

using tagbytes::Chunk;
using tagbytes::Info;
using testaudio::Le32;

// The one walk of a WAV's chunks, as the header reader and the tag reader
// each see it.
struct WalkCase {
  const char *name;
  std::string chunks; // after "WAVE"
  bool found;         // the header reader finds its format and data
  bool placeholder;   // ... and takes its audio to the file's end
  const char *title;  // what the tag reader reads of the INFO after them
};
void PrintTo(const WalkCase &c, std::ostream *os) {
  *os << c.name;
}

class ChunkWalk : public testing::TestWithParam<WalkCase> {};

TEST_P(ChunkWalk, IsTheSameForTheHeaderReaderAndTheTagReader) {
  const WalkCase &c = GetParam();
  const std::string file = "RIFF" + Le32(4 + c.chunks.size()) + "WAVE" + c.chunks;
  ByteSource forHeader = ByteSource::OfText(file), forTags = ByteSource::OfText(file);
  const WavFacts wav = ReadWavFacts(forHeader);
  EXPECT_EQ(wav.found, c.found) << wav.problem;
  EXPECT_EQ(wav.placeholderSize, c.placeholder);
  EXPECT_EQ(ReadRiffTags(forTags).info[Field::Title], c.title);
}

const std::string kFormat = testaudio::Wav(0.5).substr(12, 24);
const std::string kData = testaudio::Wav(0.5).substr(36);
const std::string kTitled = Info({{"INAM", "T"}});

INSTANTIATE_TEST_SUITE_P(
    Shapes, ChunkWalk,
    testing::Values(WalkCase{"Plain", kFormat + kData + kTitled, true, false, "T"},
                    WalkCase{"AChunkOfSizeZeroIsWalkedPast",
                             Chunk("JUNK", "") + kFormat + kData + kTitled, true, false, "T"},
                    WalkCase{"AnOddChunkIsPadded", Chunk("JUNK", "odd") + kFormat + kData + kTitled,
                             true, false, "T"},
                    // Its body and a chunk header that the file's end cuts short.
                    WalkCase{"ChunksCutShortAtTheEnd",
                             kFormat + kData + kTitled + "LIST" + Le32(40) + "IN", true, false,
                             "T"},
                    WalkCase{"NothingAfterAChunkThatClaimsMoreThanTheFile",
                             kFormat + "JUNK" + Le32(1u << 30) + kData + kTitled, false, false, ""},
                    // A recorder that never wrote the real size: what follows is audio,
                    // even where it looks like a chunk.
                    WalkCase{"NothingAfterDataOfSizeZero", kFormat + "data" + Le32(0) + kTitled,
                             true, true, ""},
                    WalkCase{"NothingAfterDataOfUnknownLength",
                             kFormat + "data" + Le32(0xFFFFFFFF) + kTitled, true, true, ""},
                    WalkCase{"NothingAfterDataThatClaimsMoreThanTheFile",
                             kFormat + "data" + Le32(100000) + kTitled, true, true, ""}),
    [](const testing::TestParamInfo<WalkCase> &info) { return info.param.name; });

} // namespace
