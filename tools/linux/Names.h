#pragma once

// Linux names that Windows programs cannot use (a "?" in a song title, a
// quote, a line break), made usable for the time of one drop: scripts/convert
// renames each such file or folder in place to a stand-in name of its own,
// hands the program the stand-ins, and afterwards gives everything its own
// name back. Each rename is written to a journal before it is made, so that
// a run that was killed is put right by the next.

#include <filesystem>
#include <string>
#include <vector>

namespace names {

namespace fs = std::filesystem;

// Whether a Windows program under Wine can use `name` (one part of a path,
// as the file system holds it) as it is: no < > : " / \ | ? * or control
// character, valid UTF-8, not ending in a blank or a dot (Windows drops
// those), and not a device's name (CON, NUL, COM1, ...).
bool WindowsCanUse(const std::string &name);

// The file's stem and extension: "What?" and ".mp3". A name without a dot
// has no extension.
struct Split {
  std::string stem, extension;
};
Split SplitName(const std::string &name);

// A stem that Windows can use in the place of `stem` for one run: each
// character it cannot use as "_", and the run's mark, as "What_ ~dc1234-1".
std::string StandInStem(const std::string &stem, const std::string &mark);

// The journal of one run: each line of it is one record, its fields
// separated by NUL and ended by a line break's stand-in, so that any name
// (a line break in it too) reads back exactly.
struct Record {
  enum Kind { Renamed, Stem } kind = Renamed;
  // Renamed: `from` (the own name's path) was renamed to `to` (the stand-in's).
  // Stem: in the folder `folder`, files of stem `standIn` are of stem `own`.
  std::string from, to;
  std::string folder, standIn, own;
};
std::string EncodeRecord(const Record &record);
std::vector<Record> DecodeJournal(const std::string &journal);

// Gives each stand-in in `text` its own name back: for what the program says.
std::string Translated(const std::string &text, const std::vector<Record> &journal);

// The extension of the file that the program converts a file of this
// extension to, in any case (".mp3" of ".FLAC"); empty for one it does not
// convert.
std::string ConvertedExtension(const std::string &extension);

// A path as a trash record's Path= holds it, and back.
std::string PercentEncoded(const std::string &path);
std::string PercentDecoded(const std::string &text);

// Makes the items of a drop usable by Windows programs: any part of an item's
// path, and in a dropped folder any folder and any file of a kind the program
// converts (.mp3, .wav, .flac, .aif, .aiff, .aifc, .m4a, .m4b, .mp4, .m4p, .aac, .ogg, .oga,
// .opus, .wma, .ape or .wv, in any case; with the converted file's name beside it, when one is
// there), whose name Windows cannot use is renamed to a stand-in. Hidden entries (a dot first) and
// links in folders are left, as the program passes them over. Each rename is appended to `journal`
// before it is made. The items to hand over, in order; an item that could not be made usable is
// left out and named in `refused`.
struct Hidden {
  std::vector<std::string> items;
  std::vector<std::string> refused; // "PATH: reason"
};
Hidden Hide(const std::vector<std::string> &items, const fs::path &journal,
            const std::string &mark);

// Gives back their own names to everything the journal renamed, and to the
// files the program made under a stand-in stem (its converted files), then to
// the trash records of originals that were moved there under a stand-in.
// Anything whose own name is taken meanwhile stays as it is, and is said in
// `kept`. Removes the journal once everything has its name back.
struct Restored {
  std::vector<std::string> kept; // "STAND-IN: why"
};
Restored Restore(const fs::path &journal, const fs::path &trash);

} // namespace names
