#include "audio/Mp4Header.h"

#include "audio/ByteOrder.h"
#include "audio/Mp4Boxes.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

const std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();
const std::size_t kEntryBytes = 28;     // an audio sample entry's fields before its boxes
const std::size_t kMostNoteBytes = 256; // of an iTunes note's text: iTunSMPB's is about 120
const std::uint32_t kMostEdits = 64;    // an edit list's entries taken; real ones have one or two
const std::uint32_t kAacFrameLength = 1024;
// The most of a table that is held: over a day of AAC at 96 kHz in stsz.
const std::uint64_t kMostTableBytes = std::uint64_t{64} << 20;

std::string Printable(const unsigned char *bytes, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i)
    text += bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '?';
  return text;
}

// `value` counted at `from` a second, counted at `to`, to the nearest; kNone
// when it would not fit.
std::uint64_t Rescale(std::uint64_t value, std::uint64_t to, std::uint64_t from) {
  if (from == 0)
    return kNone;
  if (to == from)
    return value;
  const std::uint64_t whole = value / from, part = value % from;
  if (whole != 0 && whole > (kNone - 1) / to)
    return kNone;
  return whole * to + (part * to + from / 2) / from; // part and both rates are below 2^32
}

using Box = Mp4Box;

// What a sample entry and its boxes say.
struct Entry {
  std::string codec;
  int channels = 0, bits = 0;
  double rate = 0;
  int objectType = 0, audioObjectType = 0;
  long configRate = 0; // an AAC config's output rate and channels, 0 where it gives none
  int configChannels = 0;
  bool cookie = false; // ALAC's
  std::uint32_t cookieFrameLength = 0;
  int cookieBits = 0, cookieChannels = 0;
  long cookieRate = 0;
};

struct Track {
  std::string handler;
  bool mdhd = false;
  std::uint32_t timescale = 0;
  std::uint64_t duration = 0;
  // The edit list's first played edit's start in the media (its timescale),
  // and the played edits' durations in the movie's timescale.
  bool edits = false;
  std::uint64_t editStart = 0, editDuration = 0;
  bool editToTheEnd = false; // an edit of duration 0: the rest of the media
  bool haveEntry = false;
  Entry entry;
  std::optional<Box> sizes, chunks, offsets; // stsz, stsc, stco or co64
};

// iTunes' notes ("----" items) as they are walked: the one being read, and
// the gapless one once it is found.
struct Note {
  std::string mean, name, text;
};

// An MPEG-4 audio config's bits, read from the first.
class Bits {
public:
  Bits(const unsigned char *p, std::size_t count) : p_(p), count_(count) {}
  std::uint32_t Take(int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i, ++at_)
      v = v << 1 | (at_ / 8 < count_ ? (p_[at_ / 8] >> (7 - at_ % 8)) & 1 : 0);
    return v;
  }
  bool over() const { return at_ > count_ * 8; }

private:
  const unsigned char *p_;
  std::size_t count_, at_ = 0;
};

long ConfigRate(Bits &bits) {
  static const long kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                22050, 16000, 12000, 11025, 8000,  7350};
  const std::uint32_t index = bits.Take(4);
  if (index == 0x0F)
    return static_cast<long>(bits.Take(24));
  return index < sizeof kRates / sizeof kRates[0] ? kRates[index] : 0;
}

int ConfigAudioObjectType(Bits &bits) {
  const int type = static_cast<int>(bits.Take(5));
  return type == 31 ? 32 + static_cast<int>(bits.Take(6)) : type;
}

