#pragma once

#include "audio/ByteSource.h"
#include "tags/RecordingTags.h"

// The tags of an Ogg file's first Vorbis, Opus or FLAC stream (the one
// audio/OggHeader describes): Vorbis comments, with the FLAC reader's
// fields (VorbisCommentFields), in Vorbis's comment header ("\x03vorbis"),
// in Opus's OpusTags packet, or in FLAC's VORBIS_COMMENT metadata packet.
// Their pictures are a FLAC stream's PICTURE metadata packets, then the
// METADATA_BLOCK_PICTURE and COVERART comments of any of them, byte for
// byte. A packet may span many pages: it is put together again, and one
// larger than kMostTagBytes is left out, as pictures past kMostTagBytes in
// all are.
RecordingTags ReadOggTags(ByteSource &file);
