#pragma once

#include <string>

// How the encoder, which takes its command line in the ANSI code page, is to
// name a file whose name the program keeps in UTF-8.
struct ProgramName {
  enum Kind {
    Exact,     // the name itself, in the ANSI code page
    ShortName, // the file's short (8.3) name, whose characters are all there
    None,      // neither: the encoder cannot be given this file
  } kind = None;
  std::string ansi; // for Exact and ShortName: the bytes for its command line
};
// For a file the encoder writes. `path` must name an existing file, for its
// short name to be read.
ProgramName ProgramNameFor(const std::string &path);

// For the file the encoder reads. LAME's Windows front end takes the last
// part of its input's name back to the long name, in the ANSI code page, so a
// short name serves only when the file's own name has an exact ANSI form;
// otherwise None, and the encoder is to be given a stand-in.
ProgramName ProgramInputNameFor(const std::string &path);

// The stand-in for an original the encoder cannot be given by any name of its
// own: a link to it (or, on another volume, a copy) in the work folder, named
// after the original's identity, so that two originals never share one.
std::string StandInFor(unsigned long volume, unsigned long long index, const std::string &kind);
