#include "tags/Id3v2Frames.h"

#include "tags/Id3v2Text.h"

#include <algorithm>

namespace {
struct IdPair {
  const char *v22, *v23;
};
const IdPair kV22Ids[] = {
    {"BUF", "RBUF"}, {"CNT", "PCNT"}, {"COM", "COMM"}, {"CRA", "AENC"}, {"EQU", "EQUA"},
    {"ETC", "ETCO"}, {"GEO", "GEOB"}, {"IPL", "IPLS"}, {"MCI", "MCDI"}, {"MLL", "MLLT"},
    {"PIC", "APIC"}, {"POP", "POPM"}, {"REV", "RVRB"}, {"RVA", "RVAD"}, {"SLT", "SYLT"},
    {"STC", "SYTC"}, {"TAL", "TALB"}, {"TBP", "TBPM"}, {"TCM", "TCOM"}, {"TCO", "TCON"},
    {"TCP", "TCMP"}, {"TCR", "TCOP"}, {"TDA", "TDAT"}, {"TDY", "TDLY"}, {"TEN", "TENC"},
    {"TFT", "TFLT"}, {"TIM", "TIME"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TLE", "TLEN"},
    {"TMT", "TMED"}, {"TOA", "TOPE"}, {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"},
    {"TOT", "TOAL"}, {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"},
    {"TPA", "TPOS"}, {"TPB", "TPUB"}, {"TRC", "TSRC"}, {"TRD", "TRDA"}, {"TRK", "TRCK"},
    {"TS2", "TSO2"}, {"TSA", "TSOA"}, {"TSC", "TSOC"}, {"TSI", "TSIZ"}, {"TSP", "TSOP"},
    {"TSS", "TSSE"}, {"TST", "TSOT"}, {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"},
    {"TXT", "TEXT"}, {"TXX", "TXXX"}, {"TYE", "TYER"}, {"UFI", "UFID"}, {"ULT", "USLT"},
    {"WAF", "WOAF"}, {"WAR", "WOAR"}, {"WAS", "WOAS"}, {"WCM", "WCOM"}, {"WCP", "WCOP"},
    {"WPB", "WPUB"}, {"WXX", "WXXX"},
};

const char *const kV23TextFrames[] = {
    "TALB", "TBPM", "TCOM", "TCON", "TCOP", "TDAT", "TDLY", "TENC", "TEXT", "TFLT", "TIME",
    "TIT1", "TIT2", "TIT3", "TKEY", "TLAN", "TLEN", "TMED", "TOAL", "TOFN", "TOLY", "TOPE",
    "TORY", "TOWN", "TPE1", "TPE2", "TPE3", "TPE4", "TPOS", "TPUB", "TRCK", "TRDA", "TRSN",
    "TRSO", "TSIZ", "TSRC", "TSSE", "TYER", "TCMP", "TSOA", "TSOP", "TSOT", "TSO2", "TSOC",
};

struct FrameName {
  const char *id, *name;
};
const FrameName kV24TextNames[] = {
    {"TDEN", "ENCODINGTIME"}, {"TDRL", "RELEASEDATE"},    {"TDTG", "TAGGINGTIME"},
    {"TMOO", "MOOD"},         {"TPRO", "PRODUCEDNOTICE"}, {"TSST", "SETSUBTITLE"},
};

// Frames whose layout is the same in every version and holds no text in
// an encoding of the frame's own.
const char *const kSameLayout[] = {
    "AENC", "ENCR", "ETCO", "GRID", "MCDI", "MLLT", "PCNT", "POPM", "POSS", "PRIV", "RBUF",
    "RVRB", "SYTC", "UFID", "WCOM", "WCOP", "WOAF", "WOAR", "WOAS", "WORS", "WPAY", "WPUB",
};
// Frames that begin with their text's encoding, the same layout otherwise.
const char *const kEncodingFirst[] = {"COMR", "GEOB", "IPLS", "OWNE", "SYLT", "USER"};
// ID3v2.2's frames whose ID3v2.3 ones ID3v2.4 replaced.
const char *const kV22Only[] = {"EQUA", "RVAD"};

template <std::size_t N> bool In(const char *const (&ids)[N], const std::string &id) {
  for (const char *own : ids)
    if (id == own)
      return true;
  return false;
}

// COMM and USLT: the encoding, a language, a description, then the text;
// ID3v2.4's UTF-8 written as ID3v2.3 text.
std::optional<std::string> DescribedText(const std::string &data) {
  if (data.size() < 4)
    return std::nullopt;
  if (data[0] != 3)
    return data;
  std::size_t text = 0;
  const std::string description = Id3StringAt(3, data, 4, text);
  const std::string full = DecodedId3Text(3, data.substr(text));
  const unsigned char encoding = Id3v23EncodingOf({description, full});
  return std::string(1, static_cast<char>(encoding)) + data.substr(1, 3) +
         Id3v23Ended(encoding, description) + Id3v23String(encoding, full);
}

// WXXX: the encoding, a description, then the address in Latin-1.
std::optional<std::string> DescribedLink(const std::string &data) {
  if (data.empty())
    return std::nullopt;
  if (data[0] != 3)
    return data;
  std::size_t link = 0;
  const std::string description = Id3StringAt(3, data, 1, link);
  const unsigned char encoding = Id3v23EncodingOf({description});
  return std::string(1, static_cast<char>(encoding)) + Id3v23Ended(encoding, description) +
         data.substr(link);
}
} // namespace

std::string Id3v23Id(const std::string &id, int version) {
  if (version != 2) {
    const bool valid = id.size() == 4 && std::all_of(id.begin(), id.end(), [](char c) {
                         return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
                       });
    return valid ? id : "";
  }
  for (const IdPair &pair : kV22Ids)
    if (id == pair.v22)
      return pair.v23;
  return "";
}

bool IsId3v23TextFrame(const std::string &id) {
  return In(kV23TextFrames, id);
}

const char *NameOfId3v24TextFrame(const std::string &id) {
  for (const FrameName &frame : kV24TextNames)
    if (id == frame.id)
      return frame.name;
  return nullptr;
}

std::optional<std::string> Id3v23FrameData(const std::string &id23, const std::string &data,
                                           int version) {
  if (version == 3)
    return data;
  if (In(kSameLayout, id23) || (version == 2 && In(kV22Only, id23)))
    return data;
  if (In(kEncodingFirst, id23) && !data.empty() && data[0] != 3)
    return data;
  if (id23 == "COMM" || id23 == "USLT")
    return DescribedText(data);
  if (id23 == "WXXX")
    return DescribedLink(data);
  return std::nullopt;
}
