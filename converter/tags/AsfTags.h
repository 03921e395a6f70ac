#pragma once

#include "audio/ByteSource.h"
#include "tags/RecordingTags.h"

// The tags of an ASF file (a WMA), as Windows Media Player, mutagen and
// ffmpeg write them, all in the header:
// - the Content Description object: the title, the author (the artist), the
//   copyright and the description (the comment);
// - the Extended Content Description object's descriptors, and those of
//   the Metadata Library and Metadata objects in the header extension, each
//   a name and a value: Title, Author, Copyright and Description are the
//   Content Description's fields again (ffmpeg writes both), WM/AlbumTitle the album,
//   WM/AlbumArtist the album artist, WM/TrackNumber the track (else WM/Track, counted from 0),
//   WM/PartOfSet the disc, WM/Year the date, WM/Genre the genre,
//   WM/Composer the composer, WM/Lyrics the lyrics, WM/Writer the lyricist,
//   WM/Conductor, WM/Publisher, WM/ContentGroupDescription the grouping,
//   WM/SubTitle, WM/BeatsPerMinute the BPM, WM/ISRC, WM/EncodedBy and
//   WM/Language their fields; the sort names WM/TitleSortOrder,
//   WM/ArtistSortOrder, WM/AlbumArtistSortOrder, WM/AlbumSortOrder and
//   WM/ComposerSortOrder the ID3v2.3 text frames TSOT, TSOP, TSO2, TSOA and
//   TSOC; WM/Picture a picture, of its type, MIME type
//   and description. Every other name of a text or a number is a named
//   field by its name ("WM/Mood", "MusicBrainz/Album Id"), or the field it
//   names where it names one ("date", "LYRICIST"), unless that field has
//   values already; but for the notes of how the
//   file itself was encoded (WMFSDKVersion, IsVBR, WM/EncodingTime,
//   WM/EncodingSettings, ...) and its loudness (WM/WMADRC...),
//   and values of bytes or GUIDs, which say nothing an MP3's tag has.
//
// Text is UTF-16LE, up to a NUL; a number (a WORD, DWORD or QWORD, or a
// BOOL) is its decimal text. Several descriptors of one name are its
// values, in their order, the Content Description's first, each value once. Objects are walked
// within their parents, as audio/AsfObjects reads them; a value that would take the pictures, or
// the rest, past kMostTagBytes in all is left out.
RecordingTags ReadAsfTags(ByteSource &file);
