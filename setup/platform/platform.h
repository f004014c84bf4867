// The setup program's window on Windows: every facility the installer touches goes
// through this interface, so the install logic never calls the system itself. Two
// implementations exist: win32 (the real API) and sim (a simulated machine for tests).
// Paths are Windows paths ("C:\Program Files\X") in the ANSI code page; names compare
// case-insensitively. The interface grows with each installer step that needs more.
#pragma once

#include <cstdint>
#include <map>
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
  std::string text;                 // String, ExpandString, MultiString (NUL separated)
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
  virtual std::optional<VersionInfo> versionInfo(const std::string& path) = 0;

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
};

// Splits "HKLM\SOFTWARE\X" into the canonical root name ("HKEY_LOCAL_MACHINE") and
// the subkey ("SOFTWARE\X"). Returns false for an unknown root.
bool splitRegistryKey(const std::string& key, std::string& root, std::string& subkey);

}  // namespace shelvix::setup::platform