// The config: its object type, rate and channels, and for HE-AAC the rate
// of its SBR extension, which is what decodes. HE-AACv2's parametric stereo
// decodes to two channels from one.
void ReadAudioConfig(const unsigned char *p, std::size_t count, Entry &entry) {
  Bits bits(p, count);
  int type = ConfigAudioObjectType(bits);
  entry.audioObjectType = type;
  long rate = ConfigRate(bits);
  const int configuration = static_cast<int>(bits.Take(4));
  int channels = configuration >= 1 && configuration <= 6 ? configuration
                 : configuration == 7                     ? 8
                                                          : 0;
  if (type == 5 || type == 29) {
    rate = ConfigRate(bits);
    if (type == 29)
      channels = 2;
  }
  if (bits.over())
    return;
  entry.configRate = rate;
  entry.configChannels = channels;
}

// A descriptor's tag and size (up to four bytes of seven bits each) at
// `at`; false when they run past `end`.
bool Descriptor(const unsigned char *p, std::size_t end, std::size_t &at, int &tag,
                std::size_t &size) {
  if (at >= end)
    return false;
  tag = p[at++];
  size = 0;
  for (int i = 0; i < 4; ++i) {
    if (at >= end)
      return false;
    const unsigned char b = p[at++];
    size = size << 7 | (b & 0x7F);
    if ((b & 0x80) == 0)
      break;
  }
  return size <= end - at;
}

// esds: a version and flags, then an ES descriptor (3) that holds a decoder
// config descriptor (4: its object type first), that holds the decoder's
// own config (5).
void ReadEsds(const unsigned char *p, std::size_t count, Entry &entry) {
  std::size_t at = 4, size = 0;
  int tag = 0;
  if (!Descriptor(p, count, at, tag, size) || tag != 3 || size < 3)
    return;
  std::size_t end = at + size;
  const unsigned char flags = p[at + 2];
  at += 3;
  if (flags & 0x80) // depends on another stream
    at += 2;
  if ((flags & 0x40) && at < end) // a URL, with its length first
    at += 1 + p[at];
  if (flags & 0x20) // its clock from another stream
    at += 2;
  if (at > end || !Descriptor(p, end, at, tag, size) || tag != 4 || size < 13)
    return;
  entry.objectType = p[at];
  end = at + size;
  at += 13;
  if (entry.objectType == 0x40 && Descriptor(p, end, at, tag, size) && tag == 5)
    ReadAudioConfig(p + at, size, entry);
}

bool IsAac(const Entry &entry) {
  if (entry.codec != "mp4a")
    return false;
  if (entry.objectType >= 0x66 && entry.objectType <= 0x68)
    return true;
  const int type = entry.audioObjectType;
  return entry.objectType == 0x40 && (type == 2 || type == 5 || type == 29);
}

