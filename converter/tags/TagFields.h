#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The fields that a recording's tags hold, in the program's own terms,
// whatever the format they came in, and each format's own names for them.

enum class Field {
  Title,
  Artist,
  Album,
  AlbumArtist,
  Track,
  Disc,
  Date,
  Genre,
  Comment,
  Lyrics,
  Copyright,
  Composer,
  Lyricist,
  Conductor,
  Publisher,
  Grouping,
  Subtitle,
  Bpm,
  Isrc,
  Compilation,
  Software,
  EncodedBy,
  Language,
};
inline constexpr std::size_t kFieldCount = 23;

struct FieldNames {
  Field field;
  // Its ID3v2.3 frame: a text frame but for COMM and USLT, and TYER (with
  // TDAT and TIME) for the date. ID3v2.2's three-letter frames and
  // ID3v2.4's own are read as these (tags/Id3v2Frames).
  const char *id3v23;
  const char *info;        // the RIFF INFO item written, or none
  const char *infoAlso[2]; // more INFO items read for it, taken in this order after `info`
  // What FLAC's Vorbis comments and APEv2's items call it, and the TXXX
  // descriptions that stand for it (ffmpeg writes "comment" and "USLT"
  // so), compared without regard to case and taken in this order.
  const char *names[4];
  const char *aiff; // the AIFF text chunk, or none
};
// Every field, in the order they are written.
const std::array<FieldNames, kFieldCount> &AllFields();
// The field whose names (above) include `name`, if one does.
const FieldNames *FieldNamed(const std::string &name);
// The field whose ID3v2.3 frame is `id`, if one is.
const FieldNames *FieldOfFrame(const std::string &id);

// The ID3v1 genre of that number ("Rock" for 17), or none.
std::optional<std::string> Id3v1Genre(unsigned number);
// Where a genre was written: ID3v2's TCON (a bare number is ID3v1's, as
// ID3v2.4 writes it and readers read it in every version, and "((" begins a
// name that begins with a bracket), or another format's plain text
// (neither).
enum class GenreForm { Id3v2, Text };
// A genre as names: "(17)" and "(17) Rock" are "Rock"; "(17)(8)" is "Rock"
// and "Jazz"; "(RX)" and "(CR)" are "Remix" and "Cover"; "17" is "Rock" in
// ID3v2 and itself elsewhere; in ID3v2 "(17)Rock & Roll" is "Rock & Roll",
// and elsewhere itself; "((" begins a name that begins with a bracket; other
// text is itself, without the blanks around it.
std::vector<std::string> GenreNames(const std::string &genre, GenreForm form = GenreForm::Id3v2);
// Whether a genre's name would be read as a reference ("(17)...", "(RX)..."):
// ID3v2.3 writes it after a second bracket.
bool ReadsAsAGenreReference(const std::string &name);
// Whether a genre's name, written first as it is, would be read back as
// another: it reads as a reference, or it begins with "((", which a reader
// takes for one bracket. ID3v2.3 and INFO write such a name after a second
// bracket.
bool GenreWantsASecondBracket(const std::string &name);

// A date and time as far as it is known, to the second.
struct TagDate {
  int year = 0;
  int month = 0, day = 0;                  // 0: not known
  int hour = -1, minute = -1, second = -1; // -1: not known
};
// The date of ISO 8601 text as the formats write it: "2026", "2026-03",
// "2026-03-14", then a time after "T" or a blank: "10", "10:20",
// "10:20:30". None for anything else.
std::optional<TagDate> ParseTagDate(const std::string &text);
// The date as that text, with "T" before the time, as ID3v2.4 writes it.
std::string TagDateText(const TagDate &date);
// A date's text as the program keeps it: in that form where it is one,
// else as it was written.
std::string CanonicalDate(const std::string &text);
// The year at the start of a date ("2021" of "2021-05-01"), or "".
std::string YearOf(const std::string &date);
