/*
 * Plays the disk, the shell, the encoder processes and the windows in memory, so that a test can
 * script them and read back what the program did. The functions share the one State behind Get():
 * they read its switches, change its files and folders and add to its logs. Resolve turns a path
 * into its map key, so that different spellings meet at one shared File, whose hold counts decide
 * which operations are refused. Encoders end, and the millisecond clock moves, inside the wait
 * functions here; there is no thread behind them. Reset puts the state back to its start and
 * installs the encoder.
 */
#include "FakeSystem.h"

#include "conversion/ProgramPlace.h"
#include "text/ArgumentText.h"
#include "text/Unicode.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace fake {
namespace {
const SystemResult kNotFound{false, "The system cannot find the file specified."};
const SystemResult kAccessDenied{false, "Access is denied."};
const SystemResult kFileExists{false, "The file exists."};
const SystemResult kDiskFull{false, "There is not enough space on the disk."};
const SystemResult kInUse{false, "The process cannot access the file because it is being used "
                                 "by another process."};
const char kCancelledByUser[] = "The operation was canceled by the user.";

// The program handles its messages: drops that have arrived are taken.
void HandleMessages() {
  // Each entry pairs a number of ended encoders with a drop. One marked 2 stays here until two
  // encoders have ended and the program is taking hand-overs; the rest keep their order.
  auto &arriving = Get().arriving;
  for (auto it = arriving.begin(); it != arriving.end();) {
    if (Get().takingHandOvers && Get().ends >= it->first) {
      Get().accepted.push_back(it->second);
      // erase gives the next entry, so the loop steps on by itself only when an entry stays.
      it = arriving.erase(it);
    } else {
      ++it;
    }
  }
}

// The whole string must match: "reserve" fails every reservation, but "read " with a path fails
// that path alone, spelled just as the caller spells it, for nothing is resolved here.
bool Fails(const std::string &operation) {
  return Get().failing.count(operation) != 0;
}

// Both sides are resolved, so case and relative parts make no difference.
bool InRecordFolder(const std::string &path) {
  return Resolve(path).rfind(Resolve(kRecordFolder), 0) == 0;
}

void Log(const std::string &call) {
  Get().calls.push_back(call);
}

// Null where there is no file, and for a folder too, since folders have a map of their own. The
// pointer is shared: a File erased from the map lives on for whoever has it open.
std::shared_ptr<File> FileAt(const std::string &path) {
  const auto found = Get().files.find(Resolve(path));
  return found == Get().files.end() ? nullptr : found->second;
}

bool Held(const std::string &path) {
  const std::shared_ptr<File> file = FileAt(path);
  return file != nullptr && file->Held();
}

std::string FileName(const std::string &path) {
  // Without a backslash rfind gives npos, and adding 1 wraps it to 0, so the whole path is the
  // name.
  return path.substr(path.rfind('\\') + 1);
}

// The paths in the first and the last pair of double quotes: what the
// encoder reads and what it writes.
std::string FirstQuoted(const std::string &commandLine) {
  // The length leaves out both quotes: in x "ab" y they stand at 2 and 5, which gives 2 characters
  // from position 3.
  const std::size_t open = commandLine.find('"');
  return commandLine.substr(open + 1, commandLine.find('"', open + 1) - open - 1);
}
std::string LastQuoted(const std::string &commandLine) {
  const std::size_t close = commandLine.rfind('"');
  const std::size_t open = commandLine.rfind('"', close - 1);
  return commandLine.substr(open + 1, close - open - 1);
}

// The key's first character, for a plain path its drive letter, plays the volume's part: the same
// index on c: and on d: makes two identities.
FileIdentity IdentityOf(const std::string &key, unsigned long long index) {
  return FileIdentity{static_cast<unsigned long>(key[0]), index};
}

// A read of an open file at `path`, which may fail on request.
bool ReadOpenFile(const std::string &path, const File &file, unsigned long long offset, char *out,
                  std::size_t count, std::size_t &got, std::string &failure) {
  // The hook runs before the failure is looked up and before the bytes are taken, so what a test
  // changes in it already counts for this read.
  if (Get().whileReading)
    Get().whileReading(path);
  if (Fails("read " + path)) {
    failure = kAccessDenied.reason;
    return false;
  }
  const std::string &contents = file.contents;
  // At or past the end a read succeeds with 0 bytes; one that runs over the end is cut short. Of
  // 10 bytes, 4 asked for at offset 8 give 2.
  got = offset >= contents.size() ? 0 : std::min<std::size_t>(count, contents.size() - offset);
  if (got > 0)
    std::memcpy(out, contents.data() + offset, got);
  return true;
}

// A file open for reading. It shares the File itself, so it goes on reading after the name has
// been removed or given to another file; if it holds, the hold lasts exactly as long as this
// object.
class FakeOpenFile : public OpenFile {
public:
  // The file must exist, for its size is read at once; OpenExisting sees to that first. The
  // initialisers rely on the order of the fields below: file_ is found through path_, because the
  // parameter has been moved from by then.
  FakeOpenFile(std::string path, bool holds)
      : path_(std::move(path)), file_(FileAt(path_)), holds_(holds), size_(file_->contents.size()) {
    if (holds_)
      ++file_->programHolds;
  }
  ~FakeOpenFile() override {
    if (holds_)
      --file_->programHolds;
  }
  // Fixed at the open, while LastWrite and ReadAt follow the file as it is now, so a reader can
  // meet more or fewer bytes than this tells.
  unsigned long long Size() const override { return size_; }
  std::optional<unsigned long long> LastWrite() const override { return file_->lastWrite; }
  bool ReadAt(unsigned long long offset, char *out, std::size_t count, std::size_t &got,
              std::string &failure) override {
    // The open file: what is written to it since is read, even past a rename.
    return ReadOpenFile(path_, *file_, offset, out, count, got, failure);
  }

private:
  std::string path_;
  std::shared_ptr<File> file_;
  bool holds_;
  unsigned long long size_; // as it was when opened
};

// The volume that holds `path`: where it is mounted, as the test gave it.
std::optional<std::string> VolumeOf(const std::string &path) {
  const std::string key = Resolve(path);
  std::optional<std::string> found;
  const auto consider = [&](const std::string &volume) {
    const std::string root = Resolve(volume);
    // The backslash keeps c:\mnt2 from counting as part of a volume mounted at c:\mnt.
    const bool under = key == root || key.rfind(root + "\\", 0) == 0;
    // The longest root wins: with volumes at C: and C:\mnt, c:\mnt\a.wav is on the second. The
    // answer keeps the test's own spelling, which the lookups in capacity and mountedAgain need.
    if (under && (!found || Resolve(*found).size() < root.size()))
      found = volume;
  };
  for (const auto &[volume, bytes] : Get().capacity)
    consider(volume);
  for (const auto &[mount, volume] : Get().mountedAgain)
    consider(mount);
  return found;
}

// The volume in `capacity` whose bytes a volume holds: itself, unless it is
// a second mount of another.
std::string FileSystemOf(const std::string &volume) {
  const auto again = Get().mountedAgain.find(volume);
  return again == Get().mountedAgain.end() ? volume : again->second;
}

// Whether `key` is on the file system of `volume`, under any of its mounts.
bool OnFileSystemOf(const std::string &key, const std::string &volume) {
  const std::optional<std::string> there = VolumeOf(key);
  return there && FileSystemOf(*there) == FileSystemOf(volume);
}

// How much of `bytes` a write to `path` can put there, with what is there now.
std::size_t Fitting(const std::string &path, std::size_t bytes) {
  if (!VolumeOf(path))
    return bytes;
  // A write replaces what the file has, so its present bytes count as room: with 10 bytes free and
  // 40 in the file, up to 50 fit.
  const auto file = Get().files.find(Resolve(path));
  const std::size_t there = file == Get().files.end() ? 0 : file->second->contents.size();
  return static_cast<std::size_t>(std::min<unsigned long long>(bytes, FreeBytes(path) + there));
}

// What a test gave for the file at `source`, under whichever of its names.
template <typename Value>
std::optional<Value> GivenFor(const std::map<std::string, Value> &given,
                              const std::string &source) {
  // Both names are resolved, so a test may give any spelling, a link or a short name. Callers fall
  // back on the general setting when nothing was given.
  for (const auto &[path, value] : given)
    if (Resolve(path) == Resolve(source))
      return value;
  return std::nullopt;
}

// An encoder: a process of its own, which holds its input and its output
// from its start until it has ended and been waited for.
class FakeProgram : public RunningProgram {
public:
  // FLAC's decoder is told its output first (-o "C:\song.wav") and its
  // source last; the encoder the other way round.
  explicit FakeProgram(const std::string &commandLine)
      : flacDecodes_(commandLine.find(" -d -s -f ") != std::string::npos),
        decodes_(flacDecodes_ || commandLine.find(" -nostdin ") != std::string::npos),
        source_(flacDecodes_ ? LastQuoted(commandLine) : FirstQuoted(commandLine)),
        output_(flacDecodes_ ? FirstQuoted(commandLine) : LastQuoted(commandLine)) {
    // What it will write is settled at the start from the test's settings; the bytes of the source
    // are not read.
    contents_ = decodes_ ? GivenFor(Get().decodedFor, source_).value_or(Get().decoderOutput)
                         : GivenFor(Get().outputFor, source_).value_or(Get().encoderOutput);
    // Half the output is there from the start, so that an encoder ended early leaves a partial
    // file: of 11 bytes, 5. This must come before the holds are taken, since an output not yet
    // made has no File to hold.
    PutFile(output_, contents_.substr(0, Fitting(output_, contents_.size() / 2)));
    for (const std::string &path : {source_, output_})
      if (std::shared_ptr<File> file = FileAt(path)) {
        // The File itself is kept, not its path, so that LetGo lowers the count on the same file
        // even if its name has changed meanwhile. A source that is not there is passed over.
        ++file->encoderHolds;
        held_.push_back(file);
      }
    Get().runningSources.push_back(source_);
    // The highest number reached is kept, for tests of how many encoders ran side by side.
    Get().mostRunningAtOnce = std::max(Get().mostRunningAtOnce, Get().runningSources.size());
  }
  ~FakeProgram() override {
    // Its owner lets go of it: a process still running is ended first.
    if (!stopped_)
      Log("terminate " + source_);
    // Both do nothing after End or a second time, so the counts drop once however the process came
    // to its end.
    Stop();
    LetGo();
  }
  void Terminate() override {
    if (!stopped_)
      Log("terminate " + source_);
    Stop(); // its files stay held until it is gone: only its owner waits for that
  }
  std::string Words() override {
    // A decoder says nothing unless the test gave words for its source.
    return GivenFor(Get().wordsFor, source_).value_or(decodes_ ? "" : Get().encoderWords);
  }
  // Writes the rest of its output and ends; its exit code.
  unsigned long End() {
    // Runs while input and output are still held and the output is half written.
    if (Get().whileEncoding)
      Get().whileEncoding();
    // The whole output replaces the first half. Fitting counts that half as room, so a disk with
    // just enough space for the file is enough.
    PutFile(output_, contents_.substr(0, Fitting(output_, contents_.size())));
    Stop();
    LetGo();
    // Runs once the holds are gone, so here a test can already change or remove the files.
    if (Get().whenEnded)
      Get().whenEnded();
    return GivenFor(Get().exitCodeFor, source_).value_or(decodes_ ? 0 : Get().encoderExitCode);
  }
  const std::string &source() const { return source_; }
  // Waits that passed without this encoder ending; WaitForRunEvent counts them up to
  // ticksPerEncoder.
  int ticks = 0;

private:
  void Stop() {
    // A second pass would look for a source no longer listed and hand the end of the list to
    // erase, which is not allowed.
    if (stopped_)
      return;
    stopped_ = true;
    auto &running = Get().runningSources;
    // Takes away one entry, not all that match: two encoders of the same source are listed twice.
    running.erase(std::find(running.begin(), running.end(), source_));
  }
  void LetGo() {
    for (const std::shared_ptr<File> &file : held_)
      --file->encoderHolds;
    // With the list empty, a second call lowers nothing.
    held_.clear();
  }
  bool flacDecodes_, decodes_;
  std::string source_, output_, contents_;
  std::vector<std::shared_ptr<File>> held_;
  bool stopped_ = false;
};
} // namespace