std::string Bytes(std::uint64_t n) {
  return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

class Mp4Reader {
public:
  Mp4Reader(ByteSource &file, Mp4Facts &facts) : file_(file), facts_(facts) {}

  void Read();

private:
  std::optional<Box> Next(std::uint64_t at, std::uint64_t end);
  template <typename Visitor>
  void EachBox(std::uint64_t at, std::uint64_t end, int depth, Visitor visit);
  void Walk(std::uint64_t at, std::uint64_t end, int depth, const Box *parent, int track);
  void Visit(const Box &box, int depth, const Box *parent, int track);
  bool GetBody(const Box &box, std::size_t count, std::vector<unsigned char> &out);
  void ReadSampleEntry(const Box &stsd, int depth, Track &track);
  void ReadEntryBoxes(std::uint64_t at, std::uint64_t end, int depth, Entry &entry);
  void ReadEdits(const Box &elst, Track &track);
  void ReadNote(const Box &box);
  void Describe(const Track &track);
  void Length(const Track &track);
  void CheckSamples(const Track &track);
  bool Refused(const Box &table, const char *name, std::uint64_t headerBytes,
               std::uint64_t entryBytes, std::uint64_t &count);

  ByteSource &file_;
  Mp4Facts &facts_;
  int boxes_ = 0;
  std::string walkProblem_; // the first box the walk could not take
  bool ftypFirst_ = false, moov_ = false;
  bool fragments_ = false; // moof boxes: samples that the moov's tables do not place
  std::uint32_t movieTimescale_ = 0;
  std::vector<Track> tracks_;
  struct Span {
    std::uint64_t bodyAt, end, claimedEnd;
  };
  std::vector<Span> mdats_;
  Note note_;
  std::optional<Note> gapless_;
  std::string tableProblem_;
};

// The box at `at`, within `end`; none where no whole header is there.
std::optional<Box> Mp4Reader::Next(std::uint64_t at, std::uint64_t end) {
  bool tooSmall = false;
  std::optional<Box> box = ReadMp4Box(file_, at, end, tooSmall);
  if (tooSmall) {
    unsigned char type[4] = {};
    file_.Get(at + 4, sizeof type, type);
    walkProblem_ = "Its box \"" + Printable(type, 4) + "\" at byte " + std::to_string(at) +
                   " is smaller than its own header.";
  }
  return box;
}

bool IsContainer(const Box &box) {
  static const char *const kContainers[] = {"moov", "trak", "mdia", "minf", "stbl", "edts",
                                            "udta", "meta", "ilst", "----", "dinf"};
  for (const char *name : kContainers)
    if (box.Is(name))
      return true;
  return false;
}

// Each box from `at` to `end`, `depth` boxes deep, to `visit`: no more
// than the walk allows, and none after one that claims more than `end`.
template <typename Visitor>
void Mp4Reader::EachBox(std::uint64_t at, std::uint64_t end, int depth, Visitor visit) {
  if (depth > kMostMp4Depth) {
    if (walkProblem_.empty())
      walkProblem_ = "Its boxes are nested more than " + std::to_string(kMostMp4Depth) + " deep.";
    return;
  }
  while (walkProblem_.empty()) {
    const std::optional<Box> box = Next(at, end);
    if (!box)
      return;
    if (++boxes_ > kMostMp4Boxes) {
      walkProblem_ = "It has more than " + std::to_string(kMostMp4Boxes) + " boxes.";
      return;
    }
    visit(*box);
    if (box->runsPast)
      return;
    at = box->end;
  }
}

void Mp4Reader::Walk(std::uint64_t at, std::uint64_t end, int depth, const Box *parent, int track) {
  EachBox(at, end, depth, [&](const Box &box) { Visit(box, depth, parent, track); });
}

bool Mp4Reader::GetBody(const Box &box, std::size_t count, std::vector<unsigned char> &out) {
  if (box.bodySize() < count)
    return false;
  out.assign(count, 0);
  return count == 0 || file_.Get(box.bodyAt, count, out.data());
}

void Mp4Reader::Visit(const Box &box, int depth, const Box *parent, int track) {
  auto parentIs = [&](const char *name) { return parent != nullptr && parent->Is(name); };
  std::vector<unsigned char> body;
  if (depth == 0) {
    if (box.at == 0 && box.Is("ftyp"))
      ftypFirst_ = true;
    if (box.Is("mdat"))
      mdats_.push_back({box.bodyAt, box.end, box.at + box.claimed});
    if (box.Is("moof"))
      fragments_ = true;
    if (box.Is("moov"))
      moov_ = true;
    else
      return;
  }
  Track *current = track >= 0 ? &tracks_[static_cast<std::size_t>(track)] : nullptr;
  if (box.Is("trak")) {
    tracks_.emplace_back();
    track = static_cast<int>(tracks_.size()) - 1;
  } else if (box.Is("mvhd") && parentIs("moov") && GetBody(box, 24, body)) {
    movieTimescale_ = Be32(body.data() + (body[0] == 1 ? 20 : 12));
    if (body[0] == 1 && box.bodySize() < 32)
      movieTimescale_ = 0;
    return;
  } else if (current && box.Is("mdhd") && parentIs("mdia") && GetBody(box, 24, body)) {
    if (body[0] == 1) {
      if (!GetBody(box, 32, body))
        return;
      current->timescale = Be32(body.data() + 20);
      current->duration = Be64(body.data() + 24);
    } else {
      current->timescale = Be32(body.data() + 12);
      current->duration = Be32(body.data() + 16);
    }
    current->mdhd = true;
    return;
  } else if (current && box.Is("hdlr") && parentIs("mdia") && GetBody(box, 12, body)) {
    current->handler = Printable(body.data() + 8, 4);
    return;
  } else if (current && box.Is("elst") && parentIs("edts")) {
    ReadEdits(box, *current);
    return;
  } else if (current && parentIs("stbl")) {
    if (box.Is("stsd") && !current->haveEntry)
      ReadSampleEntry(box, depth, *current);
    else if (box.Is("stsz"))
      current->sizes = box;
    else if (box.Is("stsc"))
      current->chunks = box;
    else if (box.Is("stco") || box.Is("co64"))
      current->offsets = box;
    return;
  } else if (parentIs("----") && (box.Is("mean") || box.Is("name") || box.Is("data"))) {
    ReadNote(box);
    return;
  }
  if (!IsContainer(box))
    return;
  std::uint64_t childrenAt = box.bodyAt;
  if (box.Is("meta")) {
    // A version and flags before its boxes, as iTunes writes it; QuickTime's
    // has none, and its first box's size is never 0.
    unsigned char first[4];
    if (box.bodySize() >= 4 && file_.Get(box.bodyAt, 4, first) && Be32(first) == 0)
      childrenAt += 4;
  }
  if (box.Is("----"))
    note_ = Note{};
  Walk(childrenAt, box.end, depth + 1, &box, track);
  if (box.Is("----") && !gapless_ && note_.mean == "com.apple.iTunes" && note_.name == "iTunSMPB")
    gapless_ = note_;
}

// mean and name: a version and flags, then the text; data: its type and
// locale, then the text.
void Mp4Reader::ReadNote(const Box &box) {
  const std::size_t skip = box.Is("data") ? 8 : 4;
  if (box.bodySize() < skip)
    return;
  const std::size_t count =
      static_cast<std::size_t>(std::min<std::uint64_t>(box.bodySize() - skip, kMostNoteBytes));
  std::string text;
  if (!file_.GetString(box.bodyAt + skip, count, text))
    return;
  (box.Is("mean") ? note_.mean : box.Is("name") ? note_.name : note_.text) = text;
}

// elst: a version and flags, a count, then each edit's duration in the
// movie's timescale, its start in the media's (-1: an empty edit, a pause
// before the track plays), and its rate; 32 bits each in version 0, the
// first two of 64 in version 1.
void Mp4Reader::ReadEdits(const Box &elst, Track &track) {
  unsigned char head[8];
  if (elst.bodySize() < 8 || !file_.Get(elst.bodyAt, 8, head))
    return;
  const bool wide = head[0] == 1;
  const std::uint64_t entryBytes = wide ? 20 : 12;
  const std::uint32_t count = Be32(head + 4);
  if (count == 0 || count > kMostEdits || count > (elst.bodySize() - 8) / entryBytes)
    return; // one it cannot take: the length comes from elsewhere
  track.edits = true;
  bool started = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    unsigned char edit[20];
    if (!file_.Get(elst.bodyAt + 8 + i * entryBytes, static_cast<std::size_t>(entryBytes), edit)) {
      track.edits = false;
      return;
    }
    const std::uint64_t duration = wide ? Be64(edit) : Be32(edit);
    const std::uint64_t start = wide ? Be64(edit + 8) : Be32(edit + 4);
    const bool empty = wide ? start == kNone : start == 0xFFFFFFFFu;
    if (empty)
      continue;
    if (!started) {
      track.editStart = start;
      started = true;
    }
    if (duration == 0)
      track.editToTheEnd = true;
    track.editDuration = std::min(kNone / 2, track.editDuration + duration);
  }
  track.edits = started;
}

