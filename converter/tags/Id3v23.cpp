#include "tags/Id3v23.h"

#include "audio/ByteOrder.h"
#include "audio/Id3Places.h"
#include "tags/Id3v2.h"
#include "tags/Id3v2Text.h"

namespace {
const std::size_t kFrameHeaderBytes = 10;

std::string Joined(const std::vector<std::string> &values, const std::string &between) {
  std::string joined;
  for (const std::string &value : values)
    joined += (joined.empty() ? "" : between) + value;
  return joined;
}

void PutFrame(std::string &out, const std::string &id, const std::string &data) {
  out += id;
  PutBe32(out, static_cast<std::uint32_t>(data.size()));
  out += std::string(2, '\0');
  out += data;
}

std::string EncodingByte(unsigned char encoding) {
  return std::string(1, static_cast<char>(encoding));
}

void PutText(std::string &out, const std::string &id, const std::string &text) {
  const unsigned char encoding = Id3v23EncodingOf({text});
  PutFrame(out, id, EncodingByte(encoding) + Id3v23String(encoding, text));
}

void PutUserText(std::string &out, const std::string &description, const std::string &text) {
  const unsigned char encoding = Id3v23EncodingOf({description, text});
  PutFrame(out, "TXXX",
           EncodingByte(encoding) + Id3v23Ended(encoding, description) +
               Id3v23String(encoding, text));
}

// COMM and USLT: no language is known, "XXX" as the standard has it, and no
// description.
void PutUndescribed(std::string &out, const std::string &id, const std::string &text) {
  const unsigned char encoding = Id3v23EncodingOf({text});
  PutFrame(out, id,
           EncodingByte(encoding) + "XXX" + Id3v23Ended(encoding, "") +
               Id3v23String(encoding, text));
}

void PutDate(std::string &out, const std::string &date) {
  const std::optional<TagDate> parsed = ParseTagDate(date);
  const std::string year = YearOf(date);
  if (year.empty()) {
    PutUserText(out, "DATE", date); // no year to write: kept as it was
    return;
  }
  PutText(out, "TYER", year);
  if (!parsed || parsed->day == 0)
    return;
  const std::string text = TagDateText(*parsed); // 2026-03-14T10:20
  PutText(out, "TDAT", text.substr(8, 2) + text.substr(5, 2));
  if (parsed->minute >= 0)
    PutText(out, "TIME", text.substr(11, 2) + text.substr(14, 2));
}

bool IsBareNumber(const std::string &text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// ID3v2.3 writes the first name after a second bracket where it would be
// read back as another: as a genre's number ("((17) live"), or as a name
// of one bracket less ("(((c)"). One that would not ("(c) Studio"), and
// those after the first, which no reader takes for numbers, are as they
// are.
std::string GenreText(const std::vector<std::string> &genres) {
  std::vector<std::string> written = genres;
  if (!written.empty() && GenreWantsASecondBracket(written[0]))
    written[0] = "(" + written[0];
  return Joined(written, "/");
}

// An APIC frame's data: its text in the frame's encoding, the MIME type in
// Latin-1 (FLAC's is printable ASCII), a picture type of more than a byte
// taken as "other", and the picture's bytes as they are.
std::string ApicData(const Picture &picture) {
  // A MIME type or description with a NUL in it (a broken FLAC's) goes up to
  // its NUL: what came after would be read as the picture's first bytes.
  const std::string mime = picture.mime.substr(0, picture.mime.find('\0'));
  const std::string description = picture.description.substr(0, picture.description.find('\0'));
  const unsigned char encoding = Id3v23EncodingOf({description});
  std::string data = EncodingByte(encoding) + mime + std::string(1, '\0');
  data += static_cast<char>(picture.type <= 0xFF ? picture.type : 0);
  return data + Id3v23Ended(encoding, description) + picture.data;
}
} // namespace

std::string MakeId3v23(const RecordingTags &tags) {
  std::string frames;
  for (const FieldNames &names : AllFields()) {
    const std::vector<std::string> &values = tags.values(names.field);
    if (values.empty())
      continue;
    switch (names.field) {
    case Field::Date:
      PutDate(frames, values.front());
      break;
    case Field::Comment:
    case Field::Lyrics:
      PutUndescribed(frames, names.id3v23, Joined(values, "\n"));
      break;
    case Field::Genre:
      // A name of digits alone ("6" of an INFO IGNR) every reader of TCON
      // takes for ID3v1's number: it goes where a name is read as a name.
      if (IsBareNumber(GenreText(values)))
        PutUserText(frames, names.names[0], GenreText(values)); // TXXX GENRE
      else
        PutText(frames, names.id3v23, GenreText(values));
      break;
    default:
      PutText(frames, names.id3v23, Joined(values, "/"));
    }
  }
  for (const NamedField &frame : tags.textFrames())
    PutText(frames, frame.name, Joined(frame.values, "/"));
  for (const NamedField &field : tags.named())
    PutUserText(frames, field.name, Joined(field.values, "/"));

  const std::size_t most = kMostTagBytes - kId3v2HeaderBytes;
  if (frames.size() > most)
    return "";
  const auto putIfItFits = [&](const std::string &id, const std::string &data) {
    if (data.size() + kFrameHeaderBytes <= most - frames.size())
      PutFrame(frames, id, data);
  };
  for (const Id3Frame &frame : tags.frames)
    putIfItFits(frame.id, frame.data);
  for (const Picture &picture : tags.pictures)
    putIfItFits("APIC", ApicData(picture));
  if (frames.empty())
    return "";
  std::string tag = "ID3";
  tag += '\x03';
  tag += '\0';
  tag += '\0';
  PutSyncsafe32(tag, static_cast<std::uint32_t>(frames.size()));
  return tag + frames;
}
