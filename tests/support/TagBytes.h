#pragma once

// Tags as other programs write them, byte by byte, for the tests of the tag
// readers and writers: RIFF chunks and INFO items, ID3v2 frames, FLAC's
// pictures; and what the program carries of a file, looked at again.
#include "TestAudio.h"
#include "kinds/SourceKinds.h"
#include "tags/CarriedTags.h"
#include "tags/RiffTags.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tagbytes {

using testaudio::Be32;
using testaudio::Le32;

// ---- WAV: chunks, LIST INFO.

inline std::string Chunk(const std::string &id, const std::string &body) {
  return id + Le32(body.size()) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}
inline std::string Info(const std::vector<std::pair<std::string, std::string>> &items) {
  std::string body = "INFO";
  for (const auto &[id, text] : items)
    body += Chunk(id, text + std::string(1, '\0'));
  return Chunk("LIST", body);
}
// A WAV of a second, with `chunks` after its data.
inline std::string WavWith(const std::string &chunks) {
  std::string wav = testaudio::Wav(1.0) + chunks;
  return wav.replace(4, 4, Le32(wav.size() - 8));
}
inline std::string Id3Chunk(const std::string &tag) {
  return Chunk("id3 ", tag);
}

// ---- ID3v2 frames.

// ID3v2.3 frames, and a tag of them.
inline std::string Frame23(const std::string &id, const std::string &data, int flags = 0) {
  return id + Be32(data.size()) + std::string(1, '\0') + static_cast<char>(flags) + data;
}
inline std::string Frame24(const std::string &id, const std::string &data, int flags = 0) {
  return id + testaudio::Syncsafe(data.size()) + std::string(1, '\0') + static_cast<char>(flags) +
         data;
}
inline std::string Latin1Text(const std::string &text) {
  return std::string(1, '\0') + text;
}
inline std::string Utf8Text(const std::string &text) {
  return std::string(1, '\x03') + text;
}
// A text frame of ID3v2.3 in Latin-1.
inline std::string Text23(const std::string &id, const std::string &text) {
  return Frame23(id, std::string(1, '\0') + text);
}
// A picture of `bytes` bytes, as an APIC frame holds a JPEG.
inline std::string Picture(std::size_t bytes) {
  std::string jpeg = "\xFF\xD8\xFF\xE0";
  for (std::size_t i = jpeg.size(); i < bytes; ++i)
    jpeg += static_cast<char>(i * 7 % 251);
  return Frame23("APIC", std::string(1, '\0') + "image/jpeg" + std::string(1, '\0') + '\x03' +
                             std::string(1, '\0') + jpeg);
}
// An APIC frame of a PNG, of that type and description.
inline std::string Apic23(int type, const std::string &description, const std::string &data) {
  return Frame23("APIC", std::string(1, '\0') + "image/png" + std::string(1, '\0') +
                             static_cast<char>(type) + description + std::string(1, '\0') + data);
}
inline const std::string kTwoArtists24 = Frame24("TPE1", Utf8Text(std::string("One\0Two", 7)));

// ---- FLAC: PICTURE blocks.

inline const int kVorbisComment = 4, kPicture = 6;

// A PICTURE block's body.
inline std::string PictureBody(std::uint32_t type, const std::string &mime,
                               const std::string &description, const std::string &data,
                               long long saidDataLength = -1) {
  return Be32(type) + Be32(mime.size()) + mime + Be32(description.size()) + description + Be32(4) +
         Be32(4) + Be32(24) + Be32(0) + Be32(saidDataLength >= 0 ? saidDataLength : data.size()) +
         data;
}

inline const std::string kPng = "\x89PNG\r\n\x1a\n" + std::string(40, '\x11');

// ---- What a file's tags are carried as.

// An MP3's audio, behind its tags.
inline const std::string kAudio = testaudio::Mp3(30, 30);

inline CarriedTags Carried(const std::string &kind, const std::string &file) {
  ByteSource bytes = ByteSource::OfText(file);
  return TagsToCarry(kind, bytes);
}
// What the WAV made of an MP3 says, read back as a WAV.
inline RiffTags WavTagsOf(const CarriedTags &carried) {
  ByteSource wav = ByteSource::OfText(WavWith(carried.after));
  return ReadRiffTags(wav);
}
// The data of the first frame of that id in a tag.
inline std::string FrameData(const std::string &tag, const std::string &id) {
  const std::size_t at = tag.find(id);
  if (at == std::string::npos || at + 10 > tag.size())
    return "";
  std::size_t size = 0;
  for (std::size_t i = at + 4; i < at + 8; ++i)
    size = size << 8 | static_cast<unsigned char>(tag[i]);
  return tag.substr(at + 10, size);
}
// The text of the first INFO item of that id in the chunks.
inline std::string InfoItemText(const std::string &chunks, const std::string &id) {
  const std::size_t info = chunks.find("INFO");
  const std::size_t at = info == std::string::npos ? info : chunks.find(id, info);
  if (at == std::string::npos || at + 8 > chunks.size())
    return "";
  std::size_t size = 0;
  for (std::size_t i = at + 8; i > at + 4; --i)
    size = size << 8 | static_cast<unsigned char>(chunks[i - 1]);
  return size == 0 ? "" : chunks.substr(at + 8, size - 1); // without its NUL
}
// Several values, between "|".
inline std::string JoinedValues(const std::vector<std::string> &values) {
  std::string joined;
  for (const std::string &value : values)
    joined += (joined.empty() ? "" : "|") + value;
  return joined;
}

} // namespace tagbytes