// When PutFile makes the decoder it draws a number from nextIndex before the fixed one replaces
// it, so files made afterwards count from one higher.
void PutDecoder() {
  PutFile(kUsersDecoder, "");
  Get().files.at(Resolve(kUsersDecoder))->index = 0xE0001;
}

void PutGeneralDecoder() {
  PutFile(kUsersGeneralDecoder, "");
  Get().files.at(Resolve(kUsersGeneralDecoder))->index = 0xE0002;
}

// A static inside the function is made at the first call, so fixtures set up before main can use
// it whatever the order of the source files.
State &Get() {
  static State state;
  return state;
}

// The state is assigned over, not made anew, so references from Get() stay valid but see the fresh
// contents.
void Reset() {
  Get() = State();
  PutFile(kUsersEncoder, "");
  // Its identity apart from the files the tests make, whose stay small.
  Get().files.at(Resolve(kUsersEncoder))->index = 0xE0000;
  // Comes after the encoder is put, which used up a number, so that the first file a test makes
  // has index 1.
  Get().nextIndex = 1;
}

std::string Resolve(const std::string &path) {
  std::string full = path;
  // A path counts as full only with a colon in second place. The current folder is joined on
  // without a separator, so it has to end in one.
  if (full.size() < 2 || full[1] != ':')
    full = Get().currentFolder + full;
  std::vector<std::string> parts;
  std::stringstream in(full);
  for (std::string part; std::getline(in, part, '\\');) {
    if (part == "..") {
      // The first part, the drive, stays: ".." at the root leads nowhere higher.
      if (parts.size() > 1)
        parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
  }
  std::string resolved;
  for (const std::string &part : parts)
    resolved += (resolved.empty() ? "" : "\\") + part;
  // The cast is needed because tolower takes no negative values, which the bytes of non-ASCII text
  // are where char is signed.
  for (char &c : resolved)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // With c:\link leading to d:\real, c:\link\a.wav becomes d:\real\a.wav, while c:\linked is left
  // alone by the test for a backslash. Each link is tried on the result of those before it. Both
  // ends must be given in the form of a key, since neither is folded here.
  for (const auto &[from, to] : Get().leadsTo)
    if (resolved.compare(0, from.size(), from) == 0 &&
        (resolved.size() == from.size() || resolved[from.size()] == '\\'))
      resolved = to + resolved.substr(from.size());
  // A short name leads to its file.
  for (const auto &[longPath, shortPath] : Get().shortNameOf)
    if (resolved == shortPath)
      return longPath;
  return resolved;
}

// The name a file or folder was made with, as a listing shows it.
void Spell(const std::string &key, const std::string &path) {
  const std::string name = path.substr(path.rfind('\\') + 1);
  // emplace keeps the first spelling: putting the file again in other letters does not rename it
  // in listings. A path that ends in a backslash or a dot part gives no name to keep.
  if (!name.empty() && name != "." && name != "..")
    Get().spelling.emplace(key, name);
}

// Makes or overwrites a file, and its folders with it. An existing File is changed in place, so
// its identity, its holds and its open readers stay. Neither holds nor free space are looked at
// here; callers that imitate a real write check them first.
void PutFile(const std::string &path, const std::string &contents) {
  State &state = Get();
  const std::string key = Resolve(path);
  // In C:\a.wav the backslash is at 2, so the folder is just the drive, and the key gives it.
  // Further along, the path's own spelling is passed on, so that the folder is listed with its
  // capitals.
  if (path.rfind('\\') != std::string::npos && path.rfind('\\') > 2)
    PutFolder(path.substr(0, path.rfind('\\')));
  else if (key.rfind('\\') != std::string::npos)
    PutFolder(key.substr(0, key.rfind('\\')));
  Spell(key, path);
  std::shared_ptr<File> &file = state.files[Resolve(path)];
  if (file == nullptr) {
    file = std::make_shared<File>();
    file->index = state.nextIndex++;
  }
  file->contents = contents;
  // A counter, not the millisecond clock: each write gets a later time than the write before, even
  // when no time has passed.
  file->lastWrite = ++state.clock;
}

// Makes the folder and all those above it, and leaves the numbers of existing ones alone. Only the
// last part gets its spelling from the path; folders made on the way are listed in lower case
// until they are put by name.
void PutFolder(const std::string &path) {
  const std::string key = Resolve(path);
  Spell(key, path);
  // For c:\a\b the backslashes give c: and then c:\a; the folder itself follows after the loop.
  for (std::size_t at = key.find('\\'); at != std::string::npos; at = key.find('\\', at + 1))
    if (Get().folders.count(key.substr(0, at)) == 0)
      Get().folders.emplace(key.substr(0, at), Get().nextFolderIndex++);
  if (Get().folders.count(key) == 0)
    Get().folders.emplace(key, Get().nextFolderIndex++);
}

// True for files alone; a folder of that name does not count.
bool Exists(const std::string &path) {
  return FileAt(path) != nullptr;
}

std::string Contents(const std::string &path) {
  // A missing file throws, so that a test cannot mistake it for an empty one.
  const std::shared_ptr<File> file = FileAt(path);
  if (file == nullptr)
    throw std::out_of_range("no file at " + path);
  return file->contents;
}

unsigned long long LastWrite(const std::string &path) {
  const std::shared_ptr<File> file = FileAt(path);
  if (file == nullptr)
    throw std::out_of_range("no file at " + path);
  return file->lastWrite;
}

void SetLastWrite(const std::string &path, unsigned long long lastWrite) {
  const std::shared_ptr<File> file = FileAt(path);
  if (file == nullptr)
    throw std::out_of_range("no file at " + path);
  // The counter is left as it is, so the next write stamps its own number, which may be lower than
  // the one set here.
  file->lastWrite = lastWrite;
}

bool SaveAsAnotherProgram(const std::string &path, const std::string &contents) {
  const std::shared_ptr<File> file = FileAt(path);
  // The program's hold shares only reading; an encoder's shares writing.
  if (file != nullptr && (file->programHolds > 0 || file->otherHolds > 0))
    return false;
  PutFile(path, contents);
  return true;
}

// Empty when the folder has not been made, since the failed listing has no entries.
std::vector<std::string> RecordNames() {
  std::vector<std::string> names;
  for (const FolderEntry &entry : ListFolder(kRecordFolder).entries)
    names.push_back(entry.name);
  return names;
}

// A path on no volume that the test gave has 2 to the power 50 bytes free, in effect no limit.
unsigned long long FreeBytes(const std::string &path) {
  const std::optional<std::string> volume = VolumeOf(path);
  if (!volume)
    return 1ULL << 50;
  // The Recycle Bin is on the drive its files came from: moving a file there
  // frees nothing.
  unsigned long long used = 0;
  for (const auto &[key, file] : Get().files)
    if (OnFileSystemOf(key, *volume))
      used += file->contents.size();
  for (const auto &[key, contents] : Get().recycleBin)
    if (OnFileSystemOf(key, *volume))
      used += contents.size();
  // A second mount must name a volume in capacity, or at() throws.
  const unsigned long long capacity = Get().capacity.at(FileSystemOf(*volume));
  // Tests can put more on a volume than it takes. With 120 bytes used of 100 the unsigned
  // difference would wrap to a huge number, so the answer is 0.
  return used < capacity ? capacity - used : 0;
}

// The file has to exist, and each hold needs its release, as the holds are counted.
void HoldAsAnotherProgram(const std::string &path, bool hold) {
  FileAt(path)->otherHolds += hold ? 1 : -1;
}

} // namespace fake

