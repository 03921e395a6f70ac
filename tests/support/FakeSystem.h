#pragma once

#include "System.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A stand-in for Windows: an in-memory disk that keeps each file's identity
// and last-write time, lets several names share one file (hard links) and
// honours holds on a file as Windows' sharing does; encoders that hold their
// files until they end; a log of every operation the run asks for, and
// switches that make any step fail.
namespace fake {

struct MessageBoxShown {
  std::string text, title;
  BoxIcon icon;
  bool question = false; // Yes and No, not OK
  bool summary = false;  // the summary dialog: its counts, an empty line, its details
};

// What a run told a start that handed its drop over.
struct Told {
  unsigned sender;
  std::string message;
  bool last;
};

struct File {
  std::string contents;
  unsigned long long index = 0;     // its identity on the disk
  unsigned long long lastWrite = 0; // a tick of the disk's clock
  // Open handles that keep it from being renamed, deleted or linked: the
  // program's own hold (read sharing only), an encoder's (the C runtime
  // shares reading and writing, never deletion), another program's.
  int programHolds = 0, encoderHolds = 0, otherHolds = 0;
  bool Held() const { return programHolds + encoderHolds + otherHolds > 0; }
};

struct State {
  // The command line the process was started with.
  std::u16string commandLine = u"DropConvert.exe";
  std::string currentFolder = "C:\\Users\\me\\";
  // The program's own file. Reset() puts the user's encoder at
  // C:\lame-3.93\lame.exe; none is beside the program unless a test puts one.
  std::string programFile = "C:\\Program Files\\DropConvert\\DropConvert.exe";

  // Resolved path to the file there; two names of one file share it.
  std::map<std::string, std::shared_ptr<File>> files;
  std::map<std::string, unsigned long long> folders; // resolved path to its index
  std::set<std::string> hidden, links;               // resolved paths of such files and folders
  std::map<std::string, std::string> spelling;       // resolved path to its name as it was made
  // Volumes, by where each is mounted ("D:", "D:\\Small"), and how many
  // bytes each holds; a path is on the longest that leads to it. Where none
  // is given, there is room without end. The encoder's output and the
  // shell's copy stop where a volume is full, as on a real disk.
  std::map<std::string, unsigned long long> capacity;
  // Second mounts of those volumes, by where each is mounted, to the volume
  // in `capacity` it shows again: "E:" to "D:" makes E: another volume by
  // its name, whose files and D:'s fill D:'s one capacity together, as a
  // drive letter and a mounted folder of one disk (or, under Wine, C: and a
  // folder of Z: on one Linux file system) do.
  std::map<std::string, std::string> mountedAgain;
  // The space of a folder that is not there cannot be learnt, as on Windows
  // (else it is its volume's).
  bool noSpaceOfMissingFolders = false;
  unsigned long long clock = 0; // the disk's: each write moves it on
  unsigned long long nextIndex = 1;
  unsigned long long nextFolderIndex = 0x100000; // apart from files', so that files' stay small

  // Every operation in order, as "reserve C:\song.wav"; none on the record
  // of runs, which is seen on the disk.
  std::vector<std::string> calls;
  std::vector<MessageBoxShown> boxes;
  // How many times a path was looked at, and a file opened to be read: what
  // a drop of many files costs before anything is converted.
  std::size_t looks = 0, opens = 0;
  std::size_t spellingsLookedUp = 0; // FullPathOf, which looks at every folder on the way

  // An encoder starts where its file is on the disk (and `encoderStarts`).
  // The encoder writes to the last quoted path it is given: half of its
  // output when it starts, all of it when it ends. Its output, exit code and
  // words are those given for its source (the first quoted path), else these.
  bool encoderStarts = true;
  unsigned long encoderExitCode = 0;
  std::string encoderOutput;
  std::string encoderWords;
  std::map<std::string, std::string> outputFor;     // source path as given, to output
  std::map<std::string, unsigned long> exitCodeFor; // source path as given, to exit code
  std::map<std::string, std::string> wordsFor;      // source path as given, to words
  std::vector<ProgramWindow> windows;               // each encoder's, in the order started
  // FLAC's decoder (a command line of `-d -s -f ... -o "OUTPUT" "SOURCE"`)
  // and FFmpeg's (`-nostdin ... -i "SOURCE" ... "OUTPUT"`) write the WAV
  // given for its source, else `decoderOutput`, as the encoder writes; they
  // exit with 0 and say nothing unless the source is given an exit code and
  // words above.
  std::string decoderOutput;
  std::map<std::string, std::string> decodedFor; // source path as given, to its WAV
  // Runs while an encoder runs, and once it has ended, as another program would.
  std::function<void()> whileEncoding, whenEnded;

