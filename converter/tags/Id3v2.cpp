#include "tags/Id3v2.h"

#include "audio/ByteOrder.h"
#include "audio/Id3Places.h"
#include "tags/Id3v23.h"
#include "tags/Id3v2Frames.h"
#include "tags/Id3v2Text.h"
#include "tags/TagText.h"
#include "text/AsciiCase.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace {
const unsigned char *Bytes(const std::string &text, std::size_t at) {
  return reinterpret_cast<const unsigned char *>(text.data() + at);
}

// Undoes unsynchronisation: each 0xFF 0x00 was a 0xFF.
std::string Resynchronised(const std::string &bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out += bytes[i];
    if (static_cast<unsigned char>(bytes[i]) == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == 0)
      ++i;
  }
  return out;
}

// A tag's frames: its body, resynchronised where the tag as a whole is
// unsynchronised, and where the first frame starts in it.
struct FrameArea {
  std::string body;
  std::size_t first = 0;
};
std::optional<FrameArea> FramesOf(const std::string &tag, const Id3v2Header &header) {
  if (header.version == 2 && (header.flags & 0x40) != 0)
    return std::nullopt; // compressed, in a way no version after it kept
  FrameArea frames;
  frames.body = tag.substr(kId3v2HeaderBytes, header.bodyBytes);
  // In 2.2 and 2.3 the whole tag is unsynchronised; in 2.4 each frame is.
  if (header.version < 4 && (header.flags & 0x80) != 0)
    frames.body = Resynchronised(frames.body);
  if ((header.flags & 0x40) != 0 && frames.body.size() >= 4) {
    const unsigned char *size = Bytes(frames.body, 0);
    // 2.4 writes the extended header's size syncsafe, as the tag's own: one
    // that is not says nothing of where the frames start.
    if (header.version == 4 && !IsSyncsafe32(size))
      return std::nullopt;
    // 2.3's size leaves out its own four bytes; counted in 64 bits, a size
    // near 4 GiB does not wrap round to the header's first bytes, and one
    // past the body leaves no frames.
    const std::uint64_t first =
        header.version == 3 ? 4 + std::uint64_t{Be32(size)} : Syncsafe32(size);
    frames.first = static_cast<std::size_t>(std::min<std::uint64_t>(first, frames.body.size()));
  }
  return frames;
}

struct FrameHead {
  std::string id;
  std::uint64_t size = 0; // of its data
  unsigned char formatFlags = 0;
};
FrameHead FrameHeadAt(const std::string &body, std::size_t at, int version) {
  const unsigned char *h = Bytes(body, at);
  FrameHead frame;
  if (version == 2) {
    frame.id = body.substr(at, 3);
    frame.size = static_cast<std::uint64_t>(h[3]) << 16 | h[4] << 8 | h[5];
  } else {
    frame.id = body.substr(at, 4);
    // Some writers put 2.3's plain sizes into 2.4 tags.
    frame.size = version == 4 && IsSyncsafe32(h + 4) ? Syncsafe32(h + 4) : Be32(h + 4);
    frame.formatFlags = h[9];
  }
  return frame;
}

// A frame's data as its text is read: without what its format flags put
// before it, and resynchronised where it is unsynchronised; none where it
// is compressed or encrypted.
std::optional<std::string> Unwrapped(std::string data, const Id3v2Header &header,
                                     unsigned char formatFlags) {
  if (header.version == 3) {
    if ((formatFlags & 0xC0) != 0) // compressed or encrypted
      return std::nullopt;
    if ((formatFlags & 0x20) != 0) // a group's byte
      data = data.substr(std::min<std::size_t>(1, data.size()));
  } else if (header.version == 4) {
    if ((formatFlags & 0x0C) != 0)
      return std::nullopt;
    const std::size_t skip =
        ((formatFlags & 0x40) != 0 ? 1 : 0) + ((formatFlags & 0x01) != 0 ? 4 : 0);
    data = data.substr(std::min(skip, data.size()));
    if ((formatFlags & 0x02) != 0 || (header.flags & 0x80) != 0)
      data = Resynchronised(data);
  }
  return data;
}

} // namespace

std::optional<Id3v2Tag> ReadId3v2At(ByteSource &file, std::uint64_t offset) {
  const std::optional<Id3v2Header> header = Id3v2HeaderAt(file, offset);
  if (!header)
    return std::nullopt;
  const std::uint64_t size = header->WholeBytes();
  if (size > kMostTagBytes || offset > file.size() || size > file.size() - offset)
    return std::nullopt;
  Id3v2Tag tag;
  tag.bytes.resize(static_cast<std::size_t>(size));
  if (!file.Get(offset, tag.bytes.size(), reinterpret_cast<unsigned char *>(&tag.bytes[0])))
    return std::nullopt;
  tag.version = header->version;
  tag.tags = Id3v2Fields(tag.bytes);
  return tag;
}

