// The setup program's window on Windows: every facility the installer touches goes
// through this interface, so the install logic never calls the system itself. Two
// implementations exist: win32 (the real API) and sim (a simulated machine for tests).
// Paths are Windows paths ("C:\Program Files\X") in the ANSI code page; names compare
// case-insensitively. The interface grows with each installer step that needs more.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shelvix::setup::platform {

struct WindowsVersion {
  int major = 0;
  int minor = 0;
  int build = 0;
  int platformId = 2;       // 2 = NT family
  std::string servicePack;  // e.g. "Service Pack 1"; empty without one
  int servicePackMajor = 0;
  int servicePackMinor = 0;
  int suiteMask = 0;
  int productType = 1;  // 1 = workstation
};

// Which registry view a call uses. Default is the view of the 32-bit setup process
// (on 64-bit Windows that is the redirected one); Bits64 adds KEY_WOW64_64KEY.
enum class RegistryView { Default, Bits32, Bits64 };

enum class RegistryType : std::uint32_t { String = 1, ExpandString = 2, Binary = 3, Dword = 4, MultiString = 7 };

struct RegistryValue {
  RegistryType type = RegistryType::String;
  // String, ExpandString: without the closing NUL. MultiString: each string ended
  // by its NUL, without the list's closing NUL ("a\0b\0"; empty for no strings).
  std::string text;
  std::uint32_t number = 0;         // Dword
  std::vector<std::uint8_t> bytes;  // Binary

  static RegistryValue string(std::string s) { return {RegistryType::String, std::move(s), 0, {}}; }
  static RegistryValue dword(std::uint32_t n) { return {RegistryType::Dword, {}, n, {}}; }
  bool operator==(const RegistryValue&) const = default;
};

// File attributes as Windows numbers them.
enum FileAttribute : std::uint32_t {
  kAttrReadOnly = 0x1,
  kAttrHidden = 0x2,
  kAttrSystem = 0x4,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
  kAttrNormal = 0x80,
  kAttrReparsePoint = 0x400,  // a link or junction: what lies below it is elsewhere
};

// A shell link (.lnk) as the shell's link object holds it.
struct ShellLink {
  std::string target;
  std::string arguments;
  std::string workingFolder;
  std::string description;
  std::string iconFile;
  int iconIndex = 0;
  int showCommand = 1;  // SW_SHOWNORMAL
  bool operator==(const ShellLink&) const = default;
};

// One running process: its id and the full path of its executable.
struct ProcessEntry {
  std::uint32_t id = 0;
  std::string path;
};

// What holdMutex found: the mutex was made now (this process owns it), another
// process had already made it (this process holds a handle that does not own it),
// or no handle could be had.
enum class MutexHold { Created, Existed, Failed };
// What starting a program came to. A program not waited for is not an exit code 0;
// a wait that failed (the process could not be watched) is not a program that
// never started.
struct ProgramStart {
  enum class Outcome { NotStarted, Started, Ended, WaitFailed } outcome = Outcome::NotStarted;
  std::uint32_t exitCode = 0;  // Ended only
  bool started() const { return outcome != Outcome::NotStarted; }
};

struct SystemMeasures {
  int screenWidth = 0;  // pixels of the primary screen
  int screenHeight = 0;
  std::uint64_t physicalMemory = 0;  // bytes
};

// What the prerequisite checks measure beyond SystemMeasures.
struct DiskSize {
  std::uint64_t total = 0;  // bytes of the drive
  std::uint64_t free = 0;   // bytes free on the drive (not only those this user may use)
};
struct MemorySize {
  std::uint64_t total = 0;  // bytes of physical memory
  std::uint64_t available = 0;
};
// Whether the computer reaches a network, and how: "Offline", "LAN", "Modem",
// "Proxy" or empty.
struct ConnectionState {
  bool connected = false;
  std::string kind;
};

// A file move the system carries out at the next restart; `to` empty = delete.
struct PendingRename {
  std::string from;
  std::string to;
  bool operator==(const PendingRename&) const = default;
};

