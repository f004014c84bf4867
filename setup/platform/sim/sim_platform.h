// A simulated Windows machine for tests on Linux. Drive letters map to folders of a
// sandbox ("C:\X" is <root>/c/X), names are found case-insensitively in the
// machine's own store of names as spelled (the same whether or not the host folds
// case), 8.3 names are generated (NAME~1.EXT), and the registry is a
// tree saved as <root>/registry.txt after every change. A 64-bit machine redirects
// HKLM\SOFTWARE for the default and 32-bit views into Wow6432Node. Beside files and
// registry the machine keeps a process table (programs "run" by this object stay
// in it until terminated) and restore points, saved as <root>/processes.txt and
// <root>/restore-points.txt so a later object on the same root (the uninstaller's
// run, say) finds the machine as it was left; held mutexes belong to this object
// alone. Shell links are small text files, and the pending renames live in the
// registry value Windows uses, which a simulated restart carries out. File
// attributes are kept in <root>/attributes.txt. The machine's fault plan (locked
// files, read-only folders, the n-th write, a full disk) makes file calls fail
// with the status Windows would give.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "setup/platform/platform.h"
#include "setup/platform/sim/sim_machine.h"
#include "setup/platform/sim/sim_names.h"
#include "setup/platform/sim/sim_registry.h"

namespace shelvix::setup::platform::sim {

class SimPlatform final : public Platform {
 public:
  // `root` is created when missing and must belong to this machine alone: while the
  // object lives, nothing else changes the files under it (a later object on the
  // same root, made after this one's changes, sees them). The
  // machine's folders and program file are created; the registry is read from
  // <root>/registry.txt when it exists, else filled from the machine's presets.
  SimPlatform(SimMachine machine, std::filesystem::path root);

  const SimMachine& machine() const { return machine_; }
  SimMachine& machine() { return machine_; }
  const SimRegistry& registry() const { return registry_; }
  const std::filesystem::path& root() const { return root_; }
  // The host file for a Windows path, or nothing when the path is not a local
  // absolute path with valid names. The file need not exist.
  std::optional<std::filesystem::path> hostPath(const std::string& windowsPath) const;
  // Gives a file a version resource (the simulation has no PE files).
  void setVersionInfo(const std::string& path, VersionInfo info);
  int redirectionDisabledDepth() const { return redirectionDisabled_; }

  struct RestorePoint {
    std::int64_t sequence = 0;
    std::string description;
    enum class State { Open, Finished, Removed } state = State::Open;
  };
  const std::vector<RestorePoint>& restorePoints() const { return restorePoints_; }
  // Command lines started by runProgram and "verb|file|parameters|folder" of every
  // accepted shellExecute, in order.
  const std::vector<std::string>& startedPrograms() const { return started_; }
  const std::vector<std::string>& shellExecuted() const { return shellExecuted_; }
  bool holdsMutex(const std::string& name) const;
  int restarts() const { return restarts_; }

  WindowsVersion windowsVersion() override { return machine_.version; }
  bool isWow64() override { return machine_.wow64; }
  bool isAdministrator() override { return machine_.administrator; }
  int userLanguageId() override { return machine_.languageId; }
  int ansiCodePage() override { return machine_.codePage; }

  std::string programPath() override { return machine_.programPath; }
  std::string tempPath() override { return machine_.tempPath; }
  std::string windowsDirectory() override { return machine_.windowsDirectory; }
  std::string systemDirectory() override { return machine_.systemDirectory; }
  std::string specialFolder(int csidl) override;

