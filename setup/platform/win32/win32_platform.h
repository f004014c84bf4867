// The platform interface on the real Win32 API (the setup program and the Windows
// build of the platform tests, which run under Wine). Every call goes to the ANSI
// ("A") form of the API, since the installer's paths and texts are ANSI strings.
// One object per process: it keeps the redirection state and the mutex handles it
// took, and releases the handles when destroyed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "setup/platform/platform.h"

namespace shelvix::setup::platform::win32 {

class Win32Platform final : public Platform {
 public:
  Win32Platform();
  ~Win32Platform() override;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  WindowsVersion windowsVersion() override;
  bool isWow64() override;
  bool isAdministrator() override;
  int userLanguageId() override;
  int ansiCodePage() override;

  std::string programPath() override;
  std::string tempPath() override;
  std::string windowsDirectory() override;
  std::string systemDirectory() override;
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
  std::string nowText() override;
  std::optional<std::string> programResource(int id) override;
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
  std::vector<ProcessEntry> runningProcesses() override;
  bool terminateProcess(std::uint32_t id) override;
  bool enablePrivilege(const std::string& name) override;

  MutexHold holdMutex(const std::string& name) override;
  void releaseMutex(const std::string& name) override;

  SystemMeasures systemMeasures() override;
  std::optional<std::uint64_t> freeDiskSpace(const std::string& folder) override;

  bool replaceAtRestart(const std::string& from, const std::string& to) override;
  std::vector<PendingRename> pendingRenames() override;
  std::optional<std::int64_t> beginRestorePoint(const std::string& description) override;
  bool endRestorePoint(std::int64_t sequence) override;
  bool removeRestorePoint(std::int64_t sequence) override;
  bool restartWindows() override;

  // Start-up (win32_startup.cpp): winmm is loaded on first use, from the system
  // folder by its full path, and freed with this object.
  std::string environmentVariable(const std::string& name) override;
  bool playWave(const std::string& path, bool loop) override;
  bool mediaCommand(const std::string& command) override;
  void stopSound() override;
  // Languages and prerequisite measures (win32_prerequisites.cpp).
  std::optional<std::string> programString(int id) override;
  std::optional<DiskSize> diskSize(const std::string& root) override;
  std::optional<MemorySize> physicalMemory() override;
  int colourDepth() override;
  ConnectionState connectionState() override;
  std::optional<std::string> findExecutable(const std::string& document) override;
  char decimalSeparator() override;
  // Closing running programs (win32_processes.cpp).
  bool askProcessToClose(std::uint32_t id) override;
  bool waitForProcessEnd(std::uint32_t id, int milliseconds) override;
  void pause(int milliseconds) override;
  // Started programs, shell notices and manifests (win32_shell.cpp).
  ProgramStart startProgram(const std::string& program, const std::string& arguments, const std::string& folder,
                            bool wait) override;
  void notifyAssociationsChanged() override;
  std::optional<std::string> manifestResource(const std::string& program) override;

 private:
  friend class Win32OutputFile;
  // Notes why a call failed (from GetLastError) and passes its result on.
  bool noted(bool ok);

  std::vector<void*> redirectionStack_;   // old values of Wow64DisableWow64FsRedirection
  std::map<std::string, void*> mutexes_;  // upper-case name -> handle
  FileStatus status_ = FileStatus::Ok;
  void* winmm_ = nullptr;  // HMODULE of winmm.dll once loaded
  bool mciPlaying_ = false;
  // winmm.dll from the system folder; null when it cannot be loaded.
  void* winmm();
};

}  // namespace shelvix::setup::platform::win32
