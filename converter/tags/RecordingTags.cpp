#include "tags/RecordingTags.h"

#include "tags/TagText.h"
#include "text/AsciiCase.h"

#include <algorithm>

namespace {
// The values that have text, without the blanks around them.
std::vector<std::string> WithText(const std::vector<std::string> &values, bool dates) {
  std::vector<std::string> kept;
  for (const std::string &value : values) {
    const std::string text = WithoutBlanksAround(value);
    if (!text.empty())
      kept.push_back(dates ? CanonicalDate(text) : text);
  }
  return kept;
}

// The field of that name, in any case; none where there is none.
template <typename Fields>
auto Find(Fields &fields, const std::string &name) -> decltype(&fields[0]) {
  const std::string lower = AsciiLower(name);
  for (auto &field : fields)
    if (AsciiLower(field.name) == lower)
      return &field;
  return nullptr;
}

bool OfferTo(std::vector<NamedField> &fields, const std::string &name,
             const std::vector<std::string> &values) {
  const std::vector<std::string> kept = WithText(values, false);
  if (name.empty() || kept.empty())
    return false;
  NamedField *held = Find(fields, name);
  if (held != nullptr && !held->values.empty())
    return false;
  if (held != nullptr)
    held->values = kept;
  else
    fields.push_back({name, kept});
  return true;
}

bool FillNamed(std::vector<NamedField> &fields, const std::vector<NamedField> &lower) {
  bool took = false;
  for (const NamedField &field : lower)
    took = OfferTo(fields, field.name, field.values) || took;
  return took;
}

// What tells one frame from another of the same id: the start of its data
// up to its first NUL (an owner, a description), at most this much.
const std::size_t kFrameKeyBytes = 64;
std::string FrameKey(const Id3Frame &frame) {
  const std::size_t nul = frame.data.find('\0');
  return frame.id + frame.data.substr(0, std::min(nul, kFrameKeyBytes));
}

// Whether `more` says more of the same date than `date` does.
bool SaysMoreOf(const std::string &more, const std::string &date) {
  return ParseTagDate(more) && ParseTagDate(date) && more.size() > date.size() &&
         more.compare(0, date.size(), date) == 0;
}
} // namespace

const std::string &RecordingTags::operator[](Field field) const {
  static const std::string none;
  const std::vector<std::string> &held = values(field);
  return held.empty() ? none : held.front();
}

bool RecordingTags::Offer(Field field, const std::vector<std::string> &values) {
  std::vector<std::string> &held = values_[Index(field)];
  if (!held.empty())
    return false;
  held = WithText(values, field == Field::Date);
  return !held.empty();
}

bool RecordingTags::OfferText(Field field, const std::vector<std::string> &values) {
  if (field != Field::Genre)
    return Offer(field, values);
  std::vector<std::string> genres;
  for (const std::string &value : values)
    for (const std::string &genre : GenreNames(value, GenreForm::Text))
      genres.push_back(genre);
  return Offer(field, genres);
}

const std::vector<std::string> *RecordingTags::Named(const std::string &name) const {
  const NamedField *field = Find(named_, name);
  return field != nullptr ? &field->values : nullptr;
}

bool RecordingTags::OfferNamed(const std::string &name, const std::vector<std::string> &values) {
  // The name is the file's (a Vorbis comment's, an APEv2 key, an INFO id),
  // and it is written as a TXXX frame's description: as text, with an older
  // writer's Latin-1 read as such. A name with a control character in it,
  // a NUL above all, is no name a writer gives; in a TXXX frame it would end
  // the description early and turn the rest into values, or another field.
  const std::string text = Utf8OrLatin1(name);
  if (std::any_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }))
    return false;
  return OfferTo(named_, text, values);
}

bool RecordingTags::OfferTextFrame(const std::string &id, const std::vector<std::string> &values) {
  return OfferTo(textFrames_, id, values);
}

bool RecordingTags::FillFrom(const RecordingTags &lower) {
  bool took = false;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    std::vector<std::string> &held = values_[i];
    const std::vector<std::string> &offered = lower.values_[i];
    const bool date = i == Index(Field::Date);
    if (!offered.empty() && (held.empty() || (date && SaysMoreOf(offered.front(), held.front())))) {
      held = offered;
      took = true;
    }
  }
  took = FillNamed(named_, lower.named_) || took;
  took = FillNamed(textFrames_, lower.textFrames_) || took;
  const std::size_t ownPictures = pictures.size();
  for (const Picture &picture : lower.pictures) {
    const auto end = pictures.begin() + static_cast<std::ptrdiff_t>(ownPictures);
    if (std::none_of(pictures.begin(), end,
                     [&](const Picture &own) { return own.type == picture.type; })) {
      pictures.push_back(picture);
      took = true;
    }
  }
  const std::size_t ownFrames = frames.size();
  for (const Id3Frame &frame : lower.frames) {
    const auto end = frames.begin() + static_cast<std::ptrdiff_t>(ownFrames);
    if (std::none_of(frames.begin(), end,
                     [&](const Id3Frame &own) { return FrameKey(own) == FrameKey(frame); })) {
      frames.push_back(frame);
      took = true;
    }
  }
  return took;
}

bool RecordingTags::AddsTo(const RecordingTags &higher) const {
  RecordingTags merged = higher;
  return merged.FillFrom(*this);
}

bool RecordingTags::empty() const {
  return std::all_of(values_.begin(), values_.end(),
                     [](const std::vector<std::string> &held) { return held.empty(); }) &&
         named_.empty() && textFrames_.empty() && pictures.empty() && frames.empty();
}

std::string MimeOfImage(const std::string &bytes) {
  if (bytes.compare(0, 3, "\xFF\xD8\xFF") == 0)
    return "image/jpeg";
  if (bytes.compare(0, 8, "\x89PNG\r\n\x1A\n") == 0)
    return "image/png";
  if (bytes.compare(0, 4, "GIF8") == 0)
    return "image/gif";
  if (bytes.compare(0, 2, "BM") == 0)
    return "image/bmp";
  return "image/";
}
