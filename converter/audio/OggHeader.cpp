#include "audio/OggHeader.h"

#include "audio/ByteOrder.h"
#include "audio/OggPages.h"

#include <algorithm>
#include <vector>

namespace {

// The streams that may open a file at most, each with a page of its own.
const std::size_t kMostOpeningStreams = 64;
// Vorbis's three header packets come before its audio.
const int kVorbisHeaderPackets = 3;

// The first packet of a page that begins a stream, which lies within it.
std::string FirstPacket(const OggPage &page) {
  std::size_t size = 0;
  for (unsigned char segment : page.lacing) {
    size += segment;
    if (segment < 255)
      break;
  }
  return page.body.substr(0, size);
}

const unsigned char *Bytes(const std::string &packet) {
  return reinterpret_cast<const unsigned char *>(packet.data());
}

// What the stream's first packet says, where it is one of the three.
bool ReadIdentification(const std::string &packet, OggFacts &facts) {
  const unsigned char *p = Bytes(packet);
  if (packet.size() >= 30 && p[0] == 1 && packet.compare(1, 6, "vorbis") == 0 && Le32(p + 7) == 0) {
    facts.codec = OggCodec::Vorbis;
    facts.channels = p[11];
    facts.sampleRate = static_cast<long>(std::min<std::uint32_t>(Le32(p + 12), 1u << 30));
    facts.inputRate = facts.sampleRate;
    facts.shortBlock = 1u << (p[28] & 0x0F);
    facts.longBlock = 1u << (p[28] >> 4);
    return true;
  }
  if (packet.size() >= 19 && packet.compare(0, 8, "OpusHead") == 0 && (p[8] >> 4) == 0) {
    facts.codec = OggCodec::Opus;
    facts.channels = p[9];
    facts.preSkip = Le16(p + 10);
    facts.sampleRate = 48000;
    facts.inputRate = static_cast<long>(std::min<std::uint32_t>(Le32(p + 12), 1u << 30));
    return true;
  }
  // "\x7FFLAC", its version and header count, "fLaC", and a STREAMINFO block.
  if (packet.size() >= 51 && p[0] == 0x7F && packet.compare(1, 4, "FLAC") == 0 &&
      packet.compare(9, 4, "fLaC") == 0 && (p[13] & 0x7F) == 0) {
    const unsigned char *info = p + 17;
    facts.codec = OggCodec::Flac;
    facts.sampleRate = static_cast<long>(info[10]) << 12 | info[11] << 4 | info[12] >> 4;
    facts.inputRate = facts.sampleRate;
    facts.channels = ((info[12] >> 1) & 7) + 1;
    facts.bitsPerSample = (((info[12] & 1) << 4) | (info[13] >> 4)) + 1;
    return true;
  }
  return false;
}

std::string Printable(const std::string &bytes) {
  std::string text;
  for (char c : bytes.substr(0, 8))
    if (c >= 0x20 && c < 0x7F)
      text += c;
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
  return text;
}

// Where a Vorbis stream's first audio page says it began: its granule is
// the sample after the last of its packets, each of which but the first
// decodes to a quarter of its block and of the block before it. Where the
// granule is more than they can hold, the stream began that much later
// than 0 (libvorbis and FFmpeg take the difference off). Which blocks are
// short is known only of the setup header's modes; without them the start
// is taken halfway between what short blocks and long blocks make of them,
// and the rest is tolerated.
void ReadVorbisStart(ByteSource &file, OggFacts &facts) {
  OggPackets packets(file, facts.serial, 0, 0);
  int index = 0;
  std::uint64_t audioPackets = 0;
  while (const std::optional<OggPackets::Packet> packet = packets.Next()) {
    if (index++ < kVorbisHeaderPackets)
      continue;
    ++audioPackets;
    if (packet->granule == kNoGranule)
      continue;
    const std::uint64_t shortest = (audioPackets - 1) * (facts.shortBlock / 2);
    const std::uint64_t longest = (audioPackets - 1) * (facts.longBlock / 2);
    if (packet->granule > longest) {
      facts.startOffset = packet->granule - (shortest + longest) / 2;
      facts.startUncertainty = (longest - shortest) / 2;
    }
    return;
  }
}

// The last page of the stream, read back from the end in windows; a page of
// a stream that did not open the file makes it chained.
std::optional<OggPage> FindLastPage(ByteSource &file, const std::vector<std::uint32_t> &serials,
                                    OggFacts &facts) {
  std::uint64_t windowEnd = file.size();
  std::uint64_t searched = 0;
  int candidates = 0;
  while (windowEnd > 0 && searched < kMostOggSearchBytes && candidates < kMostOggCandidates) {
    const std::uint64_t windowStart =
        windowEnd > kOggSearchWindow ? windowEnd - kOggSearchWindow : 0;
    // A page's bytes more, for a page that begins within the window.
    const std::uint64_t readEnd =
        std::min<std::uint64_t>(windowEnd + kMostOggPageBytes, file.size());
    std::string window;
    if (!file.GetString(windowStart, static_cast<std::size_t>(readEnd - windowStart), window))
      return std::nullopt;
    const auto *bytes = reinterpret_cast<const unsigned char *>(window.data());
    for (std::size_t at = static_cast<std::size_t>(windowEnd - windowStart);
         at-- > 0 && candidates < kMostOggCandidates;) {
      if (window.compare(at, 4, "OggS") != 0)
        continue;
      ++candidates;
      const std::optional<OggPage> page =
          OggPageIn(bytes + at, window.size() - at, windowStart + at);
      if (!page)
        continue;
      if (page->serial == facts.serial)
        return page;
      if (std::find(serials.begin(), serials.end(), page->serial) == serials.end()) {
        facts.chained = true;
        return std::nullopt;
      }
    }
    searched += windowEnd - windowStart;
    windowEnd = windowStart;
  }
  return std::nullopt;
}

} // namespace

