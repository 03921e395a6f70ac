#pragma once

#include "System.h"
#include "audio/ByteSource.h"

#include <cstdint>
#include <string>

// The tags a conversion carries from the original to the encoder's result,
// which LAME's command lines, kept exact, do not: the program writes them
// into the work file once the encoder has ended, and before the result is
// checked.
//
// A WAV's MP3 begins with an ID3v2 tag: the WAV's id3 chunk whole, pictures
// and all, else an ID3v2.3 tag of its LIST INFO and its Broadcast Wave
// description. An MP3's WAV ends with a LIST INFO chunk of its tags' fields,
// in UTF-8, and an id3 chunk of its ID3v2 tag whole (else of an ID3v2.3 tag
// of its APEv2 or ID3v1 tag's fields). A tag that cannot be read is left out.
//
// A FLAC's MP3 and an AIFF's begin with an ID3v2.3 tag: of a FLAC's Vorbis
// comments and of its PICTURE blocks, each an APIC frame with its bytes as
// they are, and then of what an ID3v2 tag in front of it has that they lack
// (its fields, and its pictures of another type); of an AIFF's ID3 chunk,
// and then of what its NAME, AUTH, (c) and ANNO chunks have that the chunk
// lacks. An AIFF's ID3 chunk of ID3v2.3 to which they add nothing is
// carried whole.
struct CarriedTags {
  std::string before; // for an MP3 result: goes before its first frame
  std::string after;  // for a WAV result: chunks after its last one
  bool empty() const { return before.empty() && after.empty(); }
  // How much they add to the result, at most.
  std::uint64_t bytes() const { return before.size() + after.size() + (after.empty() ? 0 : 1); }
};
// `sourceKind` is the original's: "mp3", "wav", "flac" or "aiff".
CarriedTags TagsToCarry(const std::string &sourceKind, ByteSource &original);

// Writes the tags into the result, in place. A WAV result whose RIFF size is
// not its file's is left as it is, for the check to refuse. False, with the
// system's reason, when writing failed: the result is then not to be trusted.
bool PutTags(FileInPlace &result, const CarriedTags &tags, std::string &failure);
