/*
 * Finds where the objects of an ASF file begin and end, and defines the GUIDs that tell them
 * apart. ReadAsfObject reads one object's header and keeps its end within the parent's, so a
 * caller walks siblings by passing each `end` as the next `at`. For a header extension,
 * AsfExtensionChildren gives the range to walk in the same way. No state is kept between calls.
 */
#include "audio/AsfObjects.h"

#include "audio/ByteOrder.h"

#include <cstring>

namespace {
// The GUID of its written form's fields: the first three are stored least
// significant byte first, the last two as they read.
constexpr AsfGuid Guid(std::uint32_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d,
                       std::uint64_t e) {
  // For kAsfHeaderObject, 0x75B22630 is laid out as 30 26 B2 75, while 0xA6D9 stays A6 D9. Of `e`,
  // the low 48 bits are used.
  return AsfGuid{{static_cast<unsigned char>(a), static_cast<unsigned char>(a >> 8),
                  static_cast<unsigned char>(a >> 16), static_cast<unsigned char>(a >> 24),
                  static_cast<unsigned char>(b), static_cast<unsigned char>(b >> 8),
                  static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                  static_cast<unsigned char>(d >> 8), static_cast<unsigned char>(d),
                  static_cast<unsigned char>(e >> 40), static_cast<unsigned char>(e >> 32),
                  static_cast<unsigned char>(e >> 24), static_cast<unsigned char>(e >> 16),
                  static_cast<unsigned char>(e >> 8), static_cast<unsigned char>(e)}};
}
} // namespace

bool operator==(const AsfGuid &a, const AsfGuid &b) {
  // All 16 bytes must be compared: the Header and Data Objects' GUIDs differ in their first byte
  // alone.
  return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

const AsfGuid kAsfHeaderObject = Guid(0x75B22630, 0x668E, 0x11CF, 0xA6D9, 0x00AA0062CE6C);
const AsfGuid kAsfDataObject = Guid(0x75B22636, 0x668E, 0x11CF, 0xA6D9, 0x00AA0062CE6C);
const AsfGuid kAsfFileProperties = Guid(0x8CABDCA1, 0xA947, 0x11CF, 0x8EE4, 0x00C00C205365);
const AsfGuid kAsfStreamProperties = Guid(0xB7DC0791, 0xA9B7, 0x11CF, 0x8EE6, 0x00C00C205365);
const AsfGuid kAsfHeaderExtension = Guid(0x5FBF03B5, 0xA92E, 0x11CF, 0x8EE3, 0x00C00C205365);
const AsfGuid kAsfContentDescription = Guid(0x75B22633, 0x668E, 0x11CF, 0xA6D9, 0x00AA0062CE6C);
const AsfGuid kAsfExtendedContentDescription =
    Guid(0xD2D0A440, 0xE307, 0x11D2, 0x97F0, 0x00A0C95EA850);
const AsfGuid kAsfMetadata = Guid(0xC5F8CBEA, 0x5BAF, 0x4877, 0x8467, 0xAA8C44FA4CCA);
const AsfGuid kAsfMetadataLibrary = Guid(0x44231C94, 0x9498, 0x49D1, 0xA141, 0x1D134E457054);
const AsfGuid kAsfContentEncryption = Guid(0x2211B3FB, 0xBD23, 0x11D2, 0xB4B7, 0x00A0C955FC6E);
const AsfGuid kAsfExtendedContentEncryption =
    Guid(0x298AE614, 0x2622, 0x4C17, 0xB935, 0xDAE07EE9289C);
const AsfGuid kAsfAdvancedContentEncryption =
    Guid(0x43058533, 0x6981, 0x49E6, 0x9B74, 0xAD12CB86D58C);
const AsfGuid kAsfAudioMedia = Guid(0xF8699E40, 0x5B4D, 0x11CF, 0xA8FD, 0x00805F5C442B);

std::optional<AsfObject> ReadAsfObject(ByteSource &file, std::uint64_t at, std::uint64_t end,
                                       bool &tooSmall) {
  tooSmall = false;
  unsigned char header[kAsfObjectHeaderBytes];
  // `end < at` is tested first, as the unsigned difference would otherwise wrap to a huge room.
  if (end < at || end - at < sizeof header || !file.Get(at, sizeof header, header))
    return std::nullopt;
  AsfObject object;
  std::memcpy(object.guid.bytes, header, 16);
  const std::uint64_t size =
      static_cast<std::uint64_t>(Le32(header + 20)) << 32 | Le32(header + 16);
  // A size of 0 would leave a walking caller at the same place for ever. Refusing sizes under 24
  // also keeps `end` from falling before `bodyAt`, which bodySize() relies on.
  if (size < sizeof header) {
    tooSmall = true;
    return std::nullopt;
  }
  object.at = at;
  object.bodyAt = at + sizeof header;
  object.claimed = size;
  // The size is held against the room left, since `at + size` could overflow. With `at` 30 and
  // `end` 100, a size of 70 just fits; one of 80 runs past, and the object ends at 100.
  object.runsPast = size > end - at;
  object.end = object.runsPast ? end : at + size;
  return object;
}

bool AsfExtensionChildren(ByteSource &file, const AsfObject &extension, std::uint64_t &begin,
                          std::uint64_t &end) {
  unsigned char head[kAsfHeaderExtensionBytes - kAsfObjectHeaderBytes];
  if (extension.bodySize() < sizeof head || !file.Get(extension.bodyAt, sizeof head, head))
    return false;
  begin = extension.bodyAt + sizeof head;
  const std::uint64_t size = Le32(head + 18);
  // A size larger than the object's room is cut to the object's end without a word to the caller.
  // With `begin` at 146 and the object ending at 246, a size of 60 gives 206 and one of 500 gives
  // 246.
  end = size < extension.end - begin ? begin + size : extension.end;
  return true;
}
