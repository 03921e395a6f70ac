#include "tags/Mp4Tags.h"

#include "audio/ByteOrder.h"
#include "audio/Mp4Boxes.h"
#include "tags/Id3v2.h"
#include "tags/TagText.h"
#include "text/AsciiCase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// At most this many boxes are looked at in all: a file of nothing but empty
// boxes would otherwise be walked header by header to its end.
const int kMostBoxes = 1 << 16;

struct Box {
  std::string type;     // its four bytes
  std::uint64_t bodyAt; // after its header
  std::uint64_t end;
};

// The boxes one after another between `begin` and `end` (audio/Mp4Boxes),
// each taken only where it lies within the parent.
class Boxes {
public:
  Boxes(ByteSource &file, std::uint64_t begin, std::uint64_t end, int &budget)
      : file_(file), at_(begin), end_(end), budget_(budget) {}

  std::optional<Box> Next() {
    bool tooSmall = false;
    if (budget_ <= 0)
      return std::nullopt;
    const std::optional<Mp4Box> box = ReadMp4Box(file_, at_, end_, tooSmall);
    if (!box)
      return std::nullopt;
    --budget_;
    if (box->runsPast) {
      at_ = end_; // runs past its parent: nothing after it can be found
      return std::nullopt;
    }
    at_ = box->end;
    return Box{box->rawType, box->bodyAt, box->end};
  }

  // The first box of that type, passing over the others.
  std::optional<Box> Find(const char *type) {
    while (std::optional<Box> box = Next())
      if (box->type == type)
        return box;
    return std::nullopt;
  }

private:
  ByteSource &file_;
  std::uint64_t at_, end_;
  int &budget_;
};

// A data box's type indicator, as its first four bytes give it.
enum DataType : std::uint32_t {
  kImplicit = 0,
  kUtf8 = 1,
  kUtf16 = 2,
  kUtf8Sort = 4,
  kUtf16Sort = 5,
  kGif = 12,
  kJpeg = 13,
  kPng = 14,
  kSigned = 21,
  kBmp = 27,
};

// A data box: its type indicator, and what follows its locale.
struct Data {
  std::uint32_t type = 0;
  std::string bytes;
};

std::optional<std::string> TextOf(const Data &data) {
  switch (data.type) {
  case kUtf8:
  case kUtf8Sort:
    return TrimmedTagText(Utf8OrLatin1(data.bytes));
  case kUtf16:
  case kUtf16Sort:
    return TrimmedTagText(Utf8FromUtf16Bytes(data.bytes, true));
  default:
    return std::nullopt;
  }
}

// A big-endian number of the data's bytes (1, 2, 4 or 8 of them), where its
// type says it is one, or leaves it to the atom (trkn, cpil, tmpo).
std::optional<long long> IntegerOf(const Data &data) {
  const std::size_t size = data.bytes.size();
  if ((data.type != kSigned && data.type != kImplicit) ||
      (size != 1 && size != 2 && size != 4 && size != 8))
    return std::nullopt;
  std::uint64_t value = 0;
  for (const char byte : data.bytes)
    value = value << 8 | static_cast<unsigned char>(byte);
  const unsigned bits = static_cast<unsigned>(size * 8);
  if (bits < 64 && (value >> (bits - 1)) != 0)
    value |= ~std::uint64_t(0) << bits; // negative: its sign carried up
  return static_cast<long long>(value);
}

unsigned Be16At(const std::string &bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) << 8 | static_cast<unsigned char>(bytes[at + 1]);
}

// trkn's and disk's data: two bytes unused, the number, the total (0 where
// none is given), as "3/12" or "3".
std::string NumberOfTotal(const Data &data) {
  if (data.type != kImplicit || data.bytes.size() < 6)
    return "";
  const unsigned number = Be16At(data.bytes, 2), total = Be16At(data.bytes, 4);
  if (number == 0)
    return "";
  return std::to_string(number) + (total != 0 ? "/" + std::to_string(total) : "");
}

