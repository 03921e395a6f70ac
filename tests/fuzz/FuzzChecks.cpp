#include "FuzzChecks.h"

#include "audio/Id3Places.h"
#include "tags/Id3v2.h"
#include "tags/Id3v23.h"
#include "tags/TagText.h"
#include "text/AsciiCase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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

bool OneOf(long value, std::initializer_list<long> values) {
  for (long v : values)
    if (v == value)
      return true;
  return false;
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

void CheckText(const std::string &text, const std::string &what) {
  FUZZ_CHECK(IsValidUtf8(text), what + " is not valid UTF-8: " + Shown(text));
}

void CheckTrimmed(const std::string &text, const std::string &what) {
  CheckText(text, what);
  FUZZ_CHECK(TrimmedTagText(text) == text, what + " is not trimmed: " + Shown(text));
}

void CheckFields(const RecordingTags &tags, const std::string &what) {
  for (const FieldNames &names : AllFields())
    for (const std::string &value : tags.values(names.field))
      CheckTrimmed(value, what + " " + names.id3v23);
  // Names are text too, with no control character that would break the
  // TXXX frame they are written to.
  for (const NamedField &named : tags.named()) {
    CheckText(named.name, what + " name");
    FUZZ_CHECK(std::none_of(named.name.begin(), named.name.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
               what + " name " + Shown(named.name) + " has a control character");
    for (const std::string &value : named.values)
      CheckTrimmed(value, what + " " + Shown(named.name));
  }
  for (const NamedField &frame : tags.textFrames())
    for (const std::string &value : frame.values)
      CheckTrimmed(value, what + " " + Shown(frame.name));
  for (const Picture &picture : tags.pictures)
    CheckText(picture.description, what + " picture's description");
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

namespace {
std::string Joined(const std::vector<std::string> &values, const std::string &between) {
  std::string joined;
  for (const std::string &value : values)
    joined += (joined.empty() ? "" : between) + value;
  return joined;
}

// A date as TYER, TDAT and TIME give it back.
std::string AsId3v23HoldsIt(const std::string &date) {
  const std::string year = YearOf(date);
  if (year.empty())
    return date; // kept as it was, in a TXXX frame of its name
  std::optional<TagDate> parsed = ParseTagDate(date);
  if (!parsed || parsed->day == 0)
    return year;
  parsed->second = -1;
  if (parsed->minute < 0)
    parsed->hour = -1;
  return TagDateText(*parsed);
}
} // namespace

RecordingTags AsId3v2ReadsThem(const RecordingTags &tags) {
  RecordingTags read;
  for (const FieldNames &names : AllFields()) {
    const std::vector<std::string> &values = tags.values(names.field);
    if (values.empty())
      continue;
    if (names.field == Field::Date) {
      read.Offer(names.field, AsId3v23HoldsIt(values.front()));
    } else if (names.field == Field::Genre) {
      // A first name that would read back as another is written after a
      // bracket.
      std::vector<std::string> written = values;
      if (GenreWantsASecondBracket(written[0]))
        written[0] = "(" + written[0];
      const std::string text = Joined(written, "/");
      // One of digits alone is a TXXX GENRE frame's, read as the name.
      const bool digits = text.find_first_not_of("0123456789") == std::string::npos;
      read.Offer(names.field, digits ? std::vector<std::string>{text} : GenreNames(text));
    } else {
      const bool lines = names.field == Field::Comment || names.field == Field::Lyrics;
      read.Offer(names.field, Joined(values, lines ? "\n" : "/"));
    }
  }
  // A named field is a TXXX frame, whose description, without the blanks
  // around it, may name a field that no frame gave: its text is read as
  // such a field's plain text is (a genre's "((" is one bracket).
  for (const NamedField &named : tags.named())
    if (const FieldNames *field = FieldNamed(WithoutBlanksAround(named.name)))
      read.OfferText(field->field, {Joined(named.values, "/")});
  return read;
}

namespace {
Picture AsId3v2ReadsIt(const Picture &picture) {
  Picture read;
  read.type = picture.type <= 0xFF ? picture.type : 0;
  read.mime = picture.mime.substr(0, picture.mime.find('\0'));
  read.description = TrimmedTagText(picture.description.substr(0, picture.description.find('\0')));
  read.data = picture.data;
  return read;
}
} // namespace

std::vector<Picture> AsId3v2ReadsThem(const std::vector<Picture> &pictures) {
  std::vector<Picture> read;
  for (const Picture &picture : pictures)
    read.push_back(AsId3v2ReadsIt(picture));
  return read;
}

void CheckSameFields(const RecordingTags &got, const RecordingTags &wanted,
                     const std::string &what) {
  for (const FieldNames &names : AllFields())
    FUZZ_CHECK(got.values(names.field) == wanted.values(names.field),
               what + " " + names.id3v23 + ": " + Shown(Joined(got.values(names.field), "|")) +
                   ", not " + Shown(Joined(wanted.values(names.field), "|")));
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

// Each named field of no field's name is a TXXX frame that reads back by
// its name without the blanks around it, its values in one, as ID3v2.3 has
// it. Of names that read back as one, the first is the one read.
namespace {
void CheckSameNamedFields(const RecordingTags &back, const RecordingTags &written,
                          const std::string &what) {
  std::vector<std::string> seen;
  for (const NamedField &named : written.named()) {
    const std::string name = AsciiLower(WithoutBlanksAround(named.name));
    if (name.empty() || FieldNamed(name) != nullptr ||
        std::find(seen.begin(), seen.end(), name) != seen.end())
      continue;
    seen.push_back(name);
    const std::vector<std::string> *got = back.Named(name);
    const std::vector<std::string> wanted{Joined(named.values, "/")};
    FUZZ_CHECK(got != nullptr && *got == wanted,
               what + " TXXX " + Shown(named.name) + ": " +
                   (got == nullptr ? "none" : Shown(Joined(*got, "|"))) + ", not " +
                   Shown(wanted.front()));
  }
}
} // namespace

void CheckId3v23RoundTrip(const RecordingTags &fields, const std::vector<Picture> &pictures,
                          const std::string &what) {
  RecordingTags written;
  for (const FieldNames &names : AllFields())
    written.Offer(names.field, fields.values(names.field));
  for (const NamedField &named : fields.named())
    written.OfferNamed(named.name, named.values);
  written.pictures = pictures;
  const std::string made = MakeId3v23(written);
  if (written.empty()) {
    FUZZ_CHECK(made.empty(), what + ": " + Shown(made));
    return;
  }
  CheckWholeTagIn(made, made, what);
  FUZZ_CHECK(made[3] == 3, what + ": version " + std::to_string(made[3]));
  const RecordingTags back = Id3v2Fields(made);
  CheckSameFields(back, AsId3v2ReadsThem(written), what);
  CheckSamePictures(back.pictures, AsId3v2ReadsThem(pictures), what);
  CheckSameNamedFields(back, written, what);
}

} // namespace fuzz
