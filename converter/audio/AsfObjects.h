#pragma once

#include "audio/ByteSource.h"

#include <cstdint>
#include <optional>

// The objects of an ASF file (a .wma's), read one way for the audio's reader
// and the tags': each begins with a GUID of 16 bytes that says what it is
// and a 64-bit little-endian size, of its header (24 bytes) too.

// A GUID as the file holds it: its first three fields little-endian.
struct AsfGuid {
  unsigned char bytes[16];
};
bool operator==(const AsfGuid &a, const AsfGuid &b);

// The objects that the readers look for.
extern const AsfGuid kAsfHeaderObject;
extern const AsfGuid kAsfDataObject;
extern const AsfGuid kAsfFileProperties;
extern const AsfGuid kAsfStreamProperties;
extern const AsfGuid kAsfHeaderExtension;
extern const AsfGuid kAsfContentDescription;
extern const AsfGuid kAsfExtendedContentDescription;
extern const AsfGuid kAsfMetadata;
extern const AsfGuid kAsfMetadataLibrary;
extern const AsfGuid kAsfContentEncryption;
extern const AsfGuid kAsfExtendedContentEncryption;
extern const AsfGuid kAsfAdvancedContentEncryption; // PlayReady's, in the header extension
extern const AsfGuid kAsfAudioMedia;                // a Stream Properties object's stream type

inline constexpr std::uint64_t kAsfObjectHeaderBytes = 24;
// Bytes of the Header Object before its children: its count of them and
// two reserved bytes.
inline constexpr std::uint64_t kAsfHeaderObjectBytes = 30;
// Bytes of the Header Extension Object before its children: a reserved
// GUID, a reserved WORD, and the DWORD size of what follows.
inline constexpr std::uint64_t kAsfHeaderExtensionBytes = 46;

struct AsfObject {
  AsfGuid guid;
  std::uint64_t at = 0, bodyAt = 0, end = 0;
  std::uint64_t claimed = 0; // bytes the header claims, the header too
  bool runsPast = false;     // it claims more than its parent holds: `end` is the parent's

  bool Is(const AsfGuid &other) const { return guid == other; }
  std::uint64_t bodySize() const { return end - bodyAt; }
};

// The object whose header is at `at`, within `end`; none where no whole
// header is there. A size smaller than its own header gives none, and says
// so in `tooSmall`.
std::optional<AsfObject> ReadAsfObject(ByteSource &file, std::uint64_t at, std::uint64_t end,
                                       bool &tooSmall);

// Where a Header Extension Object's children lie: after its 22 bytes of
// fields, as far as its size of them says, within the object. False where
// the object is too small to hold its fields.
bool AsfExtensionChildren(ByteSource &file, const AsfObject &extension, std::uint64_t &begin,
                          std::uint64_t &end);