using namespace fake;

ArgumentText ReadArgumentText() {
  return ArgumentTextOf(Get().commandLine);
}

std::string ProgramFile() {
  return Get().programFile;
}

void ShowMessage(const std::string &text, const std::string &title, BoxIcon icon) {
  Log("box " + title);
  Get().boxes.push_back({text, title, icon});
}

void ShowSummary(const std::string &title, const std::string &counts, const std::string &details) {
  Log("summary " + title);
  // The fourth value marks a question, the fifth a summary, so a test can tell the kinds of box
  // apart.
  Get().boxes.push_back({counts + "\r\n\r\n" + details, title, BoxIcon::Error, false, true});
}

bool AskYesNo(const std::string &text, const std::string &title) {
  // A box lets messages through while it is up, so a drop can arrive before the answer does.
  HandleMessages();
  Log("ask " + title);
  Get().boxes.push_back({text, title, BoxIcon::None, true});
  return Get().answerYes;
}

Reservation ReserveNewFile(const std::string &path) {
  Log("reserve " + path);
  Reservation reserved;
  if (Fails("reserve")) {
    reserved.result = kAccessDenied;
  } else if (Exists(path) || Get().folders.count(Resolve(path)) != 0) {
    reserved.result = kFileExists;
    // Tells a name already in use, by a file or by a folder, from other failures, so that the
    // caller can try the next name.
    reserved.taken = true;
  } else {
    // The empty file takes the name at once: a second reservation of it finds it taken.
    PutFile(path, "");
    // Counts as a look, and fails where the test makes looks at this path fail; then the file is
    // there but its identity is not filled in.
    reserved.identity = LookAtPath(path).identity;
  }
  return reserved;
}

