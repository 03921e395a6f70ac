#include "tags/Id3v2.h"

#include "audio/ByteOrder.h"
#include "tags/TagText.h"

#include <vector>

namespace {
const std::size_t kHeaderBytes = 10;

std::uint32_t Syncsafe(const unsigned char *b) {
  return static_cast<std::uint32_t>(b[0] & 0x7F) << 21 | (b[1] & 0x7F) << 14 | (b[2] & 0x7F) << 7 |
         (b[3] & 0x7F);
}
bool IsSyncsafe(const unsigned char *b) {
  return ((b[0] | b[1] | b[2] | b[3]) & 0x80) == 0;
}
const unsigned char *Bytes(const std::string &text, std::size_t at) {
  return reinterpret_cast<const unsigned char *>(text.data() + at);
}

// A tag's header (or footer, whose first three bytes are "3DI"): its whole
// size, with the header and any footer; 0 where it is none.
std::uint64_t WholeSize(const unsigned char *h, const char *magic) {
  if (h[0] != magic[0] || h[1] != magic[1] || h[2] != magic[2] || h[3] < 2 || h[3] > 4 ||
      h[4] == 0xFF || !IsSyncsafe(h + 6))
    return 0;
  const bool footer = h[3] == 4 && (h[5] & 0x10) != 0;
  return kHeaderBytes + Syncsafe(h + 6) + (footer ? kHeaderBytes : 0);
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
    return IsValidUtf8(bytes) ? bytes : Utf8FromLatin1(bytes);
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

void PutSyncsafe(std::string &out, std::uint32_t n) {
  for (int shift = 21; shift >= 0; shift -= 7)
    out += static_cast<char>((n >> shift) & 0x7F);
}
void PutFrame(std::string &out, const char *id, const std::string &data) {
  out += id;
  PutBe32(out, static_cast<std::uint32_t>(data.size()));
  out += std::string(2, '\0');
  out += data;
}
} // namespace

std::uint64_t Id3v2SizeAt(ByteSource &file, std::uint64_t offset) {
  unsigned char header[kHeaderBytes];
  if (!file.Get(offset, kHeaderBytes, header))
    return 0;
  return WholeSize(header, "ID3");
}

std::optional<Id3v2Tag> ReadId3v2At(ByteSource &file, std::uint64_t offset) {
  const std::uint64_t size = Id3v2SizeAt(file, offset);
  if (size == 0 || size > kMostTagBytes || offset > file.size() || size > file.size() - offset)
    return std::nullopt;
  Id3v2Tag tag;
  tag.bytes.resize(static_cast<std::size_t>(size));
  if (!file.Get(offset, tag.bytes.size(), reinterpret_cast<unsigned char *>(&tag.bytes[0])))
    return std::nullopt;
  tag.fields = Id3v2Fields(tag.bytes);
  return tag;
}

std::optional<Id3v2Tag> ReadId3v2EndingAt(ByteSource &file, std::uint64_t end) {
  unsigned char footer[kHeaderBytes];
  if (end < kHeaderBytes || !file.Get(end - kHeaderBytes, kHeaderBytes, footer))
    return std::nullopt;
  const std::uint64_t size = WholeSize(footer, "3DI");
  if (size == 0 || size > end)
    return std::nullopt;
  std::optional<Id3v2Tag> tag = ReadId3v2At(file, end - size);
  if (!tag || tag->bytes.size() != size)
    return std::nullopt;
  return tag;
}

TagFields Id3v2Fields(const std::string &tag) {
  TagFields fields;
  if (tag.size() < kHeaderBytes || WholeSize(Bytes(tag, 0), "ID3") > tag.size())
    return fields;
  const int version = static_cast<unsigned char>(tag[3]);
  const unsigned char flags = static_cast<unsigned char>(tag[5]);
  std::string body = tag.substr(kHeaderBytes, Syncsafe(Bytes(tag, 6)));
  if (version == 2 && (flags & 0x40) != 0)
    return fields; // compressed, in a way no version after it kept
  // In 2.2 and 2.3 the whole tag is unsynchronised; in 2.4 each frame is.
  if (version < 4 && (flags & 0x80) != 0)
    body = Resynchronised(body);
  std::size_t at = 0;
  if ((flags & 0x40) != 0 && body.size() >= 4)
    at = version == 3 ? 4 + Be32(Bytes(body, 0)) : Syncsafe(Bytes(body, 0));
  const std::size_t frameHeader = version == 2 ? 6 : 10;
  while (at < body.size() && body.size() - at >= frameHeader && body[at] != '\0') {
    const unsigned char *h = Bytes(body, at);
    std::string id;
    std::uint64_t size = 0;
    unsigned char formatFlags = 0;
    if (version == 2) {
      id = body.substr(at, 3);
      size = static_cast<std::uint64_t>(h[3]) << 16 | h[4] << 8 | h[5];
    } else {
      id = body.substr(at, 4);
      // Some writers put 2.3's plain sizes into 2.4 tags.
      size = version == 4 && IsSyncsafe(h + 4) ? Syncsafe(h + 4) : Be32(h + 4);
      formatFlags = h[9];
    }
    if (size > body.size() - at - frameHeader)
      break; // cut short: nothing after it can be trusted
    std::string data = body.substr(at + frameHeader, static_cast<std::size_t>(size));
    at += frameHeader + static_cast<std::size_t>(size);
    bool readable = true;
    if (version == 3) {
      readable = (formatFlags & 0xC0) == 0; // compressed or encrypted
      if ((formatFlags & 0x20) != 0)
        data = data.substr(std::min<std::size_t>(1, data.size()));
    } else if (version == 4) {
      readable = (formatFlags & 0x0C) == 0;
      std::size_t skip = ((formatFlags & 0x40) != 0 ? 1 : 0) + ((formatFlags & 0x01) != 0 ? 4 : 0);
      data = data.substr(std::min(skip, data.size()));
      if ((formatFlags & 0x02) != 0 || (flags & 0x80) != 0)
        data = Resynchronised(data);
    }
    if (readable)
      ReadFrame(id, data, version, fields);
  }
  return fields;
}

std::string MakeId3v23(const TagFields &fields) {
  std::string frames;
  for (const FieldNames &names : AllFields()) {
    std::string text = fields[names.field];
    if (names.field == Field::Year)
      text = YearOf(text);
    if (text.empty())
      continue;
    if (names.field == Field::Comment)
      // No language is known: "XXX", as the standard has it; no description.
      PutFrame(frames, names.id3v23,
               "\x01XXX\xFF\xFE" + std::string(2, '\0') + Utf16LeWithMark(text));
    else
      PutFrame(frames, names.id3v23, "\x01" + Utf16LeWithMark(text));
  }
  if (frames.empty() || frames.size() > kMostTagBytes - kHeaderBytes)
    return "";
  std::string tag = "ID3";
  tag += '\x03';
  tag += '\0';
  tag += '\0';
  PutSyncsafe(tag, static_cast<std::uint32_t>(frames.size()));
  return tag + frames;
}