// Why this platform object's last failed file call failed. "In use" (another
// process holds the file open) is told apart from "denied" (rights, read-only):
// the installer replaces a file in use at the next restart, and gives up on one
// it may not write.
enum class FileStatus { Ok, NotFound, InUse, Denied, DiskFull, Failed };

// One entry of a folder listing.
struct FolderItem {
  std::string name;
  std::uint32_t attributes = 0;  // FileAttribute bits; folders carry kAttrDirectory
  std::uint64_t size = 0;        // bytes; 0 for a folder
};

// A file open for output: the log, the index of backed-up files. Writes go to the
// end. The file is closed when the object is destroyed.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual bool write(const std::string& bytes) = 0;
};

struct VersionInfo {
  std::uint16_t fileVersion[4] = {0, 0, 0, 0};
  std::uint16_t productVersion[4] = {0, 0, 0, 0};
  std::map<std::string, std::string> strings;  // FileDescription, CompanyName, ...
};

class Platform {
 public:
  virtual ~Platform() = default;

  // --- The machine -------------------------------------------------------------
  virtual WindowsVersion windowsVersion() = 0;
  // True when the (32-bit) setup process runs under WOW64, i.e. on 64-bit Windows.
  virtual bool isWow64() = 0;
  // Membership of the enabled Administrators group (CheckTokenMembership): a
  // deny-only Administrators group does not make an administrator.
  virtual bool isAdministrator() = 0;
  virtual int userLanguageId() = 0;
  virtual int ansiCodePage() = 0;

  // --- Folders -----------------------------------------------------------------
  // Full path of the running setup program.
  virtual std::string programPath() = 0;
  // GetTempPath; may end with "\". Empty when the system gives none.
  virtual std::string tempPath() = 0;
  virtual std::string windowsDirectory() = 0;
  virtual std::string systemDirectory() = 0;
  // The shell's special folder with this CSIDL number; empty when it has none.
  virtual std::string specialFolder(int csidl) = 0;

  // --- Files -------------------------------------------------------------------
  virtual bool fileExists(const std::string& path) = 0;    // an existing file (not a folder)
  virtual bool folderExists(const std::string& path) = 0;  // an existing folder
  virtual bool createFolder(const std::string& path) = 0;  // one level, fails when it exists
  virtual bool removeFolder(const std::string& path) = 0;  // empty folders only
  virtual std::optional<std::string> readFile(const std::string& path) = 0;
  virtual bool writeFile(const std::string& path, const std::string& bytes) = 0;  // create or replace
  virtual bool deleteFile(const std::string& path) = 0;
  virtual std::optional<std::uint32_t> fileAttributes(const std::string& path) = 0;
  virtual bool setFileAttributes(const std::string& path, std::uint32_t attributes) = 0;
  // 8.3 form of an existing path, and back. Windows may hash short names
  // ("PROG~FBU" on Wine), so callers must not expect "~1".
  virtual std::optional<std::string> shortPath(const std::string& path) = 0;
  virtual std::optional<std::string> longPath(const std::string& path) = 0;
  // Nothing for a file without a version resource (it has no version, not 0.0.0.0).
  virtual std::optional<VersionInfo> versionInfo(const std::string& path) = 0;
  // Copies a file as CopyFile does: bytes, attributes and last-write time; an
  // existing target is replaced unless it is read-only. The target's folder must exist.
  virtual bool copyFile(const std::string& from, const std::string& to) = 0;
  // The folder's entries, hidden and system ones included, without "." and "..", in
  // no promised order. Nothing when the folder cannot be listed.
  virtual std::optional<std::vector<FolderItem>> listFolder(const std::string& folder) = 0;
  virtual std::optional<std::uint64_t> fileSize(const std::string& path) = 0;
  // Last-write time in FILETIME units (100 ns since 1601, UTC).
  virtual std::optional<std::uint64_t> fileWriteTime(const std::string& path) = 0;
  // Opens a file for output: created or truncated, or with `append` created or
  // opened at its end. Others may read it while it is open. Nothing on failure.
  virtual std::unique_ptr<OutputFile> openOutput(const std::string& path, bool append) = 0;
  // What the last failed file call (the ones above, writes of an OutputFile
  // included) ran into. Only meaningful right after a call returned a failure.
  virtual FileStatus lastFileStatus() = 0;