ProgramStart StartProgram(const std::string &application, const std::string &commandLine,
                          ProgramWindow window) {
  Log("run " + application + " | " + commandLine);
  // Noted even when the start then fails.
  Get().windows.push_back(window);
  ProgramStart started;
  // The program must be on the fake disk. A start that fails makes no FakeProgram, so no output
  // appears and nothing is held.
  const std::shared_ptr<File> file = FileAt(application);
  if (!Get().encoderStarts || file == nullptr)
    started.result = kNotFound;
  else
    started.program = std::make_unique<FakeProgram>(commandLine);
  return started;
}

namespace {
// Does a job beside the encoders, if there is one.
// `placingsToo`: a job that uses the shell may be done as well as one that
// does not.
bool DoOneBeside(bool placingsToo = true) {
  auto &beside = Get().beside;
  const auto allowed = [&](const State::BesideJob &job) {
    return placingsToo || !job.usesTheShell;
  };
  auto next = beside.end();
  if (Get().newestBesideFirst) {
    // Searching backwards gives a reverse iterator, whose base() is one place further on; prev
    // brings it back to the job found.
    const auto found = std::find_if(beside.rbegin(), beside.rend(), allowed);
    if (found != beside.rend())
      next = std::prev(found.base());
  } else {
    next = std::find_if(beside.begin(), beside.end(), allowed);
  }
  if (next == beside.end())
    return false;
  // The job is copied and taken off the list before it runs, since it may add jobs itself, which
  // could leave the iterator invalid.
  const State::BesideJob job = *next;
  beside.erase(next);
  // While this is set, ReadyForTheShell throws, so a job that was not given as a placing fails its
  // test when it uses the shell.
  Get().inJobWithoutTheShell = !job.usesTheShell;
  job.run();
  Get().inJobWithoutTheShell = false;
  ++Get().besideDone;
  return true;
}
} // namespace