// stsd: a version and flags, a count, then the entries: the first is the
// track's. An audio entry holds its channels, sample size and rate (16.16)
// after 16 bytes; QuickTime's version 1 adds 16 bytes, its version 2 36, with
// the rate as a 64-bit float and the channels as 32 bits.
void Mp4Reader::ReadSampleEntry(const Box &stsd, int depth, Track &track) {
  const std::optional<Box> entryBox =
      stsd.bodySize() >= 8 ? Next(stsd.bodyAt + 8, stsd.end) : std::nullopt;
  unsigned char fields[kEntryBytes + 36];
  if (!entryBox)
    return;
  track.haveEntry = true;
  Entry &entry = track.entry;
  entry.codec = Printable(reinterpret_cast<const unsigned char *>(entryBox->type), 4);
  if (entryBox->bodySize() < kEntryBytes || !file_.Get(entryBox->bodyAt, kEntryBytes, fields))
    return;
  const int version = Be16(fields + 8);
  std::size_t extra = version == 1 ? 16 : version == 2 ? 36 : 0;
  if (entryBox->bodySize() < kEntryBytes + extra ||
      !file_.Get(entryBox->bodyAt, kEntryBytes + extra, fields))
    extra = 0;
  entry.channels = Be16(fields + 16);
  entry.bits = Be16(fields + 18);
  entry.rate = Be32(fields + 24) / 65536.0;
  if (version == 2 && extra == 36) {
    const std::uint64_t bits = Be64(fields + kEntryBytes + 4);
    double rate = 0;
    std::memcpy(&rate, &bits, sizeof rate);
    entry.rate = rate > 0 && rate < 1e7 ? rate : 0;
    entry.channels =
        static_cast<int>(std::min<std::uint32_t>(Be32(fields + kEntryBytes + 12), 255));
    entry.bits = static_cast<int>(std::min<std::uint32_t>(Be32(fields + kEntryBytes + 20), 255));
  }
  ReadEntryBoxes(entryBox->bodyAt + kEntryBytes + extra, entryBox->end, depth + 2, entry);
}