  // Jobs beside the encoders, not yet done: each wait does the first (or,
  // as threads beside may end theirs in any order, the newest), and returns
  // that it did, before it looks at any encoder.
  // An encoder's start is held to not using the shell: its thread is not
  // ready for the shell's displays.
  struct BesideJob {
    std::function<void()> run;
    bool usesTheShell = false; // a placing
  };
  std::vector<BesideJob> beside;
  bool inJobWithoutTheShell = false;
  bool newestBesideFirst = false;
  // Placing is slower than encoding, as for many small files: a wait places
  // a file only when no encoder runs (an encoder's start is done at once).
  bool placingSlowerThanEncoders = false;
  int besideDone = 0;
  std::size_t mostBesideAtOnce = 0; // the most jobs given and not yet done
  // The wait ends one encoder at a time, after `encoderMs` of the fake's
  // clock: the first running one that `endFirst` names (by source), else
  // the one that has run longest. It first times out `ticksPerEncoder` times,
  // each after the time it was given.
  unsigned processors = 4;
  unsigned long long nowMs = 0;
  unsigned long long encoderMs = 400;
  int ticksPerEncoder = 0;
  std::vector<std::string> endFirst;
  std::vector<std::string> runningSources; // in the order they started
  int waits = 0;                           // calls of the wait: a run that never ends is cut short
  std::size_t mostRunningAtOnce = 0;
  // The user presses Cancel once this many encoders have ended, or at that
  // call of the wait.
  int cancelAfterEnds = -1, cancelAtWait = -1;
  bool cancelPressed = false;
  int ends = 0;
  // The progress window: each view it was given, whether it was shown, and
  // whether the drop was over (after which no view may come).
  std::vector<ProgressView> progress;
  bool progressOpen = false;
  bool progressDone = false;
  // The progress window throws once this many views have been shown.
  int progressThrowsAfter = -1;

  // The shell's copy: declines to replace an existing file when told to, as
  // a user answering No does, or fails, or writes something else, or stops
  // part way and says it was cancelled, as Wine's does on a full disk.
  bool declineOverwrite = false;
  bool copyFails = false;
  bool copyWritesWrongBytes = false;
  bool copyStopsPartWay = false;
  // Or writes the whole file and still says it failed, as a copy whose last
  // step (the file's times or attributes) failed does.
  bool copyFailsAfterWriting = false;

  // The fake's ANSI code page: ASCII and these UTF-8 characters.
  std::set<std::string> ansiCharacters = {"\xc3\xa9"}; // é
  // Whether the disk gives files short (8.3) names, and those it gave, by
  // resolved long path.
  bool shortNames = true;
  std::map<std::string, std::string> shortNameOf;
  // Paths that lead to a folder elsewhere, as a drive given to a folder
  // (subst) or a volume mounted in two places does, by resolved path: "m:"
  // to "c:\\music" makes M:\1.wav the file C:\Music\1.wav. A listing does not
  // show them as links.
  std::map<std::string, std::string> leadsTo;
  int shortNamesGiven = 0;

  // The Recycle Bin: what was moved there, by resolved path. Declining to
  // delete for good what cannot go there, as a user can; and the shell's
  // question to delete for good, asked of a file it could not move.
  std::map<std::string, std::string> recycleBin;
  bool recycleDeclined = false;
  std::vector<std::string> askedToDeleteForGood;
  // The shell says it moved the file, and the file is still where it was.
  bool recycleLeavesTheFile = false;
  // Or moves it there and still says it failed, as a move whose last step
  // (the Recycle Bin's record of where the file came from) failed does.
  bool recycleFailsAfterMoving = false;

