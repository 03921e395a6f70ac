#pragma once

#include "audio/ByteSource.h"
#include "tags/Id3v2.h"
#include "tags/RecordingTags.h"

#include <optional>
#include <string>
#include <vector>

// The tags of a native FLAC file: its VORBIS_COMMENT block (a vendor string,
// then NAME=value comments in UTF-8, each length little-endian), its PICTURE
// blocks, and an ID3v2 tag that a tagger may have put before "fLaC".
struct FlacTags {
  std::string vendor;                 // the encoder that wrote the comments
  RecordingTags comments;             // what the Vorbis comments say
  std::vector<Picture> pictures;      // every PICTURE block, in the file's order
  std::optional<Id3v2Tag> id3InFront; // the first ID3v2 tag before "fLaC"
};
// The blocks are walked as audio/FlacBlocks walks them: nothing after a block
// that claims more than the file holds is read, and that block is not
// carried. A comment whose length runs past its block ends the comments; a
// picture whose lengths do not fit in its block is left out. Pictures are
// read until they reach kMostTagBytes in all.
FlacTags ReadFlacTags(ByteSource &flac);

// The fields of a VORBIS_COMMENT block's body, and its vendor string. Each
// field takes the comments of its first name that has any (names of any
// case), each comment one value; TRACKNUMBER with TRACKTOTAL (or
// TOTALTRACKS) is "3/12", and DISCNUMBER with DISCTOTAL (or TOTALDISCS)
// "1/2". A comment of no field, or of a name another came before, is kept
// by its name; but for WAVEFORMATEXTENSIBLE_CHANNEL_MASK, which flac
// writes of the WAV it read, and which says nothing of the recording.
//
// With `withPictures` (an Ogg's comments, which have no PICTURE blocks
// beside them), METADATA_BLOCK_PICTURE comments (a PICTURE block's body in
// base64) and COVERART ones (an image's bytes in base64, a front cover of
// COVERARTMIME's type, else of the type its bytes show) are its pictures,
// byte for byte, in their order, and no named fields; one whose base64 or
// block does not read is left out.
RecordingTags VorbisCommentFields(const std::string &block, std::string *vendor = nullptr,
                                  bool withPictures = false);
// The picture of a PICTURE block's body: its type, MIME type, description,
// width, height, depth and colours (big-endian numbers, each text after its
// length), then its bytes after theirs; none where a length runs past it.
std::optional<Picture> FlacPicture(const std::string &block);
