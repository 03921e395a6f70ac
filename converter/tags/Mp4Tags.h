#pragma once

#include "audio/ByteSource.h"
#include "tags/RecordingTags.h"

// The tags of an MP4 file (an M4A of AAC or ALAC), as iTunes, mutagen and
// ffmpeg write them: the items of moov/udta/meta/ilst, each an atom named by
// four bytes (©nam, trkn, covr, ...) whose `data` boxes hold its values; a
// freeform item ("----") names itself by its `mean` and `name` boxes.
//
// Each atom is its field: ©nam the title, ©ART the artist, aART the album
// artist, ©alb the album, ©day the date, ©gen the genre (and gnre, an ID3v1
// genre's number plus one), ©wrt the composer, ©cmt the comment, ©lyr the
// lyrics, ©grp the grouping, cprt the copyright, ©too the software that
// wrote the file, trkn the track ("3/12"), disk the disc, cpil the
// compilation ("1"), tmpo the BPM. The sort names sonm, soar, soaa, soal and
// soco are the ID3v2.3 text frames TSOT, TSOP, TSO2, TSOA and TSOC. Every
// covr picture (JPEG, PNG, BMP, GIF) is a front cover, its bytes as they are.
// A freeform item is the field its name names (LYRICIST, ISRC), else a named
// field by its name (REPLAYGAIN_TRACK_GAIN, MusicBrainz Album Id), whatever
// its mean; but for iTunSMPB and iTunNORM, which describe the original's AAC
// (its encoder delay and padding, its loudness as iTunes measured it), not
// the MP3's. Any other atom of text is a named field by its four bytes, read
// as Latin-1 as iTunes names them ("©mvn", "desc"); one of numbers only that
// has no field (stik, rtng, pgap, the store's ids) says nothing an MP3's
// tag has, and is left out.
//
// Text is UTF-8 (read as Latin-1 where it is not valid UTF-8) or UTF-16,
// up to a NUL. Boxes are walked within their parents: nothing after a box
// that claims more than its parent holds is read, and that box is not
// carried. A cover that would take the covers past kMostTagBytes in all is
// left out, and so is text that would take the rest past it.
RecordingTags ReadMp4Tags(ByteSource &file);
