#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Everything the program needs of the system, in the program's own terms.
// Names and texts are UTF-8; only an outside program's command line (the
// encoder's, LAME, and FLAC's decoder's) is in the system's ANSI code page,
// which they take.
//
// On Windows these are implemented, a file for each part below, by
//   converter/windows/Boxes.cpp          the command line and message boxes
//   converter/windows/SummaryDialog.cpp  the summary of a run
//   converter/windows/Files.cpp          files, names and folders
//   converter/windows/Shell.cpp          the shell's copy and Recycle Bin
//   converter/windows/Programs.cpp       the outside programs' processes, the run's wait and
//                                        the clock
//   converter/windows/Beside.cpp         work done beside the programs
//   converter/windows/ProgressWindow.cpp the progress window
//   converter/windows/Runs.cpp           this run and the record of runs
//   converter/windows/Starts.cpp         later starts that hand their drops over
//   converter/windows/FolderPicker.cpp   the system's folder picker
// and in the unit tests by tests/support/FakeSystem.cpp.

// The outcome of one system call: `ok`, or the system's reason for failing.
struct SystemResult {
  bool ok = true;
  std::string reason; // the system's own words, with its error number
};

// ---- The command line and message boxes (windows/Boxes.cpp)

// What the process was given to convert: its command line after the
// program's own name.
struct ArgumentText {
  std::string text;                  // in UTF-8
  bool exact = true;                 // false when the command line is not valid Unicode text:
                                     // `text` then has a '?' for all past ASCII
  std::size_t commandLineLength = 0; // of the whole command line, in the characters that the
                                     // system's limit on it counts
};
ArgumentText ReadArgumentText();
// The program's own file, DropConvert.exe, where the system started it from.
std::string ProgramFile();

enum class BoxIcon { None, Information, Error };
// A message box with an OK button; returns when the user has closed it.
void ShowMessage(const std::string &text, const std::string &title, BoxIcon icon);
// A message box with the question icon and Yes and No buttons; whether the
// user answered Yes.
bool AskYesNo(const std::string &text, const std::string &title);
// The summary of a run that did not convert everything, with the error
// icon: `counts` first, then `details` in a read-only text that scrolls, in a
// dialog that always lies wholly on the screen; OK closes it, and Copy puts
// the whole text on the clipboard. Returns when the user has closed it.
// (windows/SummaryDialog.cpp)
void ShowSummary(const std::string &title, const std::string &counts, const std::string &details);

// ---- Files, names and folders (windows/Files.cpp)

// Which file a path leads to: the same for as long as the file exists,
// whatever it is called. Its two numbers mean nothing to the program but
// that file: it only compares them, and writes them down as they are (in the
// record of runs, in a stand-in's name), so that what a later run sees of
// the same file compares equal to what it finds written.
struct FileIdentity {
  unsigned long volume = 0;     // the volume the file is on
  unsigned long long index = 0; // the file on that volume
  bool operator==(const FileIdentity &other) const {
    return volume == other.volume && index == other.index;
  }
  bool operator!=(const FileIdentity &other) const { return !(*this == other); }
  bool operator<(const FileIdentity &other) const {
    return volume != other.volume ? volume < other.volume : index < other.index;
  }
};

// What kind of thing is at a path.
enum class PathKind {
  Missing, // nothing (or it could not be looked at: see PathFacts::result)
  File,    // a file, not a device or a link
  Folder,  // a folder, not a link to one
  Other,   // something else: a link, a junction, a device
};

// What is at a path now.
struct PathFacts {
  SystemResult result; // fails only when the path could not be looked at
  PathKind kind = PathKind::Missing;
  unsigned long long bytes = 0;
  // When the file was last written, in steps of 100 nanoseconds from a
  // moment the system fixes: only ever compared with another look's.
  unsigned long long lastWrite = 0;
  FileIdentity identity;
  bool exists() const { return kind != PathKind::Missing; }
};
PathFacts LookAtPath(const std::string &path);
// How many bytes the file at `path` holds now, or 0 where it cannot be
// looked at: a quick look, for the progress and the space still to come,
// never for a check.
unsigned long long BytesInFile(const std::string &path);