void DoBeside(std::function<void()> job, BesideWork work) {
  // Nothing runs yet: the job is done inside a later wait, on the caller's own thread. Only a
  // placing is marked as using the shell.
  Get().beside.push_back({std::move(job), work == BesideWork::Placing});
  Get().mostBesideAtOnce = std::max(Get().mostBesideAtOnce, Get().beside.size());
}

bool WaitForBeside(unsigned timeoutMs) {
  // Turns an endless loop into a failed test. WaitForRunEvent adds to the same count, so the limit
  // is for both together.
  if (++Get().waits > 100000)
    throw std::logic_error("the run waits for work beside again and again: it never ends");
  HandleMessages();
  if (DoOneBeside())
    return true;
  // Time passes only when there was nothing to do; a job done takes none.
  Get().nowMs += timeoutMs;
  return false;
}

void WaitUntilBesideIsDone() {
  // Jobs that a job adds are done too. No messages are handled meanwhile and the clock stands
  // still.
  while (DoOneBeside()) {
  }
}

// One step of the run. Cancel comes first, then work beside, then a failing wait, then the
// encoders. An event returned as it was made means that Cancel was pressed or that the time ran
// out with nothing to report.
RunEvent WaitForRunEvent(const std::vector<RunningProgram *> &running, unsigned timeoutMs) {
  if (++Get().waits > 100000)
    throw std::logic_error("the run waits for its encoders again and again: it never ends");
  HandleMessages();
  RunEvent event;
  // Waits are numbered together with those of WaitForBeside, so both kinds count towards the one
  // to cancel at.
  if (Get().waits == Get().cancelAtWait)
    Get().cancelPressed = true;
  // As on Windows, Cancel is seen first: the wait ends at once.
  if (Get().cancelPressed)
    return event;
  // When placings are the slower ones they are held back until no encoder runs; jobs that do not
  // use the shell are done all the same.
  if (DoOneBeside(!Get().placingSlowerThanEncoders || running.empty())) {
    event.kind = RunEvent::BesideDone;
    return event;
  }
  if (running.empty()) {
    Get().nowMs += timeoutMs;
    return event;
  }
  if (Fails("wait")) {
    event.kind = RunEvent::WaitFailed;
    event.failure = kAccessDenied;
    return event;
  }
  // The first name in endFirst that is running ends next, otherwise the encoder at 0. With a, b
  // and c running and x, c named, the index is 2. Names are compared as they stand in the command
  // line, not resolved.
  std::size_t ending = 0;
  for (const std::string &named : Get().endFirst) {
    const auto found = std::find_if(running.begin(), running.end(), [&](RunningProgram *encoder) {
      return static_cast<FakeProgram *>(encoder)->source() == named;
    });
    if (found != running.end()) {
      ending = static_cast<std::size_t>(found - running.begin());
      break;
    }
  }
  // The cast holds because StartProgram makes every running program a FakeProgram.
  auto &encoder = static_cast<FakeProgram &>(*running[ending]);
  // With ticksPerEncoder at 2, two waits on this encoder run out and the third ends it. Only the
  // encoder chosen above ticks; the others stand still.
  if (encoder.ticks < Get().ticksPerEncoder) {
    ++encoder.ticks;
    Get().nowMs += timeoutMs;
    return event;
  }
  Get().nowMs += Get().encoderMs;
  event.kind = RunEvent::ProgramEnded;
  event.index = ending;
  event.exitCode = encoder.End();
  // The encoder has ended and its files are free even so; only its exit code counts as unknown.
  if (Fails("exit code"))
    event.failure = kAccessDenied;
  // Counted after End, so its hooks still see the old number, and drops that wait for this end are
  // taken at the next handling of messages.
  if (++Get().ends == Get().cancelAfterEnds)
    Get().cancelPressed = true;
  return event;
}

bool CancelRequested() {
  return Get().cancelPressed;
}

unsigned MostProgramsAtOnce() {
  // As on Windows, where one wait watches at most 62 encoders.
  return std::min(Get().processors, 62u);
}

unsigned long long MillisecondsNow() {
  return Get().nowMs;
}

void ShowProgress(const ProgressView &view) {
  // A window shown after the drop is over fails the test instead of passing unseen.
  if (Get().progressDone)
    throw std::logic_error("the progress window was shown after the drop was over");
  // Negative means never; at 2 the first two views are kept and the third throws. The sign is
  // tested first, because the cast would turn a negative number into a huge one.
  if (Get().progressThrowsAfter >= 0 &&
      Get().progress.size() >= static_cast<std::size_t>(Get().progressThrowsAfter))
    throw std::runtime_error("the progress window broke");
  Get().progress.push_back(view);
  Get().progressOpen = true;
}

void ProgressDone() {
  Get().progressDone = true;
}

unsigned long long BytesInFile(const std::string &path) {
  const PathFacts facts = LookAtPath(path);
  // A folder, a missing file and a look that fails all give 0, the same as an empty file.
  return facts.kind == PathKind::File ? facts.bytes : 0;
}

PathFacts LookAtPath(const std::string &path) {
  ++Get().looks;
  PathFacts facts;
  // The setting is compared with the path as spelled; lookFails can decide by any rule of the
  // test's own.
  if (Fails("look " + path) || (Get().lookFails && Get().lookFails(path))) {
    facts.result = kAccessDenied;
    return facts;
  }
  const std::string key = Resolve(path);
  if (const auto folder = Get().folders.find(key); folder != Get().folders.end()) {
    // A folder that is a link is neither a file nor a plain folder to the caller.
    facts.kind = Get().links.count(key) == 0 ? PathKind::Folder : PathKind::Other;
    facts.identity = IdentityOf(key, folder->second);
    return facts;
  }
  const std::shared_ptr<File> file = FileAt(path);
  // Nothing there is an answer, not a failure: the facts go back as they were made, with no reason
  // in the result.
  if (file == nullptr)
    return facts;
  facts.kind = PathKind::File;
  facts.bytes = file->contents.size();
  facts.lastWrite = file->lastWrite;
  facts.identity = IdentityOf(key, file->index);
  return facts;
}