  // 64-bit file-system redirection (no effect off WOW64). Disable returns false on failure.
  virtual bool disableFsRedirection() = 0;
  virtual bool revertFsRedirection() = 0;

  // --- Registry ----------------------------------------------------------------
  // Keys are full paths starting with a root name (HKEY_LOCAL_MACHINE or HKLM,
  // HKEY_CURRENT_USER or HKCU, HKEY_CLASSES_ROOT or HKCR, HKEY_USERS or HKU).
  virtual bool registryCreateKey(const std::string& key, RegistryView view) = 0;
  virtual bool registryKeyExists(const std::string& key, RegistryView view) = 0;
  // Deletes a key without subkeys (as RegDeleteKeyEx does).
  virtual bool registryDeleteKey(const std::string& key, RegistryView view) = 0;
  // Sets a value; the key must exist. An empty name is the key's default value.
  virtual bool registrySetValue(const std::string& key, const std::string& name, const RegistryValue& value,
                                RegistryView view) = 0;
  virtual std::optional<RegistryValue> registryQueryValue(const std::string& key, const std::string& name,
                                                          RegistryView view) = 0;
  virtual bool registryDeleteValue(const std::string& key, const std::string& name, RegistryView view) = 0;

  // --- Shell -------------------------------------------------------------------
  // Writes a .lnk file (replacing one that exists); the folder must exist. On
  // failure lastFileStatus says why.
  virtual bool createShellLink(const std::string& linkPath, const ShellLink& link) = 0;
  virtual std::optional<ShellLink> readShellLink(const std::string& linkPath) = 0;
  // ShellExecute with a normal window; `verb` empty = the default verb. True when
  // the shell accepted it (its result above 32).
  virtual bool shellExecute(const std::string& verb, const std::string& file, const std::string& parameters,
                            const std::string& folder) = 0;

  // --- Processes ---------------------------------------------------------------
  // Starts a command line with a normal window. Nothing when no process started.
  // The program is the quoted path the line starts with, or else the shortest run
  // of its blank-separated words that names an existing file (".exe" added when
  // the name has no extension): never a program the line does not name.
  // With `wait` the call returns the exit code once the process has ended, and keeps
  // the caller's windows answering meanwhile; without it, 0 at once.
  virtual std::optional<std::uint32_t> runProgram(const std::string& commandLine, bool wait) = 0;
  // The processes whose executable path could be read, in the system's order.
  virtual std::vector<ProcessEntry> runningProcesses() = 0;
  virtual bool terminateProcess(std::uint32_t id) = 0;
  // Enables a privilege ("SeShutdownPrivilege") in the process token; false also
  // when the system did not assign it.
  virtual bool enablePrivilege(const std::string& name) = 0;

  // The running program's own RCDATA resource with this number, byte for byte.
  virtual std::optional<std::string> programResource(int id) = 0;

  // --- Named mutexes -----------------------------------------------------------
  // Creates the mutex with initial ownership, or opens it when another process has
  // it. Unless Failed, this process then holds a handle, kept until releaseMutex; a
  // name this process holds already answers Created.
  virtual MutexHold holdMutex(const std::string& name) = 0;
  virtual void releaseMutex(const std::string& name) = 0;

  // --- Measures ----------------------------------------------------------------
  // The current local date and time as the system writes it: its short date, a
  // blank, its long time ("12/13/2026 3:04:05 PM").
  virtual std::string nowText() = 0;
  virtual SystemMeasures systemMeasures() = 0;
  // Bytes free on the volume of an existing folder (the drive's, not this user's quota).
  virtual std::optional<std::uint64_t> freeDiskSpace(const std::string& folder) = 0;