std::optional<std::string> MimeOfCover(std::uint32_t type) {
  switch (type) {
  case kJpeg:
    return std::string("image/jpeg");
  case kPng:
    return std::string("image/png");
  case kBmp:
    return std::string("image/bmp");
  case kGif:
    return std::string("image/gif");
  default:
    return std::nullopt;
  }
}

struct AtomField {
  const char *atom;
  Field field;
};
// The text atoms of a field. "\251" is the "©" that iTunes' own atoms begin
// with, 0xA9, one byte of Latin-1.
const AtomField kTextAtoms[] = {
    {"\251nam", Field::Title},
    {"\251ART", Field::Artist},
    {"aART", Field::AlbumArtist},
    {"\251alb", Field::Album},
    {"\251day", Field::Date},
    {"\251gen", Field::Genre},
    {"\251wrt", Field::Composer},
    {"\251cmt", Field::Comment},
    {"\251lyr", Field::Lyrics},
    {"\251grp", Field::Grouping},
    {"cprt", Field::Copyright},
    // The program that wrote the file, as ID3v2's TSSE is: ffmpeg writes
    // its own name here, iTunes its version.
    {"\251too", Field::Software},
};

// The sort names, and the ID3v2.3 frames that iTunes writes them into.
const char *const kSortAtoms[][2] = {
    {"sonm", "TSOT"}, {"soar", "TSOP"}, {"soaa", "TSO2"}, {"soal", "TSOA"}, {"soco", "TSOC"}};

// Freeform notes of the original's AAC, not of the recording.
const char *const kNotesOfTheAudio[] = {"iTunSMPB", "iTunNORM"};

// How much is read at most: of pictures, and of everything else.
struct Budget {
  int boxes = kMostBoxes;
  std::uint64_t pictureBytes = 0, textBytes = 0;
};

// The date as the model reads dates: iTunes writes its store's as UTC
// ("2014-06-02T07:00:00Z"), which is read without the "Z", its day kept.
std::string DateOf(std::string text) {
  if (text.size() > 10 && text.back() == 'Z')
    text.pop_back();
  return text;
}

class ItemReader {
public:
  ItemReader(ByteSource &file, Budget &budget, RecordingTags &tags)
      : file_(file), budget_(budget), tags_(tags) {}

  void Read(const Box &item) {
    // A freeform item's name; its mean (com.apple.iTunes, a tagger's own) is
    // passed over, as players read the TXXX frames of its name alone.
    std::string name;
    std::vector<Data> data;
    Boxes children(file_, item.bodyAt, item.end, budget_.boxes);
    while (std::optional<Box> child = children.Next()) {
      if (child->type == "data") {
        if (std::optional<Data> read = ReadData(*child, item.type == "covr"))
          data.push_back(std::move(*read));
      } else if (item.type == "----" && child->type == "name") {
        name = TrimmedTagText(Utf8OrLatin1(FullBoxBody(*child)));
      }
    }
    if (item.type == "----")
      Freeform(name, data);
    else
      Atom(item.type, data);
  }

private:
  // A data box's type and bytes; none where they are more than is read.
  std::optional<Data> ReadData(const Box &box, bool picture) {
    unsigned char head[8];
    if (box.end - box.bodyAt < sizeof head || !file_.Get(box.bodyAt, sizeof head, head))
      return std::nullopt;
    const std::uint64_t size = box.end - box.bodyAt - sizeof head;
    std::uint64_t &read = picture ? budget_.pictureBytes : budget_.textBytes;
    if (size > kMostTagBytes - read)
      return std::nullopt;
    Data data;
    data.type = Be32(head) & 0xFFFFFF; // the top byte says which set of types: 0
    if (!file_.GetString(box.bodyAt + sizeof head, static_cast<std::size_t>(size), data.bytes))
      return std::nullopt;
    read += size;
    return data;
  }

  // The text of a full box (`name`): after its version and flags.
  std::string FullBoxBody(const Box &box) {
    const std::uint64_t size = box.end - box.bodyAt;
    std::string body;
    if (size < 4 || size - 4 > kMostTagBytes - budget_.textBytes ||
        !file_.GetString(box.bodyAt + 4, static_cast<std::size_t>(size - 4), body))
      return "";
    budget_.textBytes += body.size();
    return body;
  }

