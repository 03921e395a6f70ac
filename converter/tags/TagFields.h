#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// What a tag says of a recording, in the program's own terms, whatever the
// format it came in: each field's text in UTF-8, empty where the tag had
// none. The formats' own names for each field are in the table below.

enum class Field {
  Title,
  Artist,
  Album,
  Track,
  Year,
  Genre,
  Comment,
  Copyright,
  Composer,
  Software,
  EncodedBy,
  Language,
};
inline constexpr std::size_t kFieldCount = 12;

struct FieldNames {
  Field field;
  const char *id3v23;      // the ID3v2.3 frame
  const char *id3v22;      // the ID3v2.2 frame
  const char *id3v24;      // where ID3v2.4 has another: TDRC for the year
  const char *info;        // the RIFF INFO chunk written, or none
  const char *infoAlso[2]; // more INFO chunks read for it, taken in this order after `info`
  const char *ape;         // the APEv2 item, or none
  const char *vorbis[2];   // FLAC's Vorbis comments read for it, in this order
  const char *aiff;        // the AIFF text chunk, or none
};
// Every field, in the order they are written.
const std::array<FieldNames, kFieldCount> &AllFields();

class TagFields {
public:
  const std::string &operator[](Field field) const { return text_[Index(field)]; }
  // Sets the field, unless it holds text already: the first source wins.
  void Offer(Field field, const std::string &text);
  // Every field this one lacks, from `other`.
  void FillFrom(const TagFields &other);
  // Whether this one has text in a field that `other` lacks.
  bool AddsTo(const TagFields &other) const;
  bool empty() const;

private:
  static std::size_t Index(Field field) { return static_cast<std::size_t>(field); }
  std::array<std::string, kFieldCount> text_;
};

// A picture that a tag holds, a cover most often: its bytes as the file
// holds them, with what the tag says of it.
struct Picture {
  std::uint32_t type = 0;  // as ID3v2 and FLAC number them: 3 is the front cover
  std::string mime;        // "image/jpeg"; "-->" where the data is a link to it
  std::string description; // UTF-8
  std::string data;
  // As a FLAC's PICTURE block gives them (ID3v2 has no room for them): in
  // pixels, bits a pixel, and the colours of an indexed one (else 0).
  std::uint32_t width = 0, height = 0, depth = 0, colours = 0;
};

// The ID3v1 genre of that number ("Rock" for 17), or none.
std::optional<std::string> Id3v1Genre(unsigned number);
// A genre as ID3v2 writes it ("(17)", "17", "(17)Rock", "Rock"), as a name.
std::string GenreName(const std::string &id3Genre);
// The year at the start of a date ("2021" of "2021-05-01"), or "".
std::string YearOf(const std::string &date);
