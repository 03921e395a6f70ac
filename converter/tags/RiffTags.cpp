#include "tags/RiffTags.h"

#include "audio/ByteOrder.h"
#include "audio/RiffChunks.h"
#include "tags/TagText.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// INFO's text says nothing of its encoding: UTF-8 where it is valid UTF-8,
// else the Windows-1252 of Windows writers.
std::string InfoText(const std::string &bytes) {
  return Utf8OrCp1252(TrimmedTagText(bytes));
}

// Each INFO item's text by its id, in the order of the list; of several
// items of one id, each that has text.
struct InfoItem {
  std::string id;
  std::vector<std::string> values;
};
std::vector<InfoItem> InfoItems(const std::string &list) {
  std::vector<InfoItem> items;
  ByteSource bytes = ByteSource::OfText(list);
  RiffChunks chunks(bytes, 4); // after "INFO"
  while (const std::optional<RiffChunk> item = chunks.Next()) {
    if (!item->fits)
      break;
    const std::string text = InfoText(list.substr(item->bodyAt, item->size));
    const std::string id(item->id, sizeof item->id);
    if (text.empty())
      continue;
    auto held = std::find_if(items.begin(), items.end(),
                             [&](const InfoItem &other) { return other.id == id; });
    if (held == items.end())
      items.push_back({id, {text}});
    else
      held->values.push_back(text);
  }
  return items;
}

void ReadInfo(const std::string &list, RecordingTags &tags) {
  std::vector<InfoItem> items = InfoItems(list);
  std::vector<bool> used(items.size(), false);
  for (const FieldNames &names : AllFields())
    for (const char *id : {names.info, names.infoAlso[0], names.infoAlso[1]})
      for (std::size_t i = 0; id != nullptr && i < items.size(); ++i)
        if (items[i].id == id && tags.OfferText(names.field, items[i].values))
          used[i] = true;
  // Kept by its id, but for RIFF's ISRC, its source (who supplied the
  // recording), which by its id would be read as the recording's code.
  for (std::size_t i = 0; i < items.size(); ++i)
    if (!used[i])
      tags.OfferNamed(items[i].id == "ISRC" ? kInfoSourceName : items[i].id, items[i].values);
}

// The UMID's bytes in hexadecimal, as ffmpeg shows them; "" when all are 0.
std::string Hexadecimal(const std::string &bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  bool any = false;
  for (char byte : bytes) {
    const unsigned char b = static_cast<unsigned char>(byte);
    any = any || b != 0;
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
  }
  return any ? out : "";
}

// Windows' INFO ids: "I" and three capitals or digits.
bool IsInfoId(const std::string &name) {
  if (name.size() != 4 || name[0] != 'I')
    return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
      return false;
  return true;
}

// Whether a field of the tags is written as that INFO item.
bool WrittenForAField(const RecordingTags &tags, const std::string &id) {
  for (const FieldNames &names : AllFields())
    if (names.info != nullptr && id == names.info && !tags.values(names.field).empty())
      return true;
  return false;
}

std::string Joined(const std::vector<std::string> &values) {
  std::string joined;
  for (const std::string &value : values)
    joined += (joined.empty() ? "" : "; ") + value;
  return joined;
}

// Windows-1252 where all of the text is, for Windows' own readers; but not
// where those bytes are valid UTF-8 as well ("\xC5\xB3" of "Å³"), which a
// reader that takes UTF-8 first, this program's own among them, would read
// as other letters.
std::string InfoItemChunk(const char *id, const std::vector<std::string> &values) {
  const std::string text = Joined(values);
  const std::optional<std::string> ansi = Cp1252FromUtf8(text);
  const bool readsAsItself = ansi && (*ansi == text || !IsValidUtf8(*ansi));
  return MakeChunk(id, (readsAsItself ? *ansi : text) + '\0');
}
// Whether `text` is numbers but for the bytes at `between`.
bool NumbersBetween(const std::string &text, std::size_t first, std::size_t second) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i != first && i != second && (text[i] < '0' || text[i] > '9'))
      return false;
  return true;
}
// Broadcast Wave's origination date ("2024-05-01") and time ("10:20:30"),
// whose writers may put "_", ":", "." or a blank between the numbers, as
// one date. Text that is not numbers so is kept as it was: a separator put
// in its place could cut a letter of UTF-8 in two.
std::string BextDate(std::string date, std::string time) {
  if (date.size() != 10 || !NumbersBetween(date, 4, 7))
    return date;
  date[4] = date[7] = '-';
  if (time.size() != 8 || !NumbersBetween(time, 2, 5))
    return date;
  time[2] = time[5] = ':';
  return date + "T" + time;
}
} // namespace