namespace {
// The one open of an existing file: refused where it fails on request, where
// nothing is there, and where `refusedByItsHolds` says the holds on the file
// refuse this open; else the file, as `Made`.
template <typename Made, typename File, typename Refused, typename... Arguments>
OpenedAs<File> OpenExisting(const std::string &path, const Refused &refusedByItsHolds,
                            Arguments... arguments) {
  // File is here the interface handed back, not the fake disk's File that the refusal looks at.
  // Made is built last, once the file is known to exist, because its constructor relies on that.
  OpenedAs<File> opened;
  if (Fails("open " + path))
    opened.result = kAccessDenied;
  else if (!Exists(path))
    opened.result = kNotFound;
  else if (refusedByItsHolds(*FileAt(path)))
    opened.result = kInUse;
  else
    opened.file = std::make_unique<Made>(path, arguments...);
  return opened;
}
} // namespace

Opened OpenForReading(const std::string &path, Sharing sharing) {
  ++Get().opens;
  // Sharing only reading leaves a hold, which keeps SaveAsAnotherProgram off the file until the
  // reader is gone. Any other sharing leaves no mark and is refused by no hold.
  const bool holds = sharing == Sharing::ReadOnly;
  // A writer holds it: a hold sharing only reading is refused.
  const auto refused = [holds](const File &file) { return holds && file.encoderHolds > 0; };
  return OpenExisting<FakeOpenFile, OpenFile>(path, refused, holds);
}

namespace {
// The program's own file open to write in place: refused while anything
// holds it, and full where its volume is, as a real disk is.
class FakeFileInPlace : public FileInPlace {
public:
  // Adds no hold of its own. The size is read from the file each time, so it grows with WriteAt.
  explicit FakeFileInPlace(std::string path) : path_(std::move(path)), file_(FileAt(path_)) {}
  unsigned long long Size() const override { return file_->contents.size(); }
  std::optional<unsigned long long> LastWrite() const override { return file_->lastWrite; }
  bool ReadAt(unsigned long long offset, char *out, std::size_t count, std::size_t &got,
              std::string &failure) override {
    return ReadOpenFile(path_, *file_, offset, out, count, got, failure);
  }
  bool WriteAt(unsigned long long offset, const char *bytes, std::size_t count,
               std::string &failure) override {
    std::string &contents = file_->contents;
    const std::size_t end = static_cast<std::size_t>(offset) + count;
    // Room matters only where the file grows: a write within its length succeeds on a full disk.
    // With 10 bytes there, 4 at offset 8 end at 12 and need 2 more free. A refused write changes
    // nothing.
    if (Fails("write " + path_) || (end > contents.size() && Fitting(path_, end) < end)) {
      failure = Fails("write " + path_) ? kAccessDenied.reason : kDiskFull.reason;
      return false;
    }
    // Growing first fills a gap before the offset with zero bytes; replace would throw for an
    // offset past the end.
    if (end > contents.size())
      contents.resize(end, '\0');
    contents.replace(static_cast<std::size_t>(offset), count, bytes, count);
    file_->lastWrite = ++Get().clock;
    return true;
  }

private:
  std::string path_;
  std::shared_ptr<File> file_;
};
} // namespace

std::string FullPathOf(const std::string &path) {
  // Counted so that a test can see how often the program asks for a full path.
  ++Get().spellingsLookedUp;
  // The disk's own key: folded to lower case, which is one spelling too.
  return Resolve(path);
}

OpenedInPlace OpenInPlace(const std::string &path) {
  const auto refused = [](const File &file) { return file.Held(); };
  return OpenExisting<FakeFileInPlace, FileInPlace>(path, refused);
}

Use OpenElsewhere(const std::string &path) {
  Use use;
  if (!Exists(path))
    use.result = kNotFound;
  else
    use.byAnotherProgram = Held(path);
  return use;
}

SystemResult RemoveFile(const std::string &path) {
  // Removals among the records are left out of the log, so tests can compare calls without the
  // program's own bookkeeping.
  if (!InRecordFolder(path))
    Log("remove " + path);
  if (Fails("remove " + path))
    return kAccessDenied;
  if (Held(path))
    return kInUse; // no name of a held file can be removed
  // Only the name goes: a File with a second name, or one still open, keeps its contents.
  if (Get().files.erase(Resolve(path)) == 0)
    return kNotFound;
  return {};
}

SystemResult MakeFolder(const std::string &path) {
  Log("make folder " + path);
  if (Fails("make " + path))
    return kAccessDenied;
  const std::string key = Resolve(path);
  // A folder already there is a success, so a caller may ask without looking first.
  if (Get().folders.count(key) != 0)
    return {};
  if (FileAt(path) != nullptr)
    return {false, "Cannot create a file when that file already exists."};
  // Makes one level only, unlike PutFolder: the folder above has to exist, and a bare drive cannot
  // be made.
  const std::size_t up = key.rfind('\\');
  if (up == std::string::npos || Get().folders.count(key.substr(0, up)) == 0)
    return {false, "The system cannot find the path specified."};
  PutFolder(path);
  return {};
}

// The shell's operations need a thread that is ready for their displays.
void ReadyForTheShell() {
  if (Get().inJobWithoutTheShell)
    throw std::logic_error("the shell was used in a job beside that starts an encoder");
}

