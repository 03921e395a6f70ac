#pragma once

#include "audio/ByteSource.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// Where an MP3's ID3 tags lie, and the APEv2 tag that ends an MP3, a Monkey's
// Audio or a WavPack file, read one way for the audio readers, which pass over
// them to the audio, and for the tag readers, which carry them: the tag that a
// WAV's MP3 is given before its audio is the very tag that the check of that
// MP3 passes over.

inline constexpr std::size_t kId3v2HeaderBytes = 10;

// The ten bytes that open an ID3v2 tag: "ID3", its version, its flags and
// its size. Only versions 2.2, 2.3 and 2.4, and only a syncsafe size, as
// every version writes it: bytes of another version, or with a size byte
// whose top bit is set, are no tag's header, since what they say of the
// tag's end cannot be believed. Only 2.4 has a footer (its header again, as
// "3DI"), where its flag 0x10 is set; in 2.2 and 2.3 that bit means nothing.
struct Id3v2Header {
  int version = 0; // 2, 3 or 4
  unsigned char flags = 0;
  std::uint32_t bodyBytes = 0; // after the header: an extended header, the frames, padding
  bool footer = false;
  // The whole tag: header, body and any footer.
  std::uint64_t WholeBytes() const;
};
std::optional<Id3v2Header> ParseId3v2Header(const unsigned char *bytes);
// The footer that ends an ID3v2.4 tag, read as the header it repeats.
std::optional<Id3v2Header> ParseId3v2Footer(const unsigned char *bytes);
// The header at `offset`, if one is there.
std::optional<Id3v2Header> Id3v2HeaderAt(ByteSource &file, std::uint64_t offset);
// A file may be led by several ID3v2 tags, one after another, where taggers
// put a new one before the old; no more than this many are passed over (or
// read), so that a file of nothing but empty tags is not a long walk.
inline constexpr int kMostLeadingId3v2Tags = 16;
// Where what follows the ID3v2 tags that lead a file starts (0 when none
// does): an MP3's audio, a FLAC's "fLaC".
std::uint64_t AfterLeadingId3v2Tags(ByteSource &file);

// An ID3v1 tag is the last 128 bytes of a file, when they begin with "TAG".
inline constexpr std::uint64_t kId3v1Bytes = 128;
// Where it starts, if the file ends in one.
std::optional<std::uint64_t> Id3v1Start(ByteSource &file);

// An APEv2 tag: its items, then a 32-byte footer ("APETAGEX", its version,
// the size of its items and footer, the items' count, its flags), and a
// header like the footer before its items where its flags say so.
inline constexpr std::uint64_t kApeFooterBytes = 32;
struct ApeTagPlace {
  std::uint64_t start = 0; // of the whole tag: its header, or its items where it has none
  std::uint64_t items = 0; // where its items start
  std::uint32_t itemBytes = 0;
  std::uint32_t count = 0; // of items, as its footer says
};
// The APEv2 tag whose footer ends at `end`, if one does and lies within the
// file, no larger than `most` bytes.
std::optional<ApeTagPlace> ApeTagEndingAt(ByteSource &file, std::uint64_t end, std::uint64_t most);
// Where the tags that end a file start: an ID3v1 tag last, and an APEv2 tag
// before it or last (the file's size when it ends in neither). What a
// Monkey's Audio or a WavPack file holds of its audio ends there.
std::uint64_t BeforeEndTags(ByteSource &file, std::uint64_t most);