  static std::vector<std::string> Texts(const std::vector<Data> &data) {
    std::vector<std::string> texts;
    for (const Data &one : data)
      if (std::optional<std::string> text = TextOf(one))
        texts.push_back(*text);
    return texts;
  }

  void Freeform(const std::string &name, const std::vector<Data> &data) {
    for (const char *note : kNotesOfTheAudio)
      if (AsciiLower(name) == AsciiLower(note))
        return;
    const std::vector<std::string> texts = Texts(data);
    const FieldNames *field = FieldNamed(name);
    if (field == nullptr || !tags_.OfferText(field->field, texts))
      tags_.OfferNamed(name, texts);
  }

  void Atom(const std::string &atom, const std::vector<Data> &data) {
    if (data.empty())
      return;
    for (const AtomField &text : kTextAtoms)
      if (atom == text.atom) {
        std::vector<std::string> texts = Texts(data);
        if (text.field == Field::Date)
          for (std::string &date : texts)
            date = DateOf(date);
        tags_.OfferText(text.field, texts);
        return;
      }
    for (const auto &sort : kSortAtoms)
      if (atom == sort[0]) {
        tags_.OfferTextFrame(sort[1], Texts(data));
        return;
      }
    const Data &first = data.front();
    if (atom == "trkn" || atom == "disk") {
      tags_.Offer(atom == "trkn" ? Field::Track : Field::Disc, NumberOfTotal(first));
    } else if (atom == "gnre") {
      // An ID3v1 genre's number, plus one.
      if (first.bytes.size() == 2 && first.type == kImplicit && Be16At(first.bytes, 0) > 0)
        if (std::optional<std::string> genre = Id3v1Genre(Be16At(first.bytes, 0) - 1))
          tags_.Offer(Field::Genre, *genre);
    } else if (atom == "cpil") {
      const std::optional<long long> value = IntegerOf(first);
      if (value && *value != 0)
        tags_.Offer(Field::Compilation, "1");
    } else if (atom == "tmpo") {
      const std::optional<long long> value = IntegerOf(first);
      if (value && *value > 0)
        tags_.Offer(Field::Bpm, std::to_string(*value));
    } else if (atom == "covr") {
      Covers(data);
    } else {
      tags_.OfferNamed(atom, Texts(data));
    }
  }

  void Covers(const std::vector<Data> &data) {
    for (const Data &one : data)
      if (std::optional<std::string> mime = MimeOfCover(one.type)) {
        Picture picture;
        picture.type = 3; // the front cover
        picture.mime = *mime;
        picture.data = one.bytes;
        tags_.pictures.push_back(std::move(picture));
      }
  }

  ByteSource &file_;
  Budget &budget_;
  RecordingTags &tags_;
};

} // namespace

RecordingTags ReadMp4Tags(ByteSource &file) {
  RecordingTags tags;
  Budget budget;
  std::optional<Box> box = Boxes(file, 0, file.size(), budget.boxes).Find("moov");
  if (box)
    box = Boxes(file, box->bodyAt, box->end, budget.boxes).Find("udta");
  if (box)
    box = Boxes(file, box->bodyAt, box->end, budget.boxes).Find("meta");
  if (!box)
    return tags;
  // A full box: its version and flags come before its children. QuickTime's
  // own meta has none, and its first child's size is where they would be.
  unsigned char versionAndFlags[4];
  std::uint64_t childrenAt = box->bodyAt;
  if (box->end - box->bodyAt >= 4 && file.Get(box->bodyAt, 4, versionAndFlags) &&
      Be32(versionAndFlags) == 0)
    childrenAt += 4;
  box = Boxes(file, childrenAt, box->end, budget.boxes).Find("ilst");
  if (!box)
    return tags;
  ItemReader reader(file, budget, tags);
  Boxes items(file, box->bodyAt, box->end, budget.boxes);
  while (std::optional<Box> item = items.Next())
    reader.Read(*item);
  return tags;
}