struct Reservation {
  SystemResult result;
  bool taken = false;    // it failed because something is at the path already
  FileIdentity identity; // of the new file, when it was made
};
// Creates an empty file at `path`, failing when anything is there already.
Reservation ReserveNewFile(const std::string &path);

// Deletes the one file at `path` (not a pattern), a file of the program's
// own: a read-only attribute does not keep it, since a program that wrote it
// may have copied that from its source (FLAC's decoder can). Where the file
// has other names, they keep the attribute.
SystemResult RemoveFile(const std::string &path);

// Makes the one folder `path`, in a folder that is there; a folder already
// there is no failure.
SystemResult MakeFolder(const std::string &path);

// Makes `newPath` a hard link to the file `existing`, or where the volume
// cannot (another volume, no links there) a copy of it. Fails when anything
// is at `newPath` already (`taken`).
Reservation LinkOrCopyFile(const std::string &existing, const std::string &newPath);

// A file open for reading.
class OpenFile {
public:
  virtual ~OpenFile() = default;
  virtual unsigned long long Size() const = 0;
  // When the file was last written, as PathFacts::lastWrite says it; none
  // where that could not be learnt. Asked of the open file, it is the time
  // of the file read, whatever is done to its name meanwhile.
  virtual std::optional<unsigned long long> LastWrite() const = 0;
  // Reads up to `count` bytes at `offset`; fewer only at the end of the file.
  virtual bool ReadAt(unsigned long long offset, char *out, std::size_t count, std::size_t &got,
                      std::string &failure) = 0;
};

// A file opened, as `File` (an OpenFile, or a FileInPlace, which writes as well).
template <typename File> struct OpenedAs {
  SystemResult result;
  std::unique_ptr<File> file; // set when `result` is ok; closes the file when reset
};

enum class Sharing {
  ReadOnly, // while it is open, other programs may read the file but not write,
            // rename or delete it
  Any,
};
using Opened = OpenedAs<OpenFile>;
Opened OpenForReading(const std::string &path, Sharing sharing);

// A file of the program's own open for reading and writing, so that what a
// finished encoder wrote can be given its tags in place (the file stays the
// one the run made, by its identity). No other program may open it meanwhile.
class FileInPlace : public OpenFile {
public:
  // Writes all `count` bytes at `offset`, growing the file as it must.
  virtual bool WriteAt(unsigned long long offset, const char *bytes, std::size_t count,
                       std::string &failure) = 0;
};
using OpenedInPlace = OpenedAs<FileInPlace>;
OpenedInPlace OpenInPlace(const std::string &path);

// Whether another program has the file open in a way that keeps it from
// being moved or deleted now; `result` fails when that could not be learnt.
struct Use {
  SystemResult result;
  bool byAnotherProgram = false;
};
Use OpenElsewhere(const std::string &path);

// `text` in the system's ANSI code page, when each of its characters has an
// exact form there, the way back gives the same text, and no best fit (as
// a for U+FF41) was used: a best-fit name could name another file.
std::optional<std::string> ExactAnsi(const std::string &text);

struct ShortPath {
  SystemResult result; // fails when the file has no short name
  std::string path;
};
// The short (8.3) form of an existing file's path, as its volume keeps it.
ShortPath ShortPathOf(const std::string &path);
// The whole path, from the drive on, of its long names: one spelling of what
// is there, whatever spelling leads to it; the path as given where it cannot
// be had.
std::string FullPathOf(const std::string &path);

// A small text file of the program's own, read whole.
struct TextFile {
  SystemResult result;
  std::string text;
};
TextFile ReadTextFile(const std::string &path);
// Adds `text` at the end of the file, which is made when it is not there.
// Each call's text lands whole at the end, even when two threads append.
SystemResult AppendToTextFile(const std::string &path, const std::string &text);

// What a folder holds, as a listing of it gives it.
struct FolderEntry {
  std::string name; // without the folder
  bool folder = false;
  bool hidden = false;          // hidden or system: not shown by Explorer
  bool link = false;            // a link or junction (a reparse point)
  unsigned long long bytes = 0; // a file's size, as the listing gives it
};
struct FolderListing {
  SystemResult result; // fails when the folder could not be read
  std::vector<FolderEntry> entries;
};
// `folder` ends in a backslash.
FolderListing ListFolder(const std::string &folder);

