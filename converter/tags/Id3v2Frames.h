#pragma once

#include <optional>
#include <string>

// ID3v2's frames across its versions, for the tags the program writes,
// which are all ID3v2.3: ID3v2.2's three-letter frames are the four-letter
// ones that replaced them, and ID3v2.4's own are written as ID3v2.3 has
// them, where it has them.

// The ID3v2.3 id of a frame of a tag of `version` (2, 3 or 4): PIC as
// APIC, TT2 as TIT2; "" for an ID3v2.2 frame that ID3v2.3 has no frame
// for, and for an id that is not four capitals or digits, as no frame's is.
std::string Id3v23Id(const std::string &id, int version);
// Whether ID3v2.3 has this text frame, or iTunes writes it into ID3v2.3
// tags (TCMP, and the sort orders TSOA, TSOP, TSOT, TSO2, TSOC).
bool IsId3v23TextFrame(const std::string &id);
// The TXXX description that stands for an ID3v2.4 text frame ID3v2.3 has
// no frame for (TDRL is "RELEASEDATE", as TagLib names it); null for the
// others.
const char *NameOfId3v24TextFrame(const std::string &id);
// The data of a frame that the program does not read into a field, as an
// ID3v2.3 tag holds it; none where ID3v2.3 has no such frame or the frame
// is bound to the file it was in (ID3v2.4's SEEK, ASPI, SIGN, and RVA2 and
// EQU2, its loudness and equaliser, whose ID3v2.3 frames differ). A frame
// of an ID3v2.3 tag is kept as it is; one of another version only where
// its layout is ID3v2.3's, its UTF-8 text (ID3v2.4's) written as ID3v2.3
// text in COMM, USLT and WXXX, and left out elsewhere.
std::optional<std::string> Id3v23FrameData(const std::string &id23, const std::string &data,
                                           int version);
