#include "tags/AsfTags.h"

#include "audio/AsfHeader.h" // kMostAsfObjects
#include "audio/AsfObjects.h"
#include "audio/ByteOrder.h"
#include "tags/Id3v2.h"
#include "tags/TagText.h"
#include "text/AsciiCase.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Descriptors read at most, in all the objects: each object counts its own
// in a WORD.
const int kMostDescriptors = 1 << 16;

// A descriptor's value type, as the objects number them.
enum ValueType : unsigned {
  kText = 0,
  kBytes = 1,
  kBool = 2,
  kDword = 3,
  kQword = 4,
  kWord = 5,
  kGuid = 6,
};

struct NameField {
  const char *name;
  Field field;
};
const NameField kNamedFields[] = {
    // The Content Description's own, as descriptors: ffmpeg writes both.
    {"Title", Field::Title},
    {"Author", Field::Artist},
    {"Copyright", Field::Copyright},
    {"Description", Field::Comment},
    {"WM/AlbumTitle", Field::Album},
    {"WM/AlbumArtist", Field::AlbumArtist},
    {"WM/TrackNumber", Field::Track},
    {"WM/PartOfSet", Field::Disc},
    {"WM/Year", Field::Date},
    {"WM/Genre", Field::Genre},
    {"WM/Composer", Field::Composer},
    {"WM/Lyrics", Field::Lyrics},
    {"WM/Writer", Field::Lyricist},
    {"WM/Conductor", Field::Conductor},
    {"WM/Publisher", Field::Publisher},
    {"WM/ContentGroupDescription", Field::Grouping},
    {"WM/SubTitle", Field::Subtitle},
    {"WM/BeatsPerMinute", Field::Bpm},
    {"WM/ISRC", Field::Isrc},
    {"WM/EncodedBy", Field::EncodedBy},
    {"WM/Language", Field::Language},
};

// The sort names, and the ID3v2.3 frames that Windows Media Player and
// iTunes read them from.
const char *const kSortNames[][2] = {{"WM/TitleSortOrder", "TSOT"},
                                     {"WM/ArtistSortOrder", "TSOP"},
                                     {"WM/AlbumArtistSortOrder", "TSO2"},
                                     {"WM/AlbumSortOrder", "TSOA"},
                                     {"WM/ComposerSortOrder", "TSOC"}};

// Notes of how the file was encoded, or of Windows Media's own library,
// not of the recording.
const char *const kNotesOfTheFile[] = {
    "WMFSDKVersion",
    "WMFSDKNeeded",
    "IsVBR",
    "DeviceConformanceTemplate",
    "VBR Peak",
    "Buffer Average",
    "WM/EncodingTime",
    "WM/MediaPrimaryClassID",
    "WM/WMContentID",
    "WM/WMCollectionID",
    "WM/WMCollectionGroupID",
    "WM/EncodingSettings",
    // The WMA's loudness, as its encoder measured it for its decoder's
    // dynamic range control.
    "WM/WMADRCPeakReference",
    "WM/WMADRCPeakTarget",
    "WM/WMADRCAverageReference",
    "WM/WMADRCAverageTarget",
};

const char kPicture[] = "WM/Picture";
const char kTrackFromZero[] = "WM/Track";

// UTF-16LE text up to its first NUL.
std::string TextOfUtf16(const std::string &bytes) {
  std::size_t end = 0;
  while (end + 1 < bytes.size() && (bytes[end] != '\0' || bytes[end + 1] != '\0'))
    end += 2;
  return TrimmedTagText(Utf8FromUtf16Bytes(bytes.substr(0, end), false));
}

// A little-endian number of 1 to 8 bytes.
std::optional<std::uint64_t> NumberOf(const std::string &bytes) {
  if (bytes.empty() || bytes.size() > 8)
    return std::nullopt;
  std::uint64_t value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;)
    value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

struct Descriptor {
  std::string name; // UTF-8
  std::vector<std::string> values;
};

class Reader {
public:
  explicit Reader(ByteSource &file) : file_(file) {}

