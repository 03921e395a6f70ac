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
// Every tag the original holds is read into one RecordingTags, each field
// from the first source that has it:
//   an MP3: its first ID3v2 tag, then the later ones, then APEv2, then ID3v1;
//   a WAV: its id3 chunk, then LIST INFO, then bext;
//   a FLAC: its Vorbis comments and PICTURE blocks, then an ID3v2 tag in
//     front of it;
//   an AIFF: its ID3 chunk, then its NAME, AUTH, (c) and ANNO chunks;
//   an M4A: its iTunes items (tags/Mp4Tags);
//   an AAC of ADTS frames: an MP3's tags (its leading ID3v2 tags, an
//     appended one, APEv2, ID3v1), read as an MP3's are.
//   an Ogg: its first audio stream's Vorbis comments and pictures (tags/OggTags).
//   a WMA: its ASF header's descriptions and pictures (tags/AsfTags).
//   a Monkey's Audio or a WavPack file: its APEv2 tag, then ID3v1 (tags/EndTags).
// An MP3 result begins with an ID3v2.3 tag of them (tags/Id3v23); a WAV
// result ends with a LIST INFO chunk of them and an `id3 ` chunk of that
// ID3v2.3 tag. A first tag that is ID3v2.3 already, and to which no later
// source adds anything, is carried whole, every frame as it is. A tag that
// cannot be read is left out.
struct CarriedTags {
  std::string before; // for an MP3 result: goes before its first frame
  std::string after;  // for a WAV result: chunks after its last one
  bool empty() const { return before.empty() && after.empty(); }
  // How much they add to the result, at most.
  std::uint64_t bytes() const { return before.size() + after.size() + (after.empty() ? 0 : 1); }
};
// Each kind's, from its own tags (TagsToCarry, with the kinds, picks one):
// a WAV's ID3 chunk, LIST INFO and bext description, a FLAC's Vorbis
// comments and pictures (and an ID3v2 tag in front), an AIFF's ID3 and text
// chunks, an M4A's items and covers, an AAC's ID3 tags, as the MP3's ID3v2.3 tag; an MP3's
// chunks, an M4A's items and covers, a WMA's descriptors and pictures, as
// the MP3's ID3v2.3 tag; an MP3's
// tags as the WAV's INFO and ID3 chunks.
CarriedTags TagsOfWav(ByteSource &original);
CarriedTags TagsOfFlac(ByteSource &original);
CarriedTags TagsOfAiff(ByteSource &original);
CarriedTags TagsOfMp4(ByteSource &original);
CarriedTags TagsOfAdts(ByteSource &original);
CarriedTags TagsOfOgg(ByteSource &original);
CarriedTags TagsOfAsf(ByteSource &original);
CarriedTags TagsOfMp3(ByteSource &original);
// A Monkey's Audio file's and a WavPack file's: their APEv2 tag, then an
// ID3v1 tag, then an ID3v2 tag in front (as some taggers put on a Monkey's
// Audio file).
CarriedTags TagsOfApeOrWavPack(ByteSource &original);

// Writes the tags into the result, in place. A WAV result whose RIFF size is
// not its file's is left as it is, for the check to refuse. False, with the
// system's reason, when writing failed: the result is then not to be trusted.
bool PutTags(FileInPlace &result, const CarriedTags &tags, std::string &failure);
