// A simulated Windows machine for tests on Linux. Drive letters map to folders of a
// sandbox ("C:\X" is <root>/c/X), names are found case-insensitively on top of the
// host's file system, 8.3 names are generated (NAME~1.EXT), and the registry is a
// tree saved as <root>/registry.txt after every change. A 64-bit machine redirects
// HKLM\SOFTWARE for the default and 32-bit views into Wow6432Node.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "setup/platform/platform.h"
#include "setup/platform/sim/sim_machine.h"
#include "setup/platform/sim/sim_registry.h"

namespace shelvix::setup::platform::sim {

class SimPlatform final : public Platform {
 public:
  // `root` is created when missing and must belong to this machine alone. The
  // machine's folders and program file are created; the registry is read from
  // <root>/registry.txt when it exists, else filled from the machine's presets.
  SimPlatform(SimMachine machine, std::filesystem::path root);

  const SimMachine& machine() const { return machine_; }
  SimMachine& machine() { return machine_; }
  const SimRegistry& registry() const { return registry_; }
  // The host file for a Windows path, or nothing when the path is not a local
  // absolute path with valid names. The file need not exist.
  std::optional<std::filesystem::path> hostPath(const std::string& windowsPath) const;
  // Gives a file a version resource (the simulation has no PE files).
  void setVersionInfo(const std::string& path, VersionInfo info);
  int redirectionDisabledDepth() const { return redirectionDisabled_; }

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

 private:
  struct Resolved {
    std::filesystem::path host;
    std::vector<std::string> names;  // the path's components as found (or as given)
    std::string drive;               // "C:"
  };
  std::optional<Resolved> resolve(const std::string& windowsPath) const;
  std::optional<std::string> canonicalKey(const std::string& key, RegistryView view) const;
  void createFolders(const std::string& path);
  void saveRegistry();

  SimMachine machine_;
  std::filesystem::path root_;
  SimRegistry registry_;
  std::map<std::string, std::uint32_t> attributes_;  // host path -> extra attributes
  std::map<std::string, VersionInfo> versions_;      // upper Windows path -> resource
  int redirectionDisabled_ = 0;
};

}  // namespace shelvix::setup::platform::sim