  RecordingTags Read() {
    bool tooSmall = false;
    const std::optional<AsfObject> header = ReadAsfObject(file_, 0, file_.size(), tooSmall);
    if (header && header->Is(kAsfHeaderObject) && header->bodySize() >= 6)
      Children(header->bodyAt + 6, header->end, false);
    Offer();
    return std::move(tags_);
  }

private:
  void Children(std::uint64_t at, std::uint64_t end, bool inExtension) {
    bool tooSmall = false;
    while (walked_ < kMostAsfObjects) {
      const std::optional<AsfObject> object = ReadAsfObject(file_, at, end, tooSmall);
      if (!object || object->runsPast)
        return; // nothing after an object that runs past its parent is found
      ++walked_;
      if (object->Is(kAsfContentDescription))
        ContentDescription(*object);
      else if (object->Is(kAsfExtendedContentDescription))
        Descriptors(*object, false);
      else if (object->Is(kAsfMetadataLibrary) || object->Is(kAsfMetadata))
        Descriptors(*object, true);
      else if (object->Is(kAsfHeaderExtension) && !inExtension)
        Extension(*object);
      at = object->end;
    }
  }

  void Extension(const AsfObject &object) {
    std::uint64_t begin = 0, end = 0;
    if (AsfExtensionChildren(file_, object, begin, end))
      Children(begin, end, true);
  }

  // `count` bytes at `at`, within `end`, where the budget allows them.
  std::optional<std::string> Bytes(std::uint64_t at, std::uint64_t count, std::uint64_t end,
                                   std::uint64_t &budget) {
    std::string bytes;
    if (at > end || count > end - at || count > kMostTagBytes - budget ||
        !file_.GetString(at, static_cast<std::size_t>(count), bytes))
      return std::nullopt;
    budget += count;
    return bytes;
  }

  void ContentDescription(const AsfObject &object) {
    unsigned char lengths[10];
    if (object.bodySize() < sizeof lengths || !file_.Get(object.bodyAt, sizeof lengths, lengths))
      return;
    // Its five texts' sizes, then the texts; the fifth, the rating, says
    // nothing an MP3's tag has.
    // They are the descriptors of these names too, and are read as theirs,
    // before them whatever the order of the objects.
    const char *const names[] = {"Title", "Author", "Copyright", "Description"};
    std::uint64_t at = object.bodyAt + sizeof lengths;
    for (int i = 0; i < 4; ++i) {
      const std::uint64_t length = Le16(lengths + 2 * i);
      const std::optional<std::string> text = Bytes(at, length, object.end, textBytes_);
      if (!text)
        return;
      Add(names[i], TextOfUtf16(*text), true);
      at += length;
    }
  }

  // The descriptors of an Extended Content Description object, each the
  // WORD size of its name, the name, the WORD type and size of its value,
  // the value; or of a Metadata Library or Metadata object (`library`), each
  // a language and a stream (passed over), the WORD size of its name, the
  // WORD type and DWORD size of its value, the name, the value. Each object
  // counts them in a WORD first.
  void Descriptors(const AsfObject &object, bool library) {
    unsigned char count[2];
    if (object.bodySize() < 2 || !file_.Get(object.bodyAt, 2, count))
      return;
    std::uint64_t at = object.bodyAt + 2;
    const std::uint64_t headBytes = library ? 12 : 2;
    for (unsigned i = 0; i < Le16(count) && descriptorsRead_ < kMostDescriptors;
         ++i, ++descriptorsRead_) {
      unsigned char head[12];
      if (object.end - at < headBytes || !file_.Get(at, headBytes, head))
        return;
      at += headBytes;
      const std::uint64_t nameSize = library ? Le16(head + 4) : Le16(head);
      const std::optional<std::string> name = Bytes(at, nameSize, object.end, textBytes_);
      if (!name)
        return;
      at += nameSize;
      if (!library) {
        if (object.end - at < 4 || !file_.Get(at, 4, head + 2))
          return;
        at += 4;
      }
      const unsigned type = Le16(head + (library ? 6 : 2));
      const std::uint64_t valueSize = library ? Le32(head + 8) : Le16(head + 4);
      if (!Value(TextOfUtf16(*name), type, at, valueSize, object.end))
        return;
      at += valueSize;
    }
  }