RecordingTags BextTags(const std::string &bext) {
  // Description[256], Originator[32], OriginatorReference[32],
  // OriginationDate[10] ("yyyy-mm-dd"), OriginationTime[8] ("hh:mm:ss"),
  // TimeReference (64 bits), Version (16 bits), UMID[64], loudness and
  // reserved bytes to 602, then CodingHistory: ASCII.
  RecordingTags tags;
  const auto text = [&](std::size_t at, std::size_t length) {
    return at < bext.size() ? InfoText(bext.substr(at, length)) : "";
  };
  tags.Offer(Field::Comment, text(0, 256));
  tags.Offer(Field::EncodedBy, text(256, 32));
  tags.OfferNamed("originator_reference", {text(288, 32)});
  tags.Offer(Field::Date, BextDate(text(320, 10), text(330, 8)));
  if (bext.size() >= 346) {
    const auto *reference = reinterpret_cast<const unsigned char *>(bext.data() + 338);
    const std::uint64_t samples = Le32(reference) | static_cast<std::uint64_t>(Le32(reference + 4))
                                                        << 32;
    if (samples != 0)
      tags.OfferNamed("time_reference", {std::to_string(samples)});
  }
  if (bext.size() >= 412 && Le16(reinterpret_cast<const unsigned char *>(bext.data() + 346)) >= 1)
    tags.OfferNamed("umid", {Hexadecimal(bext.substr(348, 64))});
  if (bext.size() > 602)
    tags.OfferNamed("coding_history", {InfoText(bext.substr(602))});
  return tags;
}

RiffTags ReadRiffTags(ByteSource &wav) {
  RiffTags tags;
  if (!ReadRiffHeader(wav).wave)
    return tags;
  RiffChunks chunks(wav, kFirstChunkAt);
  while (const std::optional<RiffChunk> chunk = chunks.Next()) {
    const bool wanted =
        chunk->Is("LIST") || chunk->Is("id3 ") || chunk->Is("ID3 ") || chunk->Is("bext");
    if (!wanted || !chunk->fits || chunk->size > kMostTagBytes)
      continue;
    std::string body;
    if (!wav.GetString(chunk->bodyAt, chunk->size, body))
      break;
    if (chunk->Is("LIST") && body.compare(0, 4, "INFO") == 0) {
      ReadInfo(body, tags.info);
    } else if (chunk->Is("bext")) {
      tags.bext.FillFrom(BextTags(body));
    } else if (!chunk->Is("LIST") && !tags.id3) {
      ByteSource bytes = ByteSource::OfText(body);
      tags.id3 = ReadId3v2At(bytes, 0);
    }
  }
  return tags;
}

std::string MakeInfoChunk(const RecordingTags &tags) {
  std::string items;
  for (const FieldNames &names : AllFields()) {
    const std::vector<std::string> &values = tags.values(names.field);
    if (names.info == nullptr || values.empty())
      continue;
    // A genre's name that would read as ID3v1's numbers ("(7)", of an ID3v2
    // "((7)"), or that begins with "((", is written after a second bracket,
    // as ID3v2 writes it.
    const std::string joined = Joined(values);
    const bool escaped = names.field == Field::Genre && GenreWantsASecondBracket(joined);
    items +=
        escaped ? InfoItemChunk(names.info, {"(" + joined}) : InfoItemChunk(names.info, values);
  }
  for (const NamedField &field : tags.named())
    if (IsInfoId(field.name) && !WrittenForAField(tags, field.name))
      items += InfoItemChunk(field.name.c_str(), field.values);
  return items.empty() ? "" : MakeChunk("LIST", "INFO" + items);
}

std::string MakeId3Chunk(const std::string &tag) {
  return MakeChunk("id3 ", tag);
}