// The space free to the user on the file system that holds `folder` (the
// current folder when empty), and that file system's volume as the user
// knows it: its drive, or the folder where it is mounted ("D:\").
struct Space {
  SystemResult result;
  std::string volume;
  unsigned long long free = 0, total = 0;
};
Space SpaceAt(const std::string &folder);

// ---- The shell (windows/Shell.cpp)

// What one of the shell's file operations reported.
struct ShellOutcome {
  enum Kind {
    Done,    // the shell said the operation was done
    Aborted, // the user cancelled, or declined to replace or delete a file
    Failed,  // the shell could not do it: `reason` says why
  } kind = Done;
  std::string reason; // why not, in words, when it was not done
};

// Copies the one file `source` to the path `destination` through the shell,
// with its own progress, overwrite question and error displays.
ShellOutcome ShellCopy(const std::string &source, const std::string &destination);

// Moves the one file `path` to the Recycle Bin through the shell, silently.
// Where the drive has none or the file is too large for it, the shell asks
// before deleting it for good; declining aborts.
ShellOutcome MoveToRecycleBin(const std::string &path);

// ---- The outside programs' processes, the run's wait and the clock (windows/Programs.cpp)

// An outside program (the encoder, or FLAC's decoder) that has been started. Whoever holds it owns
// the process: destroying it ends the process, if it is still running, and waits until it is gone
// and has let go of its files.
class RunningProgram {
public:
  virtual ~RunningProgram() = default;
  // Ends the process at once, without waiting for it to be gone: to end
  // several at once, then wait for each.
  virtual void Terminate() = 0;
  // What it wrote to its standard output and error, at most the
  // last few thousand characters of it, in UTF-8.
  virtual std::string Words() = 0;
};

// Whether the program's console window is shown (minimized), or it has no
// console at all.
enum class ProgramWindow { Minimized, None };

struct ProgramStart {
  SystemResult result;                     // whether the process could be started
  std::unique_ptr<RunningProgram> program; // set when it was
};
// Starts `application` with `ansiCommandLine`. The process ends with the
// program, however the program ends: it cannot be left writing on its own.
ProgramStart StartProgram(const std::string &application, const std::string &ansiCommandLine,
                          ProgramWindow window);

// What the run's wait saw first: something for the run to see to. Events
// are in the run's terms; how the system is waited on is its own affair.
struct RunEvent {
  enum Kind {
    ProgramEnded, // the program at `index` of those given has ended
    BesideDone,   // a job beside the programs has been done (see DoBeside)
    LookAgain,    // the time given is up, or the user asked to cancel (CancelRequested)
    WaitFailed,   // the wait itself failed: `failure` says why
  } kind = LookAgain;
  std::size_t index = 0;
  unsigned long exitCode = 0;
  SystemResult failure; // for ProgramEnded: whether the exit code could be learnt
};
// Waits, without polling, until one of `running` ends, a job beside them
// has been done, the user asks to cancel or `timeoutMs` pass. The program's
// windows answer meanwhile. Once the user has asked to cancel, it waits no
// more.
RunEvent WaitForRunEvent(const std::vector<RunningProgram *> &running, unsigned timeoutMs);

// How many programs may run side by side: the machine's logical processors,
// and no more than the wait can watch at once.
unsigned MostProgramsAtOnce();

// Milliseconds since some fixed moment.
unsigned long long MillisecondsNow();

// ---- Work beside the programs (windows/Beside.cpp)