  // The user's answer to the program's own Yes/No question.
  bool answerYes = false;

  // Later starts. This one can become the running one, unless told not to.
  // A drop from a later start arrives once this many encoders have ended,
  // and is taken the next time the program handles its messages (in a wait,
  // the shell's copy or move, a box) while it is taking drops; what it tells
  // the later starts is kept. A run already going takes a drop handed to it
  // when `runningOne` is set, and answers as that says.
  // Drops are taken once the run has opened to later starts; how many jobs
  // beside (the first starts) had been given by then.
  bool canBecomeTheRunningOne = true;
  bool running = false, takingHandOvers = false;
  int openedToLaterStarts = 0;
  std::size_t besideGivenWhenOpened = 0;
  std::vector<std::pair<int, HandedOver>> arriving;
  std::vector<HandedOver> accepted;
  // Drops of files onto the progress window, once this many encoders have
  // ended, while it is open and taking drops.
  std::vector<std::pair<int, std::vector<std::string>>> droppedOnProgress;
  std::vector<Told> told;
  std::function<HandOverOutcome(const std::string &)> runningOne;
  std::vector<std::string> handedOver; // what this start handed over

  // This run, and the runs still going.
  RunId thisRun{1000, 77};
  std::set<unsigned long> processesGoing;

  // Operations that fail, as "reserve", "wait", "exit code", "look PATH",
  // "open PATH", "read PATH" (of an open file, or of a text file read whole),
  // "write PATH", "remove PATH", "list PATH", "link", "recycle" or
  // "make PATH" (a folder).
  std::set<std::string> failing;
  // Looks that fail as a test chooses, beside "look PATH" above, which fails
  // every look at PATH: each look asks it, with the path as it was given.
  std::function<bool(const std::string &path)> lookFails;
  // Called at each read of an open file, with the path it was opened by:
  // what another program does while the file is read.
  std::function<void(const std::string &path)> whileReading;
  // The shell's copy throws, as something unforeseen would.
  bool copyThrows = false;

  // The system's folder picker ("picker" in `failing`: it cannot be shown):
  // the folder it was opened at each time, and what the user does with it,
  // picking that folder, or cancelling where none is given.
  std::vector<std::string> pickerOpenedAt;
  std::optional<std::string> folderPicked;
};

State &Get();
void Reset();
// FLAC's decoder at C:\lame-3.93\flac.exe, beside the user's encoder.
void PutDecoder();
// FFmpeg's decoder at C:\lame-3.93\ffmpeg.exe, beside the user's encoder.
void PutGeneralDecoder();

// Where the record of runs is kept.
inline const char kRecordFolder[] = "C:\\Users\\me\\AppData\\Local\\DropConvert\\Runs\\";

// The key the fake's disk uses for a path: lower case, ".." resolved,
// relative paths taken from `currentFolder`.
std::string Resolve(const std::string &path);
// Writes a file as the disk's owner would: past any hold, as a program
// outside Windows' sharing rules (a Linux program under Wine) can.
void PutFile(const std::string &path, const std::string &contents);
// Makes the folder and any folders above it that are not there yet.
void PutFolder(const std::string &path);
bool Exists(const std::string &path);
std::string Contents(const std::string &path);
// The bytes free on the volume of `path`.
unsigned long long FreeBytes(const std::string &path);
// A file's last-write time, and a time a test gives it: the clock moves at
// every write, and a tool that copies a file's time back (or a test that
// changes one fact of a file alone) sets it.
unsigned long long LastWrite(const std::string &path);
void SetLastWrite(const std::string &path, unsigned long long lastWrite);
// Writes a file as another Windows program would: refused while it is held.
bool SaveAsAnotherProgram(const std::string &path, const std::string &contents);
// The names of the records of runs on the disk.
std::vector<std::string> RecordNames();
// Another program opens the file with read sharing, or closes it again.
void HoldAsAnotherProgram(const std::string &path, bool hold);

} // namespace fake
