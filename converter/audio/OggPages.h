#pragma once

#include "audio/ByteSource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The pages of an Ogg file (.ogg, .oga, .opus), and the packets of one of
// its logical streams, for the header's reader and the tags'. A page is
// "OggS", version 0, its flags, the granule position of the last packet that
// ends on it, its stream's serial number, its sequence number, its CRC, and
// a lacing table of up to 255 segment sizes: a segment of less than 255
// bytes ends a packet.

struct OggPage {
  std::uint64_t at = 0;
  unsigned char flags = 0;
  std::uint64_t granule = 0; // kNoGranule where no packet ends on it
  std::uint32_t serial = 0;
  std::uint32_t sequence = 0;
  std::vector<unsigned char> lacing;
  std::uint64_t bodyAt = 0;
  std::uint64_t end = 0; // after its body
  std::string body;      // its packets' bytes, as the lacing values divide them
  bool continued() const { return (flags & 1) != 0; }
  bool beginsStream() const { return (flags & 2) != 0; }
  bool endsStream() const { return (flags & 4) != 0; }
};
inline constexpr std::uint64_t kNoGranule = ~std::uint64_t{0};

// The page at `at`: none where no page starts there, where it runs past the
// end of the file, or where its CRC is not that of its bytes.
std::optional<OggPage> ReadOggPage(ByteSource &file, std::uint64_t at);
// The same of a page at the start of `count` bytes in memory, which lie at
// `at` in the file.
std::optional<OggPage> OggPageIn(const unsigned char *bytes, std::size_t count, std::uint64_t at);
// The CRC an Ogg page holds of its bytes (with its own four bytes as zeros),
// going on from `crc` of the bytes before them.
std::uint32_t OggCrc(const unsigned char *bytes, std::size_t count, std::uint32_t crc = 0);

// The packets of the stream of `serial`, from the page at `at` on, page
// after page, passing over the pages of other streams. A packet longer
// than `mostBytes` is passed over whole (it is given as too large). The
// walk ends at a page that is not whole (cut, or of a wrong CRC), at the end
// of the stream, and after kMostOggPages pages or kMostOggWalkBytes bytes.
class OggPackets {
public:
  OggPackets(ByteSource &file, std::uint32_t serial, std::uint64_t at, std::uint64_t mostBytes);
  struct Packet {
    std::string bytes; // empty where it was too large
    bool tooLarge = false;
    std::uint64_t granule = kNoGranule; // of the page it ends on, where it is the last to end there
  };
  std::optional<Packet> Next();
  // The pages walked so far, of every stream.
  int pagesWalked() const { return pages_; }

private:
  bool NextPage();
  ByteSource &file_;
  std::uint32_t serial_;
  std::uint64_t at_, start_;
  std::uint64_t mostBytes_;
  std::optional<OggPage> page_;
  std::size_t segment_ = 0;   // the next of the page's lacing values
  std::size_t segmentAt_ = 0; // where its bytes are in the page's body
  int pages_ = 0;
  bool ended_ = false;
};

// The pages and bytes the walks look at, at most: a stream's header packets,
// with a cover of up to the tags' 16 MiB among them even in pages of 4 KiB
// as mutagen writes them, lie within them.
inline constexpr int kMostOggPages = 8192;
inline constexpr std::uint64_t kMostOggWalkBytes = 17u << 20;
// The most bytes a page takes: its header, 255 lacing values and 255 × 255.
inline constexpr std::size_t kMostOggPageBytes = 27 + 255 + 255 * 255;
// Looking for the last page, the reader reads back from the end this far at
// most, this much at a time (with a page's more after it), and tries this
// many places that begin "OggS".
inline constexpr std::uint64_t kMostOggSearchBytes = 1u << 20;
inline constexpr std::size_t kOggSearchWindow = 64u << 10;
inline constexpr int kMostOggCandidates = 1024;