// What a job beside the programs does, which its thread is made ready for.
enum class BesideWork {
  ProgramStart, // starts a program (StartProgram), and nothing of the shell's
  Placing,      // places a converted file: it may use the shell's operations,
                // and show what they show
};
// Hands `job` to a thread of the program's own, while this thread goes on
// starting and waiting for programs. Jobs are begun in the order given,
// save that a program's start goes before any placing (a slot waits on a
// start), and several may be under way at once, each on its own thread, so
// they end in any order. Each job done is said once: by one wait that it ends
// (RunEvent::BesideDone, or WaitForBeside's true). A job must not throw.
void DoBeside(std::function<void()> job, BesideWork work);
// Waits until a job beside the programs has been done (true) or `timeoutMs`
// pass (false); the program's windows answer meanwhile.
bool WaitForBeside(unsigned timeoutMs);
// Waits until every job given has been done, while the program's windows do
// not answer: for a run that cannot go on otherwise.
void WaitUntilBesideIsDone();

// ---- The progress window (windows/ProgressWindow.cpp)

// What the progress window shows.
struct ProgressView {
  int percent = 0;        // over the whole drop
  std::string counts;     // "2 of 5 files done"
  std::string converting; // "Converting a.wav, b.mp3"
};
// Shows the progress window, or brings it up to date.
void ShowProgress(const ProgressView &view);
// The drop is over: the window, if it was shown, can no longer be cancelled
// and stays as it is until the program ends, which closes it. (Hiding or
// destroying a window can wait on the desktop; ending the program does not.)
void ProgressDone();
// Whether the user has asked to cancel the drop (from the progress window),
// at any moment since it was shown: in a wait, or in a question asked
// meanwhile. The one place the run learns it.
bool CancelRequested();
// The items of each drop of files onto the progress window since the last
// call; none once the run has stopped taking hand-overs.
std::vector<std::vector<std::string>> TakeDroppedOnProgress();

// ---- This run, and the record of runs (windows/Runs.cpp)

// A run of the program: its process, and when that process started, since
// process ids are used again.
struct RunId {
  unsigned long process = 0;
  unsigned long long started = 0; // as a file's lastWrite counts time
  bool operator==(const RunId &other) const {
    return process == other.process && started == other.started;
  }
};
RunId ThisRun();
// Whether the process of that run is still running.
bool RunIsGoing(const RunId &run);
// The folder, of the user's own and made when missing, that holds a record
// of each run's work files, with a backslash at its end.
struct FolderPath {
  SystemResult result;
  std::string path;
};
FolderPath RunRecordFolder();

// ---- Later starts, which hand their drops over (windows/Starts.cpp)

// Makes this run the one that later starts of the program in the user's
// session hand their drops to; false when another run is going already.
// Later starts wait until it opens to them.
bool BecomeTheRunningOne();
// From now on later starts reach this run. Called once its first encoder is
// on its way: what this makes (a window, and the display it needs) is not
// to hold up the first start. A run that cannot be reached lets later
// starts convert their drops themselves.
void OpenToLaterStarts();
// What later starts handed over since the last call, each message with the
// start it came from. Each arrives as it was sent, UTF-8 text of any
// length, or empty where it did not come as valid text.
struct HandedOver {
  unsigned sender = 0; // a number this run gives each start, from 1 on
  std::string message;
};
std::vector<HandedOver> TakeHandedOver();
// Sends a message back to a start that handed its drop over; `last` ends
// its wait.
void TellSender(unsigned sender, const std::string &message, bool last);
// No later start can hand anything over from now on (each one that tries
// converts its drop itself), and the progress window takes no more drops.
void StopTakingHandOvers();

// Hands `message` to the run that is going, if there is one and it takes it,
// and waits until that run has sent its last message back, or has ended.
struct HandOverOutcome {
  bool taken = false;
  std::vector<std::string> replies; // in the order they came
  bool finished = false;            // the last message came
};
HandOverOutcome HandOverToTheRunningOne(const std::string &message);

// ---- The system's folder picker (windows/FolderPicker.cpp)

// What the user did with the folder picker.
struct PickedFolder {
  SystemResult result;    // fails when the picker could not be shown
  bool cancelled = false; // the user closed it without a folder
  std::string folder;     // the folder picked, a whole path, when not cancelled
};
// Shows the system's own folder picker, titled `title`, open at `startIn`
// (where the system chooses when that is empty or cannot be opened), and
// returns once the user has picked a folder of the file system or cancelled.
PickedFolder PickFolder(const std::string &title, const std::string &startIn);
