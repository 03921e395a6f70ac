#include "tags/TagFields.h"

#include "tags/TagText.h"
#include "text/AsciiCase.h"
#include "text/Digits.h"

#include <algorithm>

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
      {Field::Title, "TIT2", "INAM", {}, {"TITLE"}, "NAME"},
      {Field::Artist, "TPE1", "IART", {}, {"ARTIST"}, "AUTH"},
      {Field::Album, "TALB", "IPRD", {}, {"ALBUM"}, nullptr},
      {Field::AlbumArtist,
       "TPE2",
       nullptr,
       {},
       {"ALBUMARTIST", "ALBUM ARTIST", "ALBUM_ARTIST"},
       nullptr},
      {Field::Track, "TRCK", "ITRK", {"IPRT"}, {"TRACKNUMBER", "TRACK"}, nullptr},
      {Field::Disc, "TPOS", nullptr, {}, {"DISCNUMBER", "DISC"}, nullptr},
      {Field::Date, "TYER", "ICRD", {}, {"DATE", "YEAR"}, nullptr},
      {Field::Genre, "TCON", "IGNR", {}, {"GENRE"}, nullptr},
      {Field::Comment, "COMM", "ICMT", {}, {"COMMENT", "DESCRIPTION"}, "ANNO"},
      {Field::Lyrics, "USLT", nullptr, {}, {"LYRICS", "UNSYNCEDLYRICS", "USLT"}, nullptr},
      {Field::Copyright, "TCOP", "ICOP", {}, {"COPYRIGHT"}, "(c) "},
      // INFO has no composer of its own: the engineer, else who commissioned
      // it, stands for one, and none is written.
      {Field::Composer, "TCOM", nullptr, {"IENG", "ICMS"}, {"COMPOSER"}, nullptr},
      {Field::Lyricist, "TEXT", nullptr, {}, {"LYRICIST"}, nullptr},
      {Field::Conductor, "TPE3", nullptr, {}, {"CONDUCTOR"}, nullptr},
      {Field::Publisher, "TPUB", nullptr, {}, {"PUBLISHER", "LABEL", "ORGANIZATION"}, nullptr},
      {Field::Grouping, "TIT1", nullptr, {}, {"GROUPING"}, nullptr},
      {Field::Subtitle, "TIT3", nullptr, {}, {"SUBTITLE"}, nullptr},
      {Field::Bpm, "TBPM", nullptr, {}, {"BPM"}, nullptr},
      {Field::Isrc, "TSRC", nullptr, {}, {"ISRC"}, nullptr},
      {Field::Compilation, "TCMP", nullptr, {}, {"COMPILATION"}, nullptr},
      {Field::Software, "TSSE", "ISFT", {}, {"ENCODER"}, nullptr},
      {Field::EncodedBy,
       "TENC",
       "ITCH",
       {},
       {"ENCODED-BY", "ENCODEDBY", "ENCODED_BY", "ENCODED BY"},
       nullptr},
      {Field::Language, "TLAN", "ILNG", {}, {"LANGUAGE"}, nullptr},
  }};
  return fields;
}

const FieldNames *FieldNamed(const std::string &name) {
  const std::string lower = AsciiLower(name);
  for (const FieldNames &names : AllFields())
    for (const char *own : names.names)
      if (own != nullptr && lower == AsciiLower(own))
        return &names;
  return nullptr;
}

const FieldNames *FieldOfFrame(const std::string &id) {
  for (const FieldNames &names : AllFields())
    if (id == names.id3v23)
      return &names;
  return nullptr;
}

std::optional<std::string> Id3v1Genre(unsigned number) {
  if (number < sizeof kGenres / sizeof kGenres[0])
    return kGenres[number];
  return std::nullopt;
}

namespace {
// The genre a reference stands for: an ID3v1 number, or ID3v2.3's RX and CR.
std::optional<std::string> GenreOfReference(const std::string &reference) {
  if (reference == "RX")
    return std::string("Remix");
  if (reference == "CR")
    return std::string("Cover");
  if (const std::optional<unsigned long long> number =
          DigitsValue(reference, 3)) // ID3v1 has 256 at most
    return Id3v1Genre(static_cast<unsigned>(*number));
  return std::nullopt;
}
} // namespace

bool ReadsAsAGenreReference(const std::string &name) {
  const std::size_t close = name.find(')');
  return name.size() > 1 && name[0] == '(' && close != std::string::npos &&
         GenreOfReference(name.substr(1, close - 1));
}

bool GenreWantsASecondBracket(const std::string &name) {
  return ReadsAsAGenreReference(name) || name.compare(0, 2, "((") == 0;
}