ShellOutcome ShellCopy(const std::string &source, const std::string &destination) {
  ReadyForTheShell();
  Log("copy " + source + " -> " + destination);
  // A copy lets messages through, so drops can arrive in the middle of a run.
  HandleMessages();
  if (Get().copyThrows)
    throw std::runtime_error("out of memory");
  // Like the shell, a copy onto a folder's name goes into that folder.
  const std::string into = Get().folders.count(Resolve(destination)) != 0
                               ? destination + "\\" + FileName(source)
                               : destination;
  // The first case that applies decides, and a held destination comes before every switch. Each
  // outcome that is not set below stays the success it began as.
  ShellOutcome outcome;
  if (Held(into)) {
    outcome.kind = ShellOutcome::Failed;
    outcome.reason = kInUse.reason;
  } else if (Get().declineOverwrite && Exists(into)) {
    outcome.kind = ShellOutcome::Aborted;
    outcome.reason = kCancelledByUser;
  } else if (Get().copyStopsPartWay) {
    // Half the source is left at the destination, for the caller to find and clear away.
    const std::string all = Contents(source);
    PutFile(into, all.substr(0, all.size() / 2));
    outcome.kind = ShellOutcome::Aborted;
    outcome.reason = kCancelledByUser;
  } else if (Get().copyFails) {
    outcome.kind = ShellOutcome::Failed;
    outcome.reason = "The copy failed.";
  } else if (Fitting(into, Contents(source).size()) < Contents(source).size()) {
    // A full disk: what fits is written, and Wine says the copy was cancelled.
    const std::string all = Contents(source);
    // With room for 10 bytes of 30, those 10 stay behind.
    PutFile(into, all.substr(0, Fitting(into, all.size())));
    outcome.kind = ShellOutcome::Aborted;
    outcome.reason = kCancelledByUser;
  } else {
    // Wrong bytes still count as done, so only a comparison with the source can show them.
    PutFile(into, Get().copyWritesWrongBytes ? "garbled" : Contents(source));
    // The other way round: the copy is whole, yet the shell reports a failure.
    if (Get().copyFailsAfterWriting) {
      outcome.kind = ShellOutcome::Failed;
      outcome.reason = "The copy failed.";
    }
  }
  return outcome;
}

// Nothing at all comes back if one character is outside the code page, so a caller never gets a
// text with a character replaced unseen. The text has to be well-formed UTF-8.
std::optional<std::string> ExactAnsi(const std::string &text) {
  std::string ansi;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ansi += text[i++];
      continue;
    }
    // The first byte tells how many bytes the character has. For C3 A9 it is 2, and the bits 3 and
    // 29 hex join to E9, its Latin-1 number. Longer characters that the code page has become '#'.
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    if (Get().ansiCharacters.count(text.substr(i, length)) == 0)
      return std::nullopt;
    // Its one byte in the code page: for a Latin-1 character, its number.
    ansi += static_cast<char>(length == 2 ? ((c & 0x1F) << 6) | (text[i + 1] & 0x3F) : '#');
    i += length;
  }
  return ansi;
}

ShortPath ShortPathOf(const std::string &path) {
  ShortPath result;
  const std::string key = Resolve(path);
  const auto given = Get().shortNameOf.find(key);
  // With short names switched off, only those a test gave are found.
  if (!Exists(path) || (!Get().shortNames && given == Get().shortNameOf.end())) {
    result.result = kNotFound;
    return result;
  }
  if (given != Get().shortNameOf.end()) {
    result.path = given->second;
    return result;
  }
  // Each part of the path outside the code page gets a short name of its own.
  std::stringstream parts(key);
  for (std::string part; std::getline(parts, part, '\\');) {
    if (!result.path.empty())
      result.path += '\\';
    if (ExactAnsi(part)) {
      result.path += part;
      continue;
    }
    // The ending is kept: at count 1, c:\ł.mp3 becomes c:\_~1.mp3. All is built from the key and
    // so in lower case, as Resolve compares it.
    const std::size_t dot = part.rfind('.');
    result.path += "_~" + std::to_string(++Get().shortNamesGiven) +
                   (dot == std::string::npos ? "" : part.substr(dot));
  }
  // Remembered so that Resolve leads the short path back to the file and the next call gives the
  // same name.
  Get().shortNameOf[key] = result.path;
  return result;
}

Reservation LinkOrCopyFile(const std::string &existing, const std::string &newPath) {
  Log("link " + existing + " -> " + newPath);
  Reservation linked;
  if (Fails("link")) {
    linked.result = kAccessDenied;
  } else if (!Exists(existing)) {
    linked.result = kNotFound;
  } else if (Exists(newPath)) {
    linked.result = kFileExists;
    linked.taken = true;
  } else if (Held(existing)) {
    linked.result = kInUse; // as Wine refuses a link to a held file
  } else {
    // A change through one name shows under the other, and removing one leaves the other whole.
    Get().files[Resolve(newPath)] = FileAt(existing); // one file, two names
    linked.identity = LookAtPath(newPath).identity;
  }
  return linked;
}

ShellOutcome MoveToRecycleBin(const std::string &path) {
  ReadyForTheShell();
  Log("recycle " + path);
  HandleMessages();
  ShellOutcome outcome;
  if (Held(path)) {
    // The shell cannot move it, and asks whether to delete it for good.
    Get().askedToDeleteForGood.push_back(path);
    outcome.kind = ShellOutcome::Aborted;
    outcome.reason = kCancelledByUser;
  } else if (Fails("recycle") || !Exists(path)) {
    outcome.kind = ShellOutcome::Failed;
    outcome.reason = "An unknown error occurred.";
  } else if (Get().recycleDeclined) {
    outcome.kind = ShellOutcome::Aborted;
    outcome.reason = kCancelledByUser;
  } else if (Get().recycleLeavesTheFile) {
    // Said to be done; nothing moved.
  } else {
    // The bytes are kept under the old key, where FreeBytes goes on counting them against the same
    // volume.
    Get().recycleBin[Resolve(path)] = Contents(path);
    Get().files.erase(Resolve(path));
    // The file has gone although a failure is reported, so the outcome alone does not tell whether
    // the original is still there.
    if (Get().recycleFailsAfterMoving) {
      outcome.kind = ShellOutcome::Failed;
      outcome.reason = "An unknown error occurred.";
    }
  }
  return outcome;
}