  // A descriptor's value at `at`: whether it lies within the object (one
  // passed over for the budget does, and those after it are read).
  bool Value(const std::string &name, unsigned type, std::uint64_t at, std::uint64_t size,
             std::uint64_t end) {
    if (at > end || size > end - at)
      return false;
    if (AsciiLower(name) == AsciiLower(kPicture)) {
      if (type == kBytes)
        if (const std::optional<std::string> bytes = Bytes(at, size, end, pictureBytes_))
          PictureOf(*bytes);
      return true;
    }
    if (type != kText && type != kBool && type != kDword && type != kQword && type != kWord)
      return true;
    const std::optional<std::string> bytes = Bytes(at, size, end, textBytes_);
    if (!bytes)
      return true;
    if (type == kText)
      Add(name, TextOfUtf16(*bytes));
    else if (const std::optional<std::uint64_t> number = NumberOf(*bytes))
      Add(name, std::to_string(type == kBool ? (*number != 0 ? 1 : 0) : *number));
    return true;
  }

  // WM/Picture's bytes: its type, the size of its data, its MIME type and
  // description (UTF-16LE, each ended by a NUL), then its data.
  void PictureOf(const std::string &bytes) {
    if (bytes.size() < 5)
      return;
    const unsigned char *b = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::uint64_t dataSize = Le32(b + 1);
    std::size_t at = 5;
    std::string texts[2];
    for (std::string &text : texts) {
      std::size_t end = at;
      while (end + 1 < bytes.size() && (bytes[end] != '\0' || bytes[end + 1] != '\0'))
        end += 2;
      if (end + 1 >= bytes.size())
        return;
      text = TextOfUtf16(bytes.substr(at, end - at));
      at = end + 2;
    }
    if (dataSize > bytes.size() - at || dataSize == 0)
      return;
    Picture picture;
    picture.type = b[0];
    picture.mime = texts[0];
    picture.description = texts[1];
    picture.data = bytes.substr(at, static_cast<std::size_t>(dataSize));
    tags_.pictures.push_back(std::move(picture));
  }

  // A value of that name, after those of it before (`first`: before them),
  // unless it is one of them already.
  void Add(const std::string &name, const std::string &value, bool first = false) {
    if (value.empty())
      return;
    for (Descriptor &descriptor : descriptors_)
      if (AsciiLower(descriptor.name) == AsciiLower(name)) {
        std::vector<std::string> &values = descriptor.values;
        if (std::find(values.begin(), values.end(), value) == values.end())
          values.insert(first ? values.begin() : values.end(), value);
        return;
      }
    descriptors_.push_back({name, {value}});
  }

  // The descriptors, once all are read.
  void Offer() {
    std::optional<std::string> trackFromZero;
    for (const Descriptor &descriptor : descriptors_) {
      const std::string name = AsciiLower(descriptor.name);
      if (name == AsciiLower(kTrackFromZero)) {
        trackFromZero = descriptor.values.front();
        continue;
      }
      if (IsNoteOfTheFile(name) || OfferedAsItsField(name, descriptor.values))
        continue;
      // A name of a field ("date", "LYRICIST") is that field, or nothing
      // where the field was given already.
      if (const FieldNames *field = FieldNamed(descriptor.name))
        tags_.Offer(field->field, descriptor.values);
      else
        tags_.OfferNamed(descriptor.name, descriptor.values);
    }
    // Older writers' track, counted from 0, where WM/TrackNumber gives none.
    if (trackFromZero && trackFromZero->size() <= 9 &&
        trackFromZero->find_first_not_of("0123456789") == std::string::npos)
      tags_.Offer(Field::Track, std::to_string(std::stoul(*trackFromZero) + 1));
  }

  static bool IsNoteOfTheFile(const std::string &lowerName) {
    for (const char *note : kNotesOfTheFile)
      if (lowerName == AsciiLower(note))
        return true;
    return false;
  }

  bool OfferedAsItsField(const std::string &lowerName, const std::vector<std::string> &values) {
    for (const NameField &named : kNamedFields)
      if (lowerName == AsciiLower(named.name)) {
        tags_.Offer(named.field, values);
        return true;
      }
    for (const auto &sort : kSortNames)
      if (lowerName == AsciiLower(sort[0])) {
        tags_.OfferTextFrame(sort[1], values);
        return true;
      }
    return false;
  }

  ByteSource &file_;
  RecordingTags tags_;
  std::vector<Descriptor> descriptors_;
  std::uint64_t textBytes_ = 0, pictureBytes_ = 0;
  int walked_ = 0, descriptorsRead_ = 0;
};

} // namespace

RecordingTags ReadAsfTags(ByteSource &file) {
  return Reader(file).Read();
}