std::optional<Id3v2Tag> ReadId3v2EndingAt(ByteSource &file, std::uint64_t end) {
  unsigned char bytes[kId3v2HeaderBytes];
  if (end < sizeof bytes || !file.Get(end - sizeof bytes, sizeof bytes, bytes))
    return std::nullopt;
  const std::optional<Id3v2Header> footer = ParseId3v2Footer(bytes);
  const std::uint64_t size = footer ? footer->WholeBytes() : 0;
  if (!footer || size > end)
    return std::nullopt;
  // The tag the footer ends says so itself: an ID3v2.4 tag with a footer.
  const std::optional<Id3v2Header> header = Id3v2HeaderAt(file, end - size);
  if (!header || !header->footer)
    return std::nullopt;
  std::optional<Id3v2Tag> tag = ReadId3v2At(file, end - size);
  if (!tag || tag->bytes.size() != size)
    return std::nullopt;
  return tag;
}

namespace {
// Each frame of a whole tag that can be read, with its data unwrapped, in
// the tag's order: frames that cannot be (compressed, encrypted) are passed
// over, and the walk stops at the first one that runs past the tag.
void ForEachFrame(
    const std::string &tag,
    const std::function<void(const std::string &id, const std::string &data)> &visit) {
  const std::optional<Id3v2Header> header =
      tag.size() < kId3v2HeaderBytes ? std::nullopt : ParseId3v2Header(Bytes(tag, 0));
  if (!header || header->WholeBytes() > tag.size())
    return;
  const std::optional<FrameArea> frames = FramesOf(tag, *header);
  if (!frames)
    return;
  const std::string &body = frames->body;
  const std::size_t headerBytes = header->version == 2 ? 6 : 10;
  for (std::size_t at = frames->first;
       at < body.size() && body.size() - at >= headerBytes && body[at] != '\0';) {
    const FrameHead frame = FrameHeadAt(body, at, header->version);
    if (frame.size > body.size() - at - headerBytes)
      break; // cut short: nothing after it can be trusted
    const std::size_t size = static_cast<std::size_t>(frame.size);
    const std::optional<std::string> data =
        Unwrapped(body.substr(at + headerBytes, size), *header, frame.formatFlags);
    at += headerBytes + size;
    if (data)
      visit(frame.id, *data);
  }
}

// 2.2's PIC names its image by a three-letter format, not a MIME type.
std::string MimeOfFormat(const std::string &format) {
  if (format == "JPG")
    return "image/jpeg";
  if (format == "-->")
    return format;
  return "image/" + AsciiLower(format);
}

// APIC (2.3, 2.4): the text's encoding, the MIME type in Latin-1 to a NUL,
// the picture's type, its description in the text's encoding to its
// terminator, and the picture's bytes. PIC (2.2): the same with a
// three-letter format for the MIME type.
std::optional<Picture> ReadPicture(const std::string &data, int version) {
  if (data.empty())
    return std::nullopt;
  const unsigned char encoding = static_cast<unsigned char>(data[0]);
  Picture picture;
  std::size_t at = 1;
  if (version == 2) {
    if (data.size() < 5)
      return std::nullopt;
    picture.mime = MimeOfFormat(data.substr(1, 3));
    at = 4;
  } else {
    const std::size_t nul = data.find('\0', 1);
    if (nul == std::string::npos)
      return std::nullopt;
    picture.mime = data.substr(1, nul - 1);
    at = nul + 1;
  }
  if (at >= data.size())
    return std::nullopt;
  picture.type = static_cast<unsigned char>(data[at]);
  std::size_t bytes = 0;
  picture.description = WithoutBlanksAround(Id3StringAt(encoding, data, at + 1, bytes));
  picture.data = data.substr(bytes);
  return picture;
}

// What the frames of one tag say, gathered frame by frame: the fields
// whose frames come in any order (the date's parts, TXXX frames that stand
// for a field) are settled once every frame is read.
class TagReader {
public:
  explicit TagReader(int version) : version_(version) {}
  void Read(const std::string &id, const std::string &data);
  RecordingTags Done();

private:
  void ReadText(const std::string &id23, const std::vector<std::string> &values);
  void ReadDescribed(const std::string &id23, const std::string &data);
  std::string Date() const;

