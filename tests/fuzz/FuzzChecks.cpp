#include "FuzzChecks.h"

#include "audio/Id3Places.h"
#include "tags/Id3v2.h"
#include "tags/TagText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace fuzz {

void Failed(const char *file, int line, const char *check, const std::string &detail) {
  std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n  %s\n", file, line, check, detail.c_str());
  std::fflush(stderr);
  std::abort();
}

std::string Bytes(const std::uint8_t *data, std::size_t size) {
  return size == 0 ? std::string() : std::string(reinterpret_cast<const char *>(data), size);
}

std::string Shown(const std::string &bytes) {
  std::string shown = "\"";
  for (std::size_t i = 0; i < bytes.size() && i < 200; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
      shown += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    }
  }
  shown += bytes.size() > 200 ? "\"..." : "\"";
  return shown + " (" + std::to_string(bytes.size()) + " bytes)";
}

bool Near(double a, double b) {
  return std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b));
}

unsigned char Parts::Byte() {
  return at_ < input_.size() ? static_cast<unsigned char>(input_[at_++]) : 0;
}

std::string Parts::Sized() {
  const std::size_t size = Byte() | static_cast<std::size_t>(Byte()) << 8;
  const std::string part = input_.substr(at_, std::min(size, input_.size() - at_));
  at_ += part.size();
  return part;
}

std::string Parts::Rest() {
  const std::string rest = input_.substr(at_);
  at_ = input_.size();
  return rest;
}

ByteSource CountingSource(const std::string &bytes, Counted &counted) {
  auto held = std::make_shared<std::string>(bytes);
  return ByteSource(held->size(), [held, &counted](std::uint64_t offset, char *out,
                                                   std::size_t count, std::size_t &got,
                                                   std::string &) {
    got = offset >= held->size() ? 0 : std::min<std::size_t>(count, held->size() - offset);
    if (got > 0)
      std::memcpy(out, held->data() + offset, got);
    counted.bytes += got;
    ++counted.reads;
    return true;
  });
}

void CheckText(const std::string &text, const std::string &what) {
  FUZZ_CHECK(IsValidUtf8(text), what + " is not valid UTF-8: " + Shown(text));
}

void CheckTrimmed(const std::string &text, const std::string &what) {
  CheckText(text, what);
  FUZZ_CHECK(TrimmedTagText(text) == text, what + " is not trimmed: " + Shown(text));
}

std::string NameOf(Field field) {
  for (const FieldNames &names : AllFields())
    if (names.field == field)
      return names.id3v23;
  return "?";
}

void CheckFields(const TagFields &fields, const std::string &what) {
  for (const FieldNames &names : AllFields())
    CheckTrimmed(fields[names.field], what + " " + names.id3v23);
}

void CheckWholeTagIn(const std::string &tag, const std::string &file, const std::string &what) {
  FUZZ_CHECK(file.find(tag) != std::string::npos, what + " is not in the file: " + Shown(tag));
  const std::optional<Id3v2Header> header =
      tag.size() >= kId3v2HeaderBytes
          ? ParseId3v2Header(reinterpret_cast<const unsigned char *>(tag.data()))
          : std::nullopt;
  FUZZ_CHECK(header && header->WholeBytes() == tag.size() && tag.size() <= kMostTagBytes,
             what + " is not a whole tag: " + Shown(tag));
}

TagFields AsId3v2ReadsThem(const TagFields &fields) {
  TagFields read;
  for (const FieldNames &names : AllFields()) {
    std::string text = fields[names.field];
    if (names.field == Field::Year)
      text = YearOf(text);
    else if (names.field == Field::Genre && !text.empty())
      text = GenreName(text);
    read.Offer(names.field, text);
  }
  return read;
}

Picture AsId3v2ReadsIt(const Picture &picture) {
  Picture read;
  read.type = picture.type <= 0xFF ? picture.type : 0;
  read.mime = picture.mime.substr(0, picture.mime.find('\0'));
  read.description = TrimmedTagText(picture.description);
  read.data = picture.data;
  return read;
}

std::vector<Picture> AsId3v2ReadsThem(const std::vector<Picture> &pictures) {
  std::vector<Picture> read;
  for (const Picture &picture : pictures)
    read.push_back(AsId3v2ReadsIt(picture));
  return read;
}

void CheckSameFields(const TagFields &got, const TagFields &wanted, const std::string &what) {
  for (const FieldNames &names : AllFields())
    FUZZ_CHECK(got[names.field] == wanted[names.field], what + " " + names.id3v23 + ": " +
                                                            Shown(got[names.field]) + ", not " +
                                                            Shown(wanted[names.field]));
}

void CheckSamePictures(const std::vector<Picture> &got, const std::vector<Picture> &wanted,
                       const std::string &what) {
  FUZZ_CHECK(got.size() == wanted.size(), what + ": " + std::to_string(got.size()) +
                                              " pictures, not " + std::to_string(wanted.size()));
  for (std::size_t i = 0; i < got.size(); ++i) {
    const Picture &a = got[i], &b = wanted[i];
    const std::string which = what + " picture " + std::to_string(i);
    FUZZ_CHECK(a.type == b.type,
               which + " type " + std::to_string(a.type) + ", not " + std::to_string(b.type));
    FUZZ_CHECK(a.mime == b.mime, which + " MIME type " + Shown(a.mime) + ", not " + Shown(b.mime));
    FUZZ_CHECK(a.description == b.description,
               which + " description " + Shown(a.description) + ", not " + Shown(b.description));
    FUZZ_CHECK(a.data == b.data, which + " data " + Shown(a.data) + ", not " + Shown(b.data));
    FUZZ_CHECK(a.width == b.width && a.height == b.height && a.depth == b.depth &&
                   a.colours == b.colours,
               which + " size");
  }
}

} // namespace fuzz