// The boxes of a sample entry: esds, ALAC's cookie, and QuickTime's "wave"
// that holds an esds of its own.
void Mp4Reader::ReadEntryBoxes(std::uint64_t at, std::uint64_t end, int depth, Entry &entry) {
  EachBox(at, end, depth, [&](const Box &box) {
    std::vector<unsigned char> body;
    if (box.Is("esds") && entry.objectType == 0 &&
        GetBody(box, static_cast<std::size_t>(std::min<std::uint64_t>(box.bodySize(), 256)),
                body)) {
      ReadEsds(body.data(), body.size(), entry);
    } else if (box.Is("alac") && !entry.cookie && GetBody(box, 28, body)) {
      // A version and flags, then the frame length (32 bits), a version,
      // the bit depth, three of the coder's numbers, the channels, and
      // after three more the rate (32 bits).
      entry.cookie = true;
      entry.cookieFrameLength = Be32(body.data() + 4);
      entry.cookieBits = body[9];
      entry.cookieChannels = body[13];
      entry.cookieRate =
          static_cast<long>(std::min<std::uint32_t>(Be32(body.data() + 24), 10000000));
    } else if (box.Is("wave")) {
      ReadEntryBoxes(box.bodyAt, box.end, depth + 1, entry);
    }
  });
}