  int version_;
  RecordingTags tags_;
  std::string year_, dayMonth_, time_, recorded_, released_;
  std::vector<std::pair<std::string, std::vector<std::string>>> userTexts_; // TXXX
  std::vector<std::string> people_;                                         // TIPL, TMCL
};

void TagReader::Read(const std::string &id, const std::string &data) {
  const std::string id23 = Id3v23Id(id, version_);
  if (id23.empty() || data.empty())
    return;
  const unsigned char encoding = static_cast<unsigned char>(data[0]);
  if (id23 == "APIC") {
    if (std::optional<Picture> picture = ReadPicture(data, version_))
      tags_.pictures.push_back(std::move(*picture));
  } else if (id23 == "TXXX") {
    std::size_t text = 0;
    const std::string description = WithoutBlanksAround(Id3StringAt(encoding, data, 1, text));
    userTexts_.emplace_back(description, Id3TextValues(encoding, data.substr(text)));
  } else if (id23[0] == 'T') {
    ReadText(id23, Id3TextValues(encoding, data.substr(1)));
  } else if (id23 == "COMM" || id23 == "USLT") {
    ReadDescribed(id23, data);
  } else if (std::optional<std::string> kept = Id3v23FrameData(id23, data, version_)) {
    tags_.frames.push_back({id23, std::move(*kept)});
  }
}

void TagReader::ReadText(const std::string &id23, const std::vector<std::string> &values) {
  const std::string first = values.empty() ? "" : values.front();
  if (id23 == "TYER") {
    year_ = first;
  } else if (id23 == "TDAT") {
    dayMonth_ = first;
  } else if (id23 == "TIME") {
    time_ = first;
  } else if (id23 == "TDRC") {
    recorded_ = first;
  } else if (id23 == "TDRL") {
    released_ = first;
    tags_.OfferNamed(NameOfId3v24TextFrame(id23), values);
  } else if (id23 == "TCON") {
    std::vector<std::string> genres;
    for (const std::string &value : values)
      for (const std::string &genre : GenreNames(value))
        genres.push_back(genre);
    tags_.Offer(Field::Genre, genres);
  } else if (id23 == "TDOR") { // ID3v2.3 keeps the year of the original release
    tags_.OfferTextFrame("TORY", {YearOf(first)});
    if (CanonicalDate(first).size() > 4)
      tags_.OfferNamed("ORIGINALDATE", values);
  } else if (id23 == "TIPL" || id23 == "TMCL") {
    people_.insert(people_.end(), values.begin(), values.end());
  } else if (const FieldNames *field = FieldOfFrame(id23)) {
    tags_.Offer(field->field, values);
  } else if (IsId3v23TextFrame(id23) || version_ == 3) {
    tags_.OfferTextFrame(id23, values);
  } else {
    const char *name = NameOfId3v24TextFrame(id23);
    tags_.OfferNamed(name != nullptr ? name : id23, values);
  }
}

// COMM and USLT: the encoding, a language, a short description, then the
// text. A described one is a player's own note ("iTunNORM") or another
// text beside the comment, and is kept as a frame.
void TagReader::ReadDescribed(const std::string &id23, const std::string &data) {
  if (data.size() < 4)
    return;
  const unsigned char encoding = static_cast<unsigned char>(data[0]);
  std::size_t text = 0;
  const std::string description = WithoutBlanksAround(Id3StringAt(encoding, data, 4, text));
  const Field field = id23 == "COMM" ? Field::Comment : Field::Lyrics;
  if (description.empty() && tags_.Offer(field, Id3TextValues(encoding, data.substr(text))))
    return;
  if (std::optional<std::string> kept = Id3v23FrameData(id23, data, version_))
    tags_.frames.push_back({id23, std::move(*kept)});
}

// TDRC's date, else TYER's year with TDAT's day and month ("1403" is the
// 14th of March) and TIME's hour and minute ("1020"), else TDRL's.
std::string TagReader::Date() const {
  if (!recorded_.empty())
    return recorded_;
  const std::string day =
      dayMonth_.size() == 4 ? "-" + dayMonth_.substr(2, 2) + "-" + dayMonth_.substr(0, 2) : "";
  const std::string time =
      time_.size() == 4 ? "T" + time_.substr(0, 2) + ":" + time_.substr(2, 2) : "";
  for (const std::string &date : {year_ + day + time, year_ + day, year_})
    if (ParseTagDate(date))
      return date;
  return year_.empty() ? released_ : year_;
}

RecordingTags TagReader::Done() {
  tags_.Offer(Field::Date, Date());
  if (!people_.empty()) { // ID3v2.3's IPLS: the pairs of role and name, each ended
    const unsigned char encoding = Id3v23EncodingOf(people_);
    std::string data(1, static_cast<char>(encoding));
    for (const std::string &person : people_)
      data += Id3v23Ended(encoding, person);
    tags_.frames.push_back({"IPLS", data});
  }
  for (const auto &[description, values] : userTexts_) {
    const FieldNames *field = FieldNamed(description);
    if (field == nullptr || !tags_.OfferText(field->field, values))
      tags_.OfferNamed(description, values);
  }
  return std::move(tags_);
}
} // namespace

RecordingTags Id3v2Fields(const std::string &tag) {
  const std::optional<Id3v2Header> header =
      tag.size() < kId3v2HeaderBytes ? std::nullopt : ParseId3v2Header(Bytes(tag, 0));
  TagReader reader(header ? header->version : 3);
  ForEachFrame(tag, [&](const std::string &id, const std::string &data) { reader.Read(id, data); });
  return reader.Done();
}

std::vector<Picture> Id3v2Pictures(const std::string &tag) {
  return Id3v2Fields(tag).pictures;
}
