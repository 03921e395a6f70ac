#include "tags/Id3v2.h"

#include "audio/ByteOrder.h"
#include "audio/Id3Places.h"
#include "tags/TagText.h"

#include "text/AsciiCase.h"

#include <algorithm>
#include <functional>
#include <optional>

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

// A text in one of ID3v2's four encodings.
std::string Decoded(unsigned char encoding, const std::string &bytes) {
  switch (encoding) {
  case 0:
    return Utf8FromLatin1(bytes);
  case 1:
    return Utf8FromUtf16Bytes(bytes, false);
  case 2:
    return Utf8FromUtf16Bytes(bytes, true);
  case 3:
    return Utf8OrLatin1(bytes);
  default:
    return "";
  }
}

// Where the text after a terminated string in `encoding` starts.
std::size_t AfterTerminated(unsigned char encoding, const std::string &bytes, std::size_t from) {
  if (encoding == 1 || encoding == 2) {
    for (std::size_t i = from; i + 1 < bytes.size(); i += 2)
      if (bytes[i] == 0 && bytes[i + 1] == 0)
        return i + 2;
    return bytes.size();
  }
  const std::size_t nul = bytes.find('\0', from);
  return nul == std::string::npos ? bytes.size() : nul + 1;
}

const FieldNames *FieldOfFrame(const std::string &id, int version) {
  for (const FieldNames &names : AllFields()) {
    const char *own = version == 2 ? names.id3v22 : names.id3v23;
    if (id == own || (version == 4 && names.id3v24 != nullptr && id == names.id3v24))
      return &names;
  }
  return nullptr;
}

void ReadFrame(const std::string &id, const std::string &data, int version, TagFields &fields) {
  const FieldNames *names = FieldOfFrame(id, version);
  if (names == nullptr || data.empty())
    return;
  const unsigned char encoding = static_cast<unsigned char>(data[0]);
  if (names->field == Field::Comment) {
    // The encoding, a language, a short description, then the text. A
    // described one is a player's own note ("iTunNORM"), not the comment.
    if (data.size() < 4)
      return;
    const std::size_t text = AfterTerminated(encoding, data, 4);
    const std::string description = TrimmedTagText(Decoded(encoding, data.substr(4, text - 4)));
    if (description.empty())
      fields.Offer(Field::Comment, TrimmedTagText(Decoded(encoding, data.substr(text))));
    return;
  }
  std::string text = TrimmedTagText(Decoded(encoding, data.substr(1)));
  if (names->field == Field::Genre)
    text = GenreName(text);
  fields.Offer(names->field, text);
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
    frames.first = header.version == 3 ? 4 + Be32(size) : Syncsafe32(size);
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

const std::size_t kFrameHeaderBytes = 10; // of 2.3 and 2.4

// A description or other short text in UTF-16 with its byte-order mark, and
// the two zero bytes that end it where more follows.
std::string UnicodeTerminated(const std::string &utf8) {
  return Utf16LeWithMark(utf8) + std::string(2, '\0');
}

// A text up to its first NUL: in a frame, a NUL ends it.
std::string UpToNul(const std::string &text) {
  return text.substr(0, text.find('\0'));
}

// An APIC frame's data: its text in UTF-16 as the other frames', the MIME
// type in Latin-1 (FLAC's is printable ASCII), a picture type of more than a
// byte taken as "other", and the picture's bytes as they are. A MIME type or
// description with a NUL in it (a broken FLAC's) goes up to its NUL: what
// came after would be read as the picture's first bytes.
std::string ApicData(const Picture &picture) {
  std::string data = "\x01" + UpToNul(picture.mime) + std::string(1, '\0');
  data += static_cast<char>(picture.type <= 0xFF ? picture.type : 0);
  return data + UnicodeTerminated(UpToNul(picture.description)) + picture.data;
}

void PutFrame(std::string &out, const char *id, const std::string &data) {
  out += id;
  PutBe32(out, static_cast<std::uint32_t>(data.size()));
  out += std::string(2, '\0');
  out += data;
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
  tag.fields = Id3v2Fields(tag.bytes);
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
    const std::function<void(const std::string &id, const std::string &data, int version)> &visit) {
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
      visit(frame.id, *data, header->version);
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
  const std::size_t bytes = AfterTerminated(encoding, data, at + 1);
  picture.description = TrimmedTagText(Decoded(encoding, data.substr(at + 1, bytes - at - 1)));
  picture.data = data.substr(bytes);
  return picture;
}
} // namespace

TagFields Id3v2Fields(const std::string &tag) {
  TagFields fields;
  ForEachFrame(tag, [&](const std::string &id, const std::string &data, int version) {
    ReadFrame(id, data, version, fields);
  });
  return fields;
}

std::vector<Picture> Id3v2Pictures(const std::string &tag) {
  std::vector<Picture> pictures;
  ForEachFrame(tag, [&](const std::string &id, const std::string &data, int version) {
    if (id == (version == 2 ? "PIC" : "APIC"))
      if (std::optional<Picture> picture = ReadPicture(data, version))
        pictures.push_back(std::move(*picture));
  });
  return pictures;
}

std::string MakeId3v23(const TagFields &fields, const std::vector<Picture> &pictures) {
  std::string frames;
  for (const FieldNames &names : AllFields()) {
    std::string text = fields[names.field];
    if (names.field == Field::Year)
      text = YearOf(text);
    if (text.empty())
      continue;
    if (names.field == Field::Comment)
      // No language is known: "XXX", as the standard has it; no description.
      PutFrame(frames, names.id3v23, "\x01XXX" + UnicodeTerminated("") + Utf16LeWithMark(text));
    else
      PutFrame(frames, names.id3v23, "\x01" + Utf16LeWithMark(text));
  }
  const std::size_t most = kMostTagBytes - kId3v2HeaderBytes;
  if (frames.size() > most)
    return "";
  for (const Picture &picture : pictures) {
    const std::string data = ApicData(picture);
    if (data.size() + kFrameHeaderBytes <= most - frames.size())
      PutFrame(frames, "APIC", data);
  }
  if (frames.empty())
    return "";
  std::string tag = "ID3";
  tag += '\x03';
  tag += '\0';
  tag += '\0';
  PutSyncsafe32(tag, static_cast<std::uint32_t>(frames.size()));
  return tag + frames;
}
