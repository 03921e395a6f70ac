#pragma once

// What the fuzz targets ask of what the program makes of their bytes, beyond
// not crashing: what a reader returns lies within what it was given, its
// texts are valid UTF-8 (and trimmed where it trims them), and what a writer
// writes reads back the same. A check that fails prints what it found and
// aborts: libFuzzer saves the input as a crash, and its replay fails.

#include "audio/ByteSource.h"
#include "tags/RecordingTags.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace fuzz {

[[noreturn]] void Failed(const char *file, int line, const char *check, const std::string &detail);

// `detail` is only made when the check fails.
#define FUZZ_CHECK(condition, detail)                                                              \
  ((condition) ? (void)0 : ::fuzz::Failed(__FILE__, __LINE__, #condition, (detail)))

// The input as a string of bytes.
std::string Bytes(const std::uint8_t *data, std::size_t size);

// Bytes in a message: printable ASCII as it is, the rest as \xNN, at most
// the first 200.
std::string Shown(const std::string &bytes);

// What a reader makes of the bytes as a file.
template <typename Result> Result Read(Result (*reader)(ByteSource &), const std::string &bytes) {
  ByteSource source = ByteSource::OfText(bytes);
  return reader(source);
}

// Whether two results of one computation agree, as far as the x87's wider
// registers in a 32-bit build let them.
bool Near(double a, double b);

// Whether `value` is one of `values`.
bool OneOf(long value, std::initializer_list<long> values);

// A few inputs in one: a byte that chooses, and parts of the rest.
class Parts {
public:
  explicit Parts(std::string input) : input_(std::move(input)) {}
  // The next byte, 0 when none is left.
  unsigned char Byte();
  // A part as long as a 16-bit length, least significant byte first, says
  // (or what is left, when less is).
  std::string Sized();
  // All that is left.
  std::string Rest();

private:
  std::string input_;
  std::size_t at_ = 0;
};

// Valid UTF-8.
void CheckText(const std::string &text, const std::string &what);
// Valid UTF-8, with no NUL and no blank at either end: as TrimmedTagText
// leaves it.
void CheckTrimmed(const std::string &text, const std::string &what);
// Every value of a tag reader's result trimmed: its fields', its named
// fields' and its text frames' (not the names: they are the file's bytes),
// and its pictures' descriptions valid UTF-8.
void CheckFields(const RecordingTags &tags, const std::string &what);

// A whole ID3v2 tag by its own header, no larger than the readers carry, that
// lies in `file` as it is.
void CheckWholeTagIn(const std::string &tag, const std::string &file, const std::string &what);

// What the ID3v2 readers make of the fields of an ID3v2.3 tag that
// MakeId3v23 wrote of these: several values as one, joined as it joins
// them; the date as far as TYER, TDAT and TIME hold it (to the minute, and
// only the year where no day is known); the genres as names; a named field
// whose name, trimmed, is a field's as that field where it has none; a picture's
// type of more than a byte as "other", its MIME type and description up to
// a NUL, the description trimmed, and none of what only FLAC's PICTURE
// block holds (width, height, depth, colours).
RecordingTags AsId3v2ReadsThem(const RecordingTags &tags);
std::vector<Picture> AsId3v2ReadsThem(const std::vector<Picture> &pictures);

// Every field's values the same.
void CheckSameFields(const RecordingTags &got, const RecordingTags &wanted,
                     const std::string &what);
// An ID3v2.3 tag that MakeId3v23 makes of these fields (only: what else was
// read is kept by name) and pictures is none when there are none, else a
// whole tag of version 3 that reads back to them.
void CheckId3v23RoundTrip(const RecordingTags &fields, const std::vector<Picture> &pictures,
                          const std::string &what);

void CheckSamePictures(const std::vector<Picture> &got, const std::vector<Picture> &wanted,
                       const std::string &what);

} // namespace fuzz
