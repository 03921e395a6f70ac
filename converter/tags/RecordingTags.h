#pragma once

#include "tags/TagFields.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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

// The MIME type of an image by how its bytes begin: JPEG, PNG, GIF or BMP,
// else "image/".
std::string MimeOfImage(const std::string &bytes);

// A field that none of the program's own stands for, by its name: a TXXX
// frame's description, a Vorbis comment's or an APEv2 item's name, an INFO
// item's id; or an ID3v2.3 text frame of no field (TKEY, TMED), by its id.
struct NamedField {
  std::string name;
  std::vector<std::string> values; // UTF-8
};

// An ID3v2 frame that the program does not read, as an ID3v2.3 tag holds
// it: its four-letter id, and its data without what its flags put before it.
struct Id3Frame {
  std::string id;
  std::string data;
};

// What every tag of a recording says, merged: each source is offered in the
// order of precedence, and a field is taken from the first that has it.
class RecordingTags {
public:
  // Each field's values, in UTF-8 and without blanks around them; the date
  // as CanonicalDate keeps it.
  const std::vector<std::string> &values(Field field) const { return values_[Index(field)]; }
  // The first of them, or "".
  const std::string &operator[](Field field) const;
  // Takes the values that have text, unless the field has some already:
  // whether it took them.
  bool Offer(Field field, const std::vector<std::string> &values);
  bool Offer(Field field, const std::string &value) {
    return Offer(field, std::vector<std::string>{value});
  }
  // The same of a format whose values are plain text (INFO, Vorbis comments,
  // APEv2, iTunes items, TXXX): a genre's ID3v1 references in brackets are
  // their names, once ("(17)" is Rock); a bare number is a name.
  bool OfferText(Field field, const std::vector<std::string> &values);

  // Fields of no field of the program's own, by a name compared without
  // regard to case; the first with values wins, as above. The name is taken
  // as UTF-8, else as Latin-1; one with a control character is refused.
  const std::vector<NamedField> &named() const { return named_; }
  const std::vector<std::string> *Named(const std::string &name) const;
  bool OfferNamed(const std::string &name, const std::vector<std::string> &values);
  // ID3v2.3 text frames of no field, by their id.
  const std::vector<NamedField> &textFrames() const { return textFrames_; }
  bool OfferTextFrame(const std::string &id, const std::vector<std::string> &values);

  std::vector<Picture> pictures;
  std::vector<Id3Frame> frames;

  // Everything this one lacks, from `lower`, a source later in precedence:
  // each field, named field and text frame it has no values for, pictures
  // of types it has none of, and frames it has none of (by id and what
  // their data begins with: PRIV's owner, a described COMM). A date of
  // `lower` that says more of the same day ("2026-03-14" of "2026") is
  // taken in place of this one's. Whether anything was taken.
  bool FillFrom(const RecordingTags &lower);
  // Whether FillFrom would take anything from this one into `higher`.
  bool AddsTo(const RecordingTags &higher) const;
  bool empty() const;

private:
  static std::size_t Index(Field field) { return static_cast<std::size_t>(field); }
  std::array<std::vector<std::string>, kFieldCount> values_;
  std::vector<NamedField> named_;
  std::vector<NamedField> textFrames_;
};