  bool fileExists(const std::string& path) override;
  bool folderExists(const std::string& path) override;
  bool createFolder(const std::string& path) override;
  bool removeFolder(const std::string& path) override;
  std::optional<std::string> readFile(const std::string& path) override;
  bool writeFile(const std::string& path, const std::string& bytes) override;
  bool deleteFile(const std::string& path) override;
  std::optional<std::uint32_t> fileAttributes(const std::string& path) override;
  bool setFileAttributes(const std::string& path, std::uint32_t attributes) override;
  std::optional<std::string> shortPath(const std::string& path) override;
  std::optional<std::string> longPath(const std::string& path) override;
  std::optional<VersionInfo> versionInfo(const std::string& path) override;
  bool copyFile(const std::string& from, const std::string& to) override;
  std::optional<std::vector<FolderItem>> listFolder(const std::string& folder) override;
  std::optional<std::uint64_t> fileSize(const std::string& path) override;
  std::optional<std::uint64_t> fileWriteTime(const std::string& path) override;
  std::unique_ptr<OutputFile> openOutput(const std::string& path, bool append) override;
  FileStatus lastFileStatus() override { return status_; }
  std::string nowText() override { return machine_.clock; }
  std::optional<std::string> programResource(int id) override;
  // Writes counted so far (see SimMachine::failingWrite).
  int writesCounted() const { return writes_; }
  bool disableFsRedirection() override;
  bool revertFsRedirection() override;

  bool registryCreateKey(const std::string& key, RegistryView view) override;
  bool registryKeyExists(const std::string& key, RegistryView view) override;
  bool registryDeleteKey(const std::string& key, RegistryView view) override;
  bool registrySetValue(const std::string& key, const std::string& name, const RegistryValue& value,
                        RegistryView view) override;
  std::optional<RegistryValue> registryQueryValue(const std::string& key, const std::string& name,
                                                  RegistryView view) override;
  bool registryDeleteValue(const std::string& key, const std::string& name, RegistryView view) override;

  bool createShellLink(const std::string& linkPath, const ShellLink& link) override;
  std::optional<ShellLink> readShellLink(const std::string& linkPath) override;
  bool shellExecute(const std::string& verb, const std::string& file, const std::string& parameters,
                    const std::string& folder) override;

  std::optional<std::uint32_t> runProgram(const std::string& commandLine, bool wait) override;
  std::vector<ProcessEntry> runningProcesses() override { return processes_; }
  bool terminateProcess(std::uint32_t id) override;
  // Standard users hold the few privileges Windows gives them; administrators all.
  bool enablePrivilege(const std::string& name) override;

  MutexHold holdMutex(const std::string& name) override;
  void releaseMutex(const std::string& name) override;

  SystemMeasures systemMeasures() override { return machine_.measures; }
  std::optional<std::uint64_t> freeDiskSpace(const std::string& folder) override;

  bool replaceAtRestart(const std::string& from, const std::string& to) override;
  std::vector<PendingRename> pendingRenames() override;
  std::optional<std::int64_t> beginRestorePoint(const std::string& description) override;
  bool endRestorePoint(std::int64_t sequence) override;
  bool removeRestorePoint(std::int64_t sequence) override;
  // Carries out the pending renames (as the system does while starting) and counts
  // the restart; the machine then goes on as the restarted one.
  bool restartWindows() override;