void Mp4Reader::Describe(const Track &track) {
  const Entry &entry = track.entry;
  facts_.codec = entry.codec;
  facts_.encrypted = entry.codec == "drms" || entry.codec == "drmi" || entry.codec == "enca";
  facts_.objectType = entry.objectType;
  facts_.audioObjectType = entry.objectType == 0x40 ? entry.audioObjectType : 0;
  facts_.aac = IsAac(entry);
  facts_.alac = entry.codec == "alac" && entry.cookie;
  facts_.sampleRate = static_cast<long>(entry.rate + 0.5);
  facts_.channels = entry.channels;
  facts_.bitsPerSample = entry.bits;
  if (facts_.alac) {
    facts_.sampleRate = entry.cookieRate;
    facts_.channels = entry.cookieChannels;
    facts_.bitsPerSample = entry.cookieBits;
    facts_.frameLength = entry.cookieFrameLength;
  } else if (facts_.aac) {
    if (entry.configRate > 0)
      facts_.sampleRate = entry.configRate;
    if (entry.configChannels > 0)
      facts_.channels = entry.configChannels;
    facts_.frameLength = entry.audioObjectType == 5 || entry.audioObjectType == 29
                             ? 2 * kAacFrameLength
                             : kAacFrameLength;
  }
  facts_.mediaTimescale = track.timescale;
  facts_.mediaDuration = track.duration;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// iTunSMPB: " 00000000 PRIMING PADDING COUNT ...", hex, counted at the
// track's own rate.
bool GaplessCounts(const std::string &text, std::uint64_t counts[3]) {
  std::size_t at = 0;
  for (int field = 0; field < 4; ++field) {
    while (at < text.size() && text[at] == ' ')
      ++at;
    std::uint64_t value = 0;
    std::size_t digits = 0;
    for (int digit; at < text.size() && (digit = HexDigit(text[at])) >= 0; ++at, ++digits)
      value = value << 4 | static_cast<std::uint64_t>(digit);
    if (digits == 0 || digits > 16)
      return false;
    if (field > 0)
      counts[field - 1] = value;
  }
  return true;
}

// Which length is taken: an edit list that cuts the media, as the movie
// plays it and as FFmpeg skips its start; else iTunes' gapless note, for
// players that read no edit list (FFmpeg takes its priming too); else all
// of the media.
void Mp4Reader::Length(const Track &track) {
  const std::uint64_t rate = static_cast<std::uint64_t>(facts_.sampleRate);
  if (rate == 0 || !track.mdhd || track.timescale == 0 || track.duration == 0)
    return;
  const std::uint64_t media = Rescale(track.duration, rate, track.timescale);
  if (media == kNone)
    return;
  if (track.edits && movieTimescale_ > 0) {
    const std::uint64_t start = Rescale(track.editStart, rate, track.timescale);
    std::uint64_t played =
        track.editToTheEnd ? kNone : Rescale(track.editDuration, rate, movieTimescale_);
    if (start != kNone && start <= media) {
      played = std::min(played, media - start);
      if (start > 0 || played < media) {
        facts_.samples = played;
        facts_.priming = start;
        facts_.padding = media - start - played;
        facts_.lengthFrom = Mp4LengthFrom::EditList;
        return;
      }
    }
  }
  std::uint64_t counts[3];
  if (facts_.aac && gapless_ && GaplessCounts(gapless_->text, counts) && counts[2] > 0) {
    const std::uint64_t priming = Rescale(counts[0], rate, track.timescale);
    const std::uint64_t padding = Rescale(counts[1], rate, track.timescale);
    const std::uint64_t count = Rescale(counts[2], rate, track.timescale);
    if (priming != kNone && padding != kNone && count != kNone) {
      facts_.samples = count;
      facts_.priming = priming;
      facts_.padding = padding;
      facts_.lengthFrom = Mp4LengthFrom::GaplessNote;
      return;
    }
  }
  facts_.samples = media;
  facts_.lengthFrom = Mp4LengthFrom::Media;
}

// A table of `count` entries of `entryBytes` after `headerBytes` of its
// box: refused, before any of it is read, when they cannot all be in it.
bool Mp4Reader::Refused(const Box &table, const char *name, std::uint64_t headerBytes,
                        std::uint64_t entryBytes, std::uint64_t &count) {
  unsigned char head[12] = {};
  if (table.bodySize() < headerBytes ||
      !file_.Get(table.bodyAt, static_cast<std::size_t>(headerBytes), head)) {
    tableProblem_ = std::string("Its audio track's ") + name + " box is too short for its header.";
    return true;
  }
  count = Be32(head + headerBytes - 4);
  if (entryBytes > 0 && count > (table.bodySize() - headerBytes) / entryBytes) {
    tableProblem_ = std::string("Its audio track's ") + name + " box claims " +
                    std::to_string(count) + " entries, more than its " + Bytes(table.bodySize()) +
                    " hold.";
    return true;
  }
  if (count * entryBytes > kMostTableBytes) {
    tableProblem_ = std::string("Its audio track's ") + name + " box holds " +
                    std::to_string(count) + " entries, more than any audio track has.";
    return true;
  }
  return false;
}

// Walks the track's chunks as the sample tables place them: each chunk at
// its offset (stco, co64), of as many samples as stsc gives from its first
// chunk on, of the sizes stsz gives; each chunk must end within the file,
// and within an mdat box where the file has one.
void Mp4Reader::CheckSamples(const Track &track) {
  if (!track.sizes || !track.chunks || !track.offsets) {
    tableProblem_ = "Its audio track has no table of where its samples are.";
    return;
  }
  std::uint64_t sampleCount = 0, runCount = 0, chunkCount = 0;
  unsigned char constant[8];
  if (track.sizes->bodySize() < 12 || !file_.Get(track.sizes->bodyAt, 8, constant)) {
    tableProblem_ = "Its audio track's stsz box is too short for its header.";
    return;
  }
  const std::uint32_t constantSize = Be32(constant + 4);
  const bool wide = track.offsets->Is("co64");
  if (Refused(*track.sizes, "stsz", 12, constantSize == 0 ? 4 : 0, sampleCount) ||
      Refused(*track.chunks, "stsc", 8, 12, runCount) ||
      Refused(*track.offsets, track.offsets->type, 8, wide ? 8 : 4, chunkCount))
    return;
  facts_.sampleCount = sampleCount;
  if (sampleCount == 0) {
    tableProblem_ = fragments_ ? "Its audio is in movie fragments (moof boxes), whose samples "
                                 "are not looked at."
                               : "Its audio track holds no samples.";
    return;
  }
  // The sizes are held, four bytes each as in the file, for the walk of the
  // chunks to add up.
  std::vector<std::uint32_t> sizes;
  if (constantSize == 0 && sampleCount > 0) {
    sizes.resize(static_cast<std::size_t>(sampleCount));
    unsigned char *bytes = reinterpret_cast<unsigned char *>(sizes.data());
    if (!file_.Get(track.sizes->bodyAt + 12, sizes.size() * 4, bytes))
      return;
    for (std::uint32_t &size : sizes)
      size = Be32(reinterpret_cast<const unsigned char *>(&size));
  }
  struct Run {
    std::uint32_t firstChunk, samplesPerChunk;
  };
  std::vector<Run> runs(static_cast<std::size_t>(runCount));
  for (std::size_t i = 0; i < runs.size(); ++i) {
    unsigned char run[12];
    if (!file_.Get(track.chunks->bodyAt + 8 + 12 * i, 12, run))
      return;
    runs[i] = {Be32(run), Be32(run + 4)};
    if (runs[i].firstChunk == 0 || (i > 0 && runs[i].firstChunk <= runs[i - 1].firstChunk)) {
      tableProblem_ = "Its audio track's stsc box gives its chunks out of order.";
      return;
    }
  }
  std::uint64_t sample = 0;
  std::size_t run = 0;
  for (std::uint64_t chunk = 1; chunk <= chunkCount && sample < sampleCount; ++chunk) {
    while (run + 1 < runs.size() && runs[run + 1].firstChunk <= chunk)
      ++run;
    const std::uint64_t inChunk =
        runs.empty() || runs[0].firstChunk > chunk
            ? 0
            : std::min<std::uint64_t>(runs[run].samplesPerChunk, sampleCount - sample);
    unsigned char entry[8];
    const std::uint64_t entryBytes = wide ? 8 : 4;
    if (!file_.Get(track.offsets->bodyAt + 8 + (chunk - 1) * entryBytes,
                   static_cast<std::size_t>(entryBytes), entry))
      return;
    const std::uint64_t offset = wide ? Be64(entry) : Be32(entry);
    std::uint64_t bytes = 0;
    if (constantSize > 0) {
      bytes = inChunk * constantSize; // both below 2^32
    } else {
      for (std::uint64_t i = 0; i < inChunk; ++i)
        bytes += sizes[static_cast<std::size_t>(sample + i)];
    }
    sample += inChunk;
    if (offset > file_.size() || bytes > file_.size() - offset) {
      tableProblem_ = "Its audio data is cut short: chunk " + std::to_string(chunk) +
                      " of its samples is at byte " + std::to_string(offset) + ", " + Bytes(bytes) +
                      " long, and the file is " + Bytes(file_.size()) + " long.";
      return;
    }
    if (!mdats_.empty() && bytes > 0 &&
        std::none_of(mdats_.begin(), mdats_.end(), [&](const Span &mdat) {
          return offset >= mdat.bodyAt && offset + bytes <= mdat.end;
        })) {
      tableProblem_ = "Its audio data lies outside its mdat box: chunk " + std::to_string(chunk) +
                      " of its samples is at byte " + std::to_string(offset) + ", " + Bytes(bytes) +
                      " long.";
      return;
    }
  }
  if (sample < sampleCount) {
    tableProblem_ = "Its sample tables place " + std::to_string(sample) + " of its " +
                    std::to_string(sampleCount) + " samples in chunks.";
    return;
  }
  for (const Span &mdat : mdats_)
    if (mdat.claimedEnd > file_.size()) {
      tableProblem_ = "Its audio data is cut short: its mdat box claims " +
                      Bytes(mdat.claimedEnd - mdat.bodyAt) + ", and the file holds " +
                      Bytes(mdat.end - mdat.bodyAt) + " of them.";
      return;
    }
  facts_.complete = true;
}

void Mp4Reader::Read() {
  Walk(0, file_.size(), 0, nullptr, -1);
  facts_.found = moov_;
  if (!file_.failure().empty()) {
    facts_.problem = file_.failure();
    return;
  }
  if (!moov_) {
    facts_.problem = !walkProblem_.empty() && ftypFirst_ ? walkProblem_
                     : ftypFirst_
                         ? "It is an MP4 file with no moov box, which would say what it holds."
                         : "It is not an MP4 file.";
    return;
  }
  const Track *audio = nullptr;
  for (const Track &track : tracks_) {
    if (track.handler == "vide")
      facts_.video = true;
    if (track.handler == "soun" && !audio)
      audio = &track;
  }
  if (!audio) {
    facts_.problem = !walkProblem_.empty() ? walkProblem_
                     : facts_.video        ? "It has a video track and no audio track."
                                           : "It has no audio track.";
    return;
  }
  facts_.audioTrack = true;
  Describe(*audio);
  Length(*audio);
  if (facts_.samples)
    facts_.seconds = static_cast<double>(*facts_.samples) / facts_.sampleRate;
  if (!walkProblem_.empty()) {
    facts_.problem = walkProblem_;
    return;
  }
  CheckSamples(*audio);
  if (!file_.failure().empty())
    facts_.problem = file_.failure(), facts_.complete = false;
  else if (!tableProblem_.empty())
    facts_.problem = tableProblem_;
  else if (facts_.sampleRate <= 0)
    facts_.problem = "Its audio track gives no sample rate.";
  else if (!facts_.samples)
    facts_.problem = "Its header does not give the length of its audio.";
  else if (!facts_.complete)
    facts_.problem = "Its audio track's sample tables could not be read.";
}

} // namespace

Mp4Facts ReadMp4Facts(ByteSource &file) {
  Mp4Facts facts;
  Mp4Reader(file, facts).Read();
  return facts;
}