TextFile ReadTextFile(const std::string &path) {
  TextFile file;
  // A missing file is a failure with its own reason, which tells it from an empty one.
  if (!Exists(path))
    file.result = kNotFound;
  else if (Fails("read " + path))
    file.result = kAccessDenied;
  else
    file.text = Contents(path);
  return file;
}

SystemResult AppendToTextFile(const std::string &path, const std::string &text) {
  if (Fails("append"))
    return kAccessDenied;
  // A missing file is taken as empty and made, together with its folders.
  PutFile(path, (Exists(path) ? Contents(path) : "") + text);
  return {};
}

FolderListing ListFolder(const std::string &folder) {
  FolderListing listing;
  const std::string key = Resolve(folder);
  if (Fails("list " + folder) || Get().folders.count(key) == 0) {
    listing.result = Fails("list " + folder) ? kAccessDenied : kNotFound;
    return listing;
  }
  const std::string prefix = key + "\\";
  auto add = [&](const std::string &path, bool isFolder) {
    // Keeps direct children only: in c:\a the folder c:\a\b is listed, but c:\a\b\c.mp3 is not.
    if (path.rfind(prefix, 0) != 0 || path.find('\\', prefix.size()) != std::string::npos)
      return;
    FolderEntry entry;
    const auto spelled = Get().spelling.find(path);
    // A folder made only on the way to another has no spelling of its own and shows the last part
    // of its key.
    entry.name = spelled != Get().spelling.end() ? spelled->second : path.substr(prefix.size());
    entry.folder = isFolder;
    // Hidden entries and links are looked up by key, so a test has to give them resolved.
    entry.hidden = Get().hidden.count(path) != 0;
    entry.link = Get().links.count(path) != 0;
    if (!isFolder)
      entry.bytes = Get().files.at(path)->contents.size();
    listing.entries.push_back(entry);
  };
  // In the order the disk keeps them, which is not the order a user sees.
  for (auto it = Get().files.rbegin(); it != Get().files.rend(); ++it)
    add(it->first, false);
  for (auto it = Get().folders.rbegin(); it != Get().folders.rend(); ++it)
    add(it->first, true);
  return listing;
}

std::vector<std::vector<std::string>> TakeDroppedOnProgress() {
  std::vector<std::vector<std::string>> taken;
  auto &dropped = Get().droppedOnProgress;
  for (auto it = dropped.begin(); it != dropped.end();) {
    // Besides the number of ended encoders, the progress window must have been shown once: before
    // that there is nothing to drop on. Each drop is handed out once.
    if (Get().progressOpen && Get().takingHandOvers && Get().ends >= it->first) {
      taken.push_back(it->second);
      it = dropped.erase(it);
    } else {
      ++it;
    }
  }
  return taken;
}

bool BecomeTheRunningOne() {
  Get().running = Get().canBecomeTheRunningOne;
  return Get().running;
}

void OpenToLaterStarts() {
  ++Get().openedToLaterStarts;
  // Kept so that a test can check which work had been given before later starts were let in.
  Get().besideGivenWhenOpened = Get().beside.size();
  // Only the run that became the running one takes drops; for any other, arriving ones stay where
  // they are.
  Get().takingHandOvers = Get().running;
}

std::vector<HandedOver> TakeHandedOver() {
  // Leaves an empty list behind, so each hand-over is returned once.
  return std::exchange(Get().accepted, {});
}

void TellSender(unsigned sender, const std::string &message, bool last) {
  Get().told.push_back({sender, message, last});
}

void StopTakingHandOvers() {
  Get().takingHandOvers = false;
}

HandOverOutcome HandOverToTheRunningOne(const std::string &message) {
  Get().handedOver.push_back(message);
  // Without a running one set by the test, the outcome is the one it begins with.
  if (!Get().runningOne)
    return {};
  return Get().runningOne(message);
}

Space SpaceAt(const std::string &folder) {
  Space space;
  const std::string path = folder.empty() ? Get().currentFolder : folder;
  // As Windows, which asks the folder itself: one not there has no space.
  if (Get().noSpaceOfMissingFolders && Get().folders.count(Resolve(path)) == 0) {
    space.result = {false, "The system cannot find the path specified."};
    return space;
  }
  const std::optional<std::string> volume = VolumeOf(path);
  const std::string key = Resolve(path);
  // The volume as the test spelled it, else the key's drive. A bare drive gets a capital letter,
  // so c: is shown as C:\, and a mount such as C:\mnt as C:\mnt\.
  std::string name = volume ? *volume : key.substr(0, 2);
  if (name.size() == 2)
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  space.volume = name + (name.back() == '\\' ? "" : "\\");
  space.total = volume ? Get().capacity.at(FileSystemOf(*volume)) : 1ULL << 50;
  space.free = FreeBytes(path);
  return space;
}

RunId ThisRun() {
  return Get().thisRun;
}

bool RunIsGoing(const RunId &run) {
  // This run is matched by its whole id, others by their process alone.
  return run == Get().thisRun || Get().processesGoing.count(run.process) != 0;
}

FolderPath RunRecordFolder() {
  FolderPath folder;
  if (Fails("record folder"))
    folder.result = kAccessDenied;
  // Filled in even when the result is a failure, so callers have to look at the result first.
  folder.path = kRecordFolder;
  return folder;
}

PickedFolder PickFolder(const std::string &title, const std::string &startIn) {
  HandleMessages();
  Log("pick folder " + title);
  PickedFolder picked;
  if (Fails("picker")) {
    picked.result = kAccessDenied;
    return picked;
  }
  // Noted only when the picker opens, so a failing picker leaves no entry.
  Get().pickerOpenedAt.push_back(startIn);
  // No folder set by the test means that the user cancelled, which is not a failure.
  picked.cancelled = !Get().folderPicked;
  if (Get().folderPicked)
    picked.folder = *Get().folderPicked;
  return picked;
}
