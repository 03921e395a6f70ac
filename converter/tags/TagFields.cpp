#include "tags/TagFields.h"

#include "tags/TagText.h"
#include "text/Digits.h"

namespace {
const char *const kGenres[] = {"Blues",
                               "Classic Rock",
                               "Country",
                               "Dance",
                               "Disco",
                               "Funk",
                               "Grunge",
                               "Hip-Hop",
                               "Jazz",
                               "Metal",
                               "New Age",
                               "Oldies",
                               "Other",
                               "Pop",
                               "R&B",
                               "Rap",
                               "Reggae",
                               "Rock",
                               "Techno",
                               "Industrial",
                               "Alternative",
                               "Ska",
                               "Death Metal",
                               "Pranks",
                               "Soundtrack",
                               "Euro-Techno",
                               "Ambient",
                               "Trip-Hop",
                               "Vocal",
                               "Jazz+Funk",
                               "Fusion",
                               "Trance",
                               "Classical",
                               "Instrumental",
                               "Acid",
                               "House",
                               "Game",
                               "Sound Clip",
                               "Gospel",
                               "Noise",
                               "AlternRock",
                               "Bass",
                               "Soul",
                               "Punk",
                               "Space",
                               "Meditative",
                               "Instrumental Pop",
                               "Instrumental Rock",
                               "Ethnic",
                               "Gothic",
                               "Darkwave",
                               "Techno-Industrial",
                               "Electronic",
                               "Pop-Folk",
                               "Eurodance",
                               "Dream",
                               "Southern Rock",
                               "Comedy",
                               "Cult",
                               "Gangsta",
                               "Top 40",
                               "Christian Rap",
                               "Pop/Funk",
                               "Jungle",
                               "Native American",
                               "Cabaret",
                               "New Wave",
                               "Psychadelic",
                               "Rave",
                               "Showtunes",
                               "Trailer",
                               "Lo-Fi",
                               "Tribal",
                               "Acid Punk",
                               "Acid Jazz",
                               "Polka",
                               "Retro",
                               "Musical",
                               "Rock & Roll",
                               "Hard Rock"};
} // namespace

const std::array<FieldNames, kFieldCount> &AllFields() {
  static const std::array<FieldNames, kFieldCount> fields = {{
      {Field::Title, "TIT2", "TT2", nullptr, "INAM", {}, "Title", {"TITLE"}, "NAME"},
      {Field::Artist, "TPE1", "TP1", nullptr, "IART", {}, "Artist", {"ARTIST"}, "AUTH"},
      {Field::Album, "TALB", "TAL", nullptr, "IPRD", {}, "Album", {"ALBUM"}, nullptr},
      {Field::Track, "TRCK", "TRK", nullptr, "ITRK", {"IPRT"}, "Track", {"TRACKNUMBER"}, nullptr},
      {Field::Year, "TYER", "TYE", "TDRC", "ICRD", {}, "Year", {"DATE", "YEAR"}, nullptr},
      {Field::Genre, "TCON", "TCO", nullptr, "IGNR", {}, "Genre", {"GENRE"}, nullptr},
      {Field::Comment,
       "COMM",
       "COM",
       nullptr,
       "ICMT",
       {},
       "Comment",
       {"COMMENT", "DESCRIPTION"},
       "ANNO"},
      {Field::Copyright, "TCOP", "TCR", nullptr, "ICOP", {}, "Copyright", {"COPYRIGHT"}, "(c) "},
      // INFO has no composer of its own: the engineer, else who commissioned
      // it, stands for one, and none is written.
      {Field::Composer,
       "TCOM",
       "TCM",
       nullptr,
       nullptr,
       {"IENG", "ICMS"},
       "Composer",
       {"COMPOSER"},
       nullptr},
      {Field::Software, "TSSE", "TSS", nullptr, "ISFT", {}, nullptr, {"ENCODER"}, nullptr},
      {Field::EncodedBy,
       "TENC",
       "TEN",
       nullptr,
       "ITCH",
       {},
       nullptr,
       {"ENCODED-BY", "ENCODEDBY"},
       nullptr},
      {Field::Language, "TLAN", "TLA", nullptr, "ILNG", {}, "Language", {"LANGUAGE"}, nullptr},
  }};
  return fields;
}

void TagFields::Offer(Field field, const std::string &text) {
  std::string &held = text_[Index(field)];
  if (held.empty())
    held = text;
}

void TagFields::FillFrom(const TagFields &other) {
  for (std::size_t i = 0; i < kFieldCount; ++i)
    if (text_[i].empty())
      text_[i] = other.text_[i];
}

bool TagFields::AddsTo(const TagFields &other) const {
  for (std::size_t i = 0; i < kFieldCount; ++i)
    if (!text_[i].empty() && other.text_[i].empty())
      return true;
  return false;
}

bool TagFields::empty() const {
  for (const std::string &text : text_)
    if (!text.empty())
      return false;
  return true;
}

std::optional<std::string> Id3v1Genre(unsigned number) {
  if (number < sizeof kGenres / sizeof kGenres[0])
    return kGenres[number];
  return std::nullopt;
}

std::string GenreName(const std::string &id3Genre) {
  std::string number = id3Genre;
  std::string after;
  if (id3Genre.size() > 2 && id3Genre[0] == '(') {
    const std::size_t close = id3Genre.find(')');
    if (close != std::string::npos) {
      number = id3Genre.substr(1, close - 1);
      // "(17) Rock" is refined as much as "(17)Rock" is.
      after = TrimmedTagText(id3Genre.substr(close + 1));
    }
  }
  if (!after.empty())
    return after; // "(17)Rock": the name refines the number
  if (const std::optional<unsigned long long> value =
          DigitsValue(number, 3)) // ID3v1 has 256 at most
    if (const std::optional<std::string> name = Id3v1Genre(static_cast<unsigned>(*value)))
      return *name;
  return id3Genre;
}

std::string YearOf(const std::string &date) {
  if (date.size() >= 4 && DigitsValue(date.substr(0, 4), 4))
    return date.substr(0, 4);
  return "";
}