  // --- Restart and restore points ----------------------------------------------
  // MoveFileEx with delay-until-restart and replace-existing; `to` empty schedules
  // a delete. Windows NT family only (on 9x core/restart_replace.h writes WinInit.ini).
  virtual bool replaceAtRestart(const std::string& from, const std::string& to) = 0;
  // What is scheduled now (PendingFileRenameOperations), in order.
  virtual std::vector<PendingRename> pendingRenames() = 0;
  // SRSetRestorePoint BEGIN_SYSTEM_CHANGE / APPLICATION_INSTALL. The sequence
  // number, or nothing when restore points are not available or creation failed.
  virtual std::optional<std::int64_t> beginRestorePoint(const std::string& description) = 0;
  virtual bool endRestorePoint(std::int64_t sequence) = 0;
  virtual bool removeRestorePoint(std::int64_t sequence) = 0;
  // Enables the shutdown privilege and restarts Windows. False when refused.
  virtual bool restartWindows() = 0;

  // --- Start-up: the process environment and the welcome sound ----------------
  // A variable of the process environment; empty when it is not set.
  virtual std::string environmentVariable(const std::string& name) = 0;
  // Plays a wave file through the system sound player without waiting (again and
  // again with `loop`). False when it could not be started.
  virtual bool playWave(const std::string& path, bool loop) = 0;
  // Sends one command string to the media control interface ("play <path>").
  virtual bool mediaCommand(const std::string& command) = 0;
  // Stops what playWave and mediaCommand started; nothing when nothing plays.
  virtual void stopSound() = 0;
  // --- Languages ---------------------------------------------------------------
  // The running program's string resource with this number in the ANSI code page
  // (a character the page lacks reads '?'). Nothing when the program has none.
  virtual std::optional<std::string> programString(int id) = 0;

  // --- Prerequisite measures ---------------------------------------------------
  // Size and free bytes of the drive whose root is given ("C:\"). Nothing when the
  // drive cannot be asked.
  virtual std::optional<DiskSize> diskSize(const std::string& root) = 0;
  virtual std::optional<MemorySize> physicalMemory() = 0;
  // Bits per pixel of the desktop; 0 when it cannot be told.
  virtual int colourDepth() = 0;
  virtual ConnectionState connectionState() = 0;
  // The program the shell opens this existing document with (FindExecutable);
  // nothing when none is associated.
  virtual std::optional<std::string> findExecutable(const std::string& document) = 0;
  // The decimal separator of the user's locale ("," in French, "." in English).
  virtual char decimalSeparator() = 0;
  // --- Closing running programs ----------------------------------------------------
  // Posts WM_CLOSE to the process's visible top-level windows; false when it has none.
  virtual bool askProcessToClose(std::uint32_t id) = 0;
  // Waits up to `milliseconds` for the process to end, keeping the caller's windows
  // answering; true when it has ended (or no such process runs).
  virtual bool waitForProcessEnd(std::uint32_t id, int milliseconds) = 0;
  // Lets time pass while the caller's windows keep answering.
  virtual void pause(int milliseconds) = 0;
  // --- Started programs, shell notices and manifests ---------------------------
  // Starts `program` (a full path) with its arguments apart, in `folder` (empty:
  // the program's own folder), with a normal window; with `wait` it waits for the
  // end while the caller's windows keep answering.
  virtual ProgramStart startProgram(const std::string& program, const std::string& arguments, const std::string& folder,
                                    bool wait) = 0;
  // SHChangeNotify(SHCNE_ASSOCCHANGED): file types or web links changed.
  virtual void notifyAssociationsChanged() = 0;
  // The program's manifest resource #1 (RT_MANIFEST), read with the program loaded
  // as a data file (never run). Nothing without one.
  virtual std::optional<std::string> manifestResource(const std::string& program) = 0;
};

// PendingFileRenameOperations holds pairs of strings: "\??\" + source, then
// "!\??\" + target for a replacing move or an empty string for a delete.
std::vector<PendingRename> parsePendingRenames(const std::string& multiString);
std::string appendPendingRename(const std::string& multiString, const PendingRename& rename);

// Splits "HKLM\SOFTWARE\X" into the canonical root name ("HKEY_LOCAL_MACHINE") and
// the subkey ("SOFTWARE\X"). Returns false for an unknown root.
bool splitRegistryKey(const std::string& key, std::string& root, std::string& subkey);

}  // namespace shelvix::setup::platform