namespace {
// The references in brackets from `at` on ("(17)(8)"), each as its genre's
// name, in `names`; where they end. `blanksBetween`: blanks may stand
// before each.
std::size_t ReadReferences(const std::string &text, std::size_t at, bool blanksBetween,
                           std::vector<std::string> &names) {
  while (at < text.size()) {
    const std::size_t open = blanksBetween ? text.find_first_not_of(' ', at) : at;
    if (open == std::string::npos || text[open] != '(' || open + 1 >= text.size() ||
        text[open + 1] == '(')
      break;
    const std::size_t close = text.find(')', open);
    const std::optional<std::string> genre =
        close == std::string::npos ? std::nullopt
                                   : GenreOfReference(text.substr(open + 1, close - open - 1));
    if (!genre)
      break;
    names.push_back(*genre);
    at = close + 1;
  }
  return at;
}

// Plain text stands for ID3v1's references only where it is nothing else:
// the references alone ("(17)", "(17)(8)"), or with the last one's name
// after them ("(17) Rock"); "(17)live" is a name of its own, as an ID3v2
// tag's "((17)live" was.
std::vector<std::string> GenreNamesOfText(const std::string &text) {
  // "((" begins a name that begins with a bracket, as in ID3v2 (and as the
  // program writes one into INFO).
  const std::string trimmed = WithoutBlanksAround(text);
  if (trimmed.compare(0, 2, "((") == 0)
    return {trimmed.substr(1)};
  std::vector<std::string> names;
  const std::string rest = WithoutBlanksAround(text.substr(ReadReferences(text, 0, true, names)));
  if (names.empty() || !(rest.empty() || rest == names.back()))
    return {trimmed};
  return names;
}
} // namespace

std::vector<std::string> GenreNames(const std::string &id3Genre, GenreForm form) {
  if (form == GenreForm::Text)
    return GenreNamesOfText(id3Genre);
  // References in brackets, then a name that refines the last one; in
  // ID3v2, "((" begins a name that itself begins with a bracket.
  std::vector<std::string> names;
  const std::size_t at = ReadReferences(id3Genre, 0, false, names);
  std::string rest = WithoutBlanksAround(id3Genre.substr(at));
  if (rest.compare(0, 2, "((") == 0)
    rest.erase(0, 1);
  if (rest.empty())
    return names;
  if (names.empty()) // ID3v2.4 writes the number alone
    if (const std::optional<std::string> genre = GenreOfReference(rest))
      return {*genre};
  if (!names.empty())
    names.pop_back(); // the name refines the number
  names.push_back(rest);
  return names;
}

namespace {
// The number of exactly `count` digits at `at`, within [low, high].
std::optional<int> NumberAt(const std::string &text, std::size_t at, std::size_t count, int low,
                            int high) {
  if (at + count > text.size())
    return std::nullopt;
  const std::optional<unsigned long long> value = DigitsValue(text.substr(at, count), count);
  if (!value || static_cast<int>(*value) < low || static_cast<int>(*value) > high)
    return std::nullopt;
  return static_cast<int>(*value);
}
} // namespace

std::optional<TagDate> ParseTagDate(const std::string &text) {
  // Each part: its place, its digits, its range, the separator before it.
  TagDate date;
  const std::optional<int> year = NumberAt(text, 0, 4, 1, 9999);
  if (!year)
    return std::nullopt;
  date.year = *year;
  struct Part {
    int *value;
    std::size_t at;
    int low, high;
    const char *before;
  } parts[] = {{&date.month, 4, 1, 12, "-"},
               {&date.day, 7, 1, 31, "-"},
               {&date.hour, 10, 0, 23, "T "},
               {&date.minute, 13, 0, 59, ":"},
               {&date.second, 16, 0, 59, ":"}};
  std::size_t end = 4;
  for (const Part &part : parts) {
    if (text.size() == end)
      break;
    const std::optional<int> value = NumberAt(text, part.at + 1, 2, part.low, part.high);
    if (std::string(part.before).find(text[part.at]) == std::string::npos || !value)
      return std::nullopt;
    *part.value = *value;
    end = part.at + 3;
  }
  if (text.size() != end)
    return std::nullopt;
  return date;
}

std::string TagDateText(const TagDate &date) {
  const auto two = [](int n) {
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
  };
  std::string text = std::to_string(date.year);
  text.insert(0, 4 - std::min<std::size_t>(4, text.size()), '0');
  if (date.month == 0)
    return text;
  text += "-" + two(date.month);
  if (date.day == 0)
    return text;
  text += "-" + two(date.day);
  if (date.hour < 0)
    return text;
  text += "T" + two(date.hour);
  if (date.minute < 0)
    return text;
  text += ":" + two(date.minute);
  if (date.second < 0)
    return text;
  return text + ":" + two(date.second);
}

std::string CanonicalDate(const std::string &text) {
  const std::optional<TagDate> date = ParseTagDate(text);
  return date ? TagDateText(*date) : text;
}

std::string YearOf(const std::string &date) {
  if (date.size() >= 4 && DigitsValue(date.substr(0, 4), 4))
    return date.substr(0, 4);
  return "";
}