  // Start-up: the environment comes from the machine; sounds are recorded
  // ("wave|<path>|loop", "mci|<command>", "stop") in order.
  std::string environmentVariable(const std::string& name) override;
  bool playWave(const std::string& path, bool loop) override;
  bool mediaCommand(const std::string& command) override;
  void stopSound() override;
  const std::vector<std::string>& sounds() const { return sounds_; }
  // Languages and prerequisite measures (sim_prerequisites.cpp).
  std::optional<std::string> programString(int id) override;
  std::optional<DiskSize> diskSize(const std::string& root) override;
  std::optional<MemorySize> physicalMemory() override;
  int colourDepth() override;
  ConnectionState connectionState() override;
  std::optional<std::string> findExecutable(const std::string& document) override;
  char decimalSeparator() override;
  // Closing running programs (sim_processes.cpp). A program closes when asked
  // unless the machine lists it as one that ignores the request.
  bool askProcessToClose(std::uint32_t id) override;
  bool waitForProcessEnd(std::uint32_t id, int milliseconds) override;
  void pause(int milliseconds) override;
  // What a program that is run and waited for does on this machine: given the
  // program's path and the whole command line, its exit code, or nothing to let
  // the machine's exit codes answer. Tests play the uninstaller through it.
  using ProgramBehaviour = std::function<std::optional<std::uint32_t>(const std::string&, const std::string&)>;
  void setProgramBehaviour(ProgramBehaviour behaviour) { behaviour_ = std::move(behaviour); }
  const std::vector<std::uint32_t>& closeRequests() const { return closeRequests_; }
  // Milliseconds the callers waited (pauses and waits for processes), in total.
  int waitedMilliseconds() const { return waited_; }
  // Started programs, shell notices and manifests (sim_shell.cpp). A started
  // program is recorded as "program|arguments|folder" and ends at once with the
  // exit code the machine gives its file name (0 by default); a program the
  // machine lists as unwatchable fails its wait. The manifest is the machine's
  // text for the program, if any.
  ProgramStart startProgram(const std::string& program, const std::string& arguments, const std::string& folder,
                            bool wait) override;
  void notifyAssociationsChanged() override { ++associationNotices_; }
  std::optional<std::string> manifestResource(const std::string& program) override;
  const std::vector<std::string>& programsStarted() const { return programsStarted_; }
  int associationNotices() const { return associationNotices_; }

 private:
  struct Resolved {
    std::filesystem::path host;
    std::vector<std::string> names;  // the path's components as found (or as given)
    std::string drive;               // "C:"
    enum class Kind { Missing, File, Folder } kind = Kind::Missing;
    bool parentExists = false;  // the folder the last name is in (the drive for a root)
    bool isFile() const { return kind == Kind::File; }
    bool isFolder() const { return kind == Kind::Folder; }
    bool exists() const { return kind != Kind::Missing; }
    std::filesystem::path parent() const { return host.parent_path(); }
  };
  friend class SimOutputFile;
  std::optional<Resolved> resolve(const std::string& windowsPath) const;
  bool fail(FileStatus status) {
    status_ = status;
    return false;
  }
  bool samePath(const Resolved& r, const std::string& windowsPath) const;
  bool locked(const Resolved& r) const;
  bool inReadOnlyFolder(const Resolved& r) const;
  // Counts a write and checks the fault plan for it; `growth` is the bytes it adds.
  // False (with the status set) when the write must fail.
  bool writeAllowed(const Resolved& r, std::uint64_t growth);
  bool changeAllowed(const Resolved& r);  // a delete or rename: no count, no space
  std::uint32_t attributesOf(const std::filesystem::path& host, bool folder) const;
  // The store learns of a name this object created on the host.
  void noteCreated(const Resolved& r, bool folder) const;
  void saveAttributes();
  void loadAttributes();
  std::optional<std::string> canonicalKey(const std::string& key, RegistryView view) const;
  void createFolders(const std::string& path);
  void saveRegistry();
  void saveProcesses();
  void saveRestorePoints();
  void loadMachineState();

  SimMachine machine_;
  std::filesystem::path root_;
  SimRegistry registry_;
  mutable SimNames names_;
  std::map<std::string, std::uint32_t> attributes_;  // host path -> extra attributes
  std::map<std::string, VersionInfo> versions_;      // upper Windows path -> resource
  int redirectionDisabled_ = 0;
  std::vector<ProcessEntry> processes_;
  std::uint32_t nextProcessId_ = 1000;
  std::vector<std::string> started_;
  std::vector<std::string> shellExecuted_;
  std::vector<std::string> mutexes_;  // upper-case names
  std::vector<RestorePoint> restorePoints_;
  int restarts_ = 0;
  std::vector<std::string> sounds_;
  ProgramBehaviour behaviour_;
  std::vector<std::uint32_t> closeRequests_;
  int waited_ = 0;
  std::vector<std::string> programsStarted_;
  int associationNotices_ = 0;
  FileStatus status_ = FileStatus::Ok;
  int writes_ = 0;
};

}  // namespace shelvix::setup::platform::sim