OggFacts ReadOggFacts(ByteSource &file) {
  OggFacts facts;
  std::optional<OggPage> page = ReadOggPage(file, 0);
  if (!page || !page->beginsStream()) {
    facts.problem = "It is not an Ogg file.";
    return facts;
  }
  facts.found = true;
  std::vector<std::uint32_t> serials;
  std::string firstCodec;
  while (page && page->beginsStream() && serials.size() < kMostOpeningStreams) {
    serials.push_back(page->serial);
    const std::string packet = FirstPacket(*page);
    if (serials.size() == 1)
      firstCodec = Printable(packet);
    if (facts.codec == OggCodec::None && ReadIdentification(packet, facts))
      facts.serial = page->serial;
    page = ReadOggPage(file, page->end);
  }
  if (facts.codec == OggCodec::None) {
    facts.otherCodec = firstCodec;
    facts.problem = "It holds no Vorbis, Opus or FLAC stream.";
    return facts;
  }
  if (facts.sampleRate <= 0 || facts.channels <= 0) {
    facts.problem = "Its stream's header gives no sample rate or channels.";
    return facts;
  }
  if (facts.codec == OggCodec::Vorbis)
    ReadVorbisStart(file, facts);

  const std::optional<OggPage> last = FindLastPage(file, serials, facts);
  if (facts.chained) {
    facts.problem = "It is a chained Ogg: another stream follows the first.";
    return facts;
  }
  if (!last || last->granule == kNoGranule) {
    facts.problem = "The last page of its stream could not be found.";
    return facts;
  }
  facts.lastGranule = last->granule;
  std::uint64_t before = facts.startOffset;
  if (facts.codec == OggCodec::Opus)
    before += facts.preSkip;
  facts.samples = last->granule > before ? last->granule - before : 0;
  facts.seconds = static_cast<double>(*facts.samples) / facts.sampleRate;
  facts.complete = last->endsStream();
  if (!facts.complete)
    facts.problem = "Its last page does not end its stream: the file is cut short.";
  return facts;
}
