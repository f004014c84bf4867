// The simulated machine's files, folders, short names and registry views.
#include "setup/platform/sim/sim_platform.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

#include "setup/platform/ansi_text.h"
#include "storage/platform/code_page.h"

namespace fs = std::filesystem;
using shelvix::storage::platform::CodePage;

namespace shelvix::setup::platform::sim {

namespace {

// Rejects empty names, control bytes below 32, and the characters Windows forbids in names. Bytes
// 128 and up, such as ANSI letters, pass.
bool validName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || std::string_view("<>:\"/|?*").find(c) != std::string_view::npos) return false;
  }
  return true;
}

// True when the name already fits 8.3: a base of 1 to 8 characters, an optional extension of up to
// 3 with no further dot, and no blank or +,;=[] character. Letter case is not checked, so
// "readme.txt" passes; "a.b.c" fails because its extension "b.c" holds a dot, and ".txt" fails for
// its empty base.
bool is83(const std::string& name) {
  const auto dot = name.find('.');
  const std::string base = name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string::npos) return false;
  for (char c : name)
    if (c == ' ' || std::string_view("+,;=[]").find(c) != std::string_view::npos) return false;
  return true;
}

// The 8.3 name stem (without the ~n) of a long name: "PROGRA" and "TXT" for
// "Program Files.txt".
std::pair<std::string, std::string> shortStem(const std::string& name) {
  // The last dot splits base from extension; a dot at position 0 counts as no extension, so
  // ".profile" gives "PROFIL" and no extension.
  const auto dot = name.rfind('.');
  auto clean = [](std::string s, std::size_t max) {
    std::string out;
    for (char c : s)
      if (c != ' ' && c != '.' && std::string_view("+,;=[]").find(c) == std::string_view::npos) out += upperAnsi(c);
    return out.substr(0, max);
  };
  const std::string base = clean(dot == std::string::npos || dot == 0 ? name : name.substr(0, dot), 6);
  const std::string ext = dot == std::string::npos || dot == 0 ? "" : clean(name.substr(dot + 1), 3);
  // A base with nothing left, such as that of "+++.txt", becomes "_".
  return {base.empty() ? "_" : base, ext};
}

// An 8.3 name is its own short name. Otherwise n counts the non-8.3 siblings, in the order given,
// that share the stem, up to and including the name itself. With siblings in upper-case order
// "Program Files" and "Program Files (x86)", both with stem "PROGRA", they get PROGRA~1 and
// PROGRA~2. Callers pass SimNames::names, so the numbering follows that order.
std::string shortNameIn(const std::vector<std::string>& siblings, const std::string& name) {
  if (is83(name)) return name;
  const auto stem = shortStem(name);
  int n = 0;
  for (const auto& s : siblings) {
    if (is83(s)) continue;
    if (shortStem(s) == stem) ++n;
    if (equalsNoCase(s, name)) break;
  }
  return stem.first + "~" + std::to_string(n) + (stem.second.empty() ? "" : "." + stem.second);
}

// With no names this gives the drive root, for example "C:\".
std::string joinWindows(const std::string& drive, const std::vector<std::string>& names) {
  std::string out = drive + "\\";
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? "\\" : "") + names[i];
  return out;
}

}  // namespace

// The machine's folders are created before anything is read, so every listed path exists. The
// program file gets a two-byte "MZ" body only when it is missing, so a later object on the same
// root keeps the existing file. A program path with no backslash creates nothing.
SimPlatform::SimPlatform(SimMachine machine, fs::path root) : machine_(std::move(machine)), root_(std::move(root)) {
  fs::create_directories(root_);
  createFolders(machine_.windowsDirectory);
  createFolders(machine_.systemDirectory);
  createFolders(machine_.tempPath);
  for (const auto& [csidl, path] : machine_.specialFolders) createFolders(path);
  for (const auto& path : machine_.folders) createFolders(path);
  const auto slash = machine_.programPath.rfind('\\');
  if (slash != std::string::npos) {
    createFolders(machine_.programPath.substr(0, slash));
    if (!fileExists(machine_.programPath)) writeFile(machine_.programPath, "MZ");
  }
  loadMachineState();
  const fs::path regFile = root_ / "registry.txt";
  std::ifstream in(regFile, std::ios::binary);
  std::string error;
  // An existing registry.txt wins over the presets. Without it, the presets are written out at
  // once, so the next object on this root loads them instead.
  if (in) {
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    registry_.load(text, error);
  } else {
    for (const auto& key : machine_.registryKeys) registry_.createKey(key);
    for (const auto& preset : machine_.registry) {
      registry_.createKey(preset.key);
      registry_.setValue(preset.key, preset.name, preset.value);
    }
    saveRegistry();
  }
}

// A path that does not resolve is skipped, and host errors are ignored. The whole store is cleared
// because several levels may be new, while added reports only one name.
void SimPlatform::createFolders(const std::string& path) {
  if (auto r = resolve(path)) {
    std::error_code ec;
    fs::create_directories(r->host, ec);
    names_.clear();  // a whole chain of folders may be new
  }
}

// Reports only names that were missing before the change, so rewriting an existing file adds
// nothing. A drive root has no names and is never reported. The name is stored as the caller
// spelled it.
void SimPlatform::noteCreated(const Resolved& r, bool folder) const {
  if (!r.exists() && !r.names.empty()) names_.added(r.parent(), r.names.back(), folder);
}

// Accepts only "X:" or "X:\..." with either slash; the letter maps to a lower-case folder under
// root. Components are then looked up one by one through the name store, and an existing one takes
// its stored spelling. Once a component is missing or is a file, later components are not looked
// up and keep the caller's spelling. Example: "c:/windows/../Temp./x" gives the parts Temp and x.
std::optional<SimPlatform::Resolved> SimPlatform::resolve(const std::string& windowsPath) const {
  std::string p = windowsPath;
  std::replace(p.begin(), p.end(), '/', '\\');
  if (p.size() < 2 || p[1] != ':' || !std::isalpha(static_cast<unsigned char>(p[0]))) return std::nullopt;
  if (p.size() > 2 && p[2] != '\\') return std::nullopt;  // "C:x" is relative to a drive's current folder
  Resolved r;
  r.drive = std::string(1, upperAnsi(p[0])) + ":";
  r.host = root_ / std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(p[0]))));
  std::vector<std::string> parts;
  std::istringstream in(p.size() > 3 ? p.substr(3) : std::string());
  std::string part;
  while (std::getline(in, part, '\\')) {
    // Windows ignores trailing blanks and dots of a name.
    while (!part.empty() && (part.back() == ' ' || part.back() == '.') && part != "." && part != "..") part.pop_back();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // ".." at the drive root stays at the root.
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    if (!validName(part)) return std::nullopt;
    parts.push_back(part);
  }
  // The drive exists when root holds a folder named by the lower-case letter, found through the
  // store like any other name.
  const SimNames::Entry* drive = names_.find(root_, r.host.filename().string());
  bool exists = drive && drive->folder;
  r.parentExists = exists;
  r.kind = exists ? Resolved::Kind::Folder : Resolved::Kind::Missing;
  for (const auto& name : parts) {
    const SimNames::Entry* hit = exists ? names_.find(r.host, name) : nullptr;
    // A name with '~' that is not found directly is compared with each sibling's generated short
    // name, so "PROGRA~1" resolves to "Program Files". Each comparison runs shortNameIn over the
    // whole folder.
    if (!hit && exists && name.find('~') != std::string::npos) {
      const auto siblings = names_.names(r.host);
      for (const auto& s : siblings)
        if (equalsNoCase(shortNameIn(siblings, s), name)) {
          hit = names_.find(r.host, s);
          break;
        }
    }
    const std::string found = hit ? hit->name : name;
    // Set from the state before this name, so after the loop it tells whether the folder holding
    // the last name exists.
    r.parentExists = exists;
    r.kind = !hit ? Resolved::Kind::Missing : hit->folder ? Resolved::Kind::Folder : Resolved::Kind::File;
    exists = r.isFolder();
    r.names.push_back(found);
    // Built from the found spelling in UTF-8, so the path names the real host file even on a
    // case-sensitive host.
    r.host /= CodePage::ansiToUtf8(found);
  }
  return r;
}

std::optional<fs::path> SimPlatform::hostPath(const std::string& windowsPath) const {
  auto r = resolve(windowsPath);
  if (!r) return std::nullopt;
  return r->host;
}

// The key is the upper-cased path text, not the resolved path, so versionInfo matches only a path
// written the same way apart from letter case.
void SimPlatform::setVersionInfo(const std::string& path, VersionInfo info) {
  versions_[upperAnsi(path)] = std::move(info);
}

std::string SimPlatform::specialFolder(int csidl) {
  auto it = machine_.specialFolders.find(csidl);
  return it == machine_.specialFolders.end() ? std::string() : it->second;
}

bool SimPlatform::fileExists(const std::string& path) {
  auto r = resolve(path);
  return r && r->isFile();
}

bool SimPlatform::folderExists(const std::string& path) {
  auto r = resolve(path);
  return r && r->isFolder();
}

// The checks run in order: a bad path or a drive root gives Failed, a missing parent gives
// NotFound, an existing name gives Failed, and then the fault plan may refuse with its own status.
// The host is touched only after all of them pass.
bool SimPlatform::createFolder(const std::string& path) {
  auto r = resolve(path);
  if (!r || r->names.empty()) return fail(FileStatus::Failed);
  std::error_code ec;
  if (!r->parentExists) return fail(FileStatus::NotFound);
  if (r->exists()) return fail(FileStatus::Failed);  // ERROR_ALREADY_EXISTS
  if (!writeAllowed(*r, 0)) return false;
  if (!fs::create_directory(r->host, ec)) return fail(FileStatus::Failed);
  noteCreated(*r, true);
  return true;
}

bool SimPlatform::removeFolder(const std::string& path) {
  auto r = resolve(path);
  if (!r || r->names.empty() || !r->isFolder()) return fail(FileStatus::NotFound);
  std::error_code ec;
  // Emptiness is judged from the name store, not the host.
  if (!names_.names(r->host).empty()) return fail(FileStatus::Failed);  // ERROR_DIR_NOT_EMPTY
  if (!changeAllowed(*r)) return false;
  // The folder's stored attributes are dropped and saved before removal is tried.
  if (attributes_.erase(r->host.string())) saveAttributes();
  if (!fs::remove(r->host, ec)) return fail(FileStatus::Failed);
  names_.removed(r->parent(), r->names.back());
  return true;
}

std::optional<std::string> SimPlatform::readFile(const std::string& path) {
  auto r = resolve(path);
  // The status is set only on failure; a successful read leaves the previous status in place.
  if (!r || !r->isFile()) {
    status_ = FileStatus::NotFound;
    return std::nullopt;
  }
  std::ifstream in(r->host, std::ios::binary);
  if (!in) {
    status_ = FileStatus::Failed;
    return std::nullopt;
  }
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool SimPlatform::writeFile(const std::string& path, const std::string& bytes) {
  auto r = resolve(path);
  if (!r || r->names.empty()) return fail(FileStatus::Failed);
  if (!r->parentExists) return fail(FileStatus::NotFound);
  if (r->isFolder()) return fail(FileStatus::Denied);
  std::error_code ec;
  const bool exists = r->isFile();
  // A read-only file is refused before the write is counted by the fault plan.
  if (exists && (attributesOf(r->host, false) & kAttrReadOnly)) return fail(FileStatus::Denied);
  const std::uint64_t old = exists ? fs::file_size(r->host, ec) : 0;
  // Only growth counts toward the fault plan. Rewriting a 100-byte file with 150 bytes asks for
  // 50; with 60 bytes it asks for 0, and the 40 freed bytes are returned at the shrink below.
  if (!writeAllowed(*r, bytes.size() > old ? bytes.size() - old : 0)) return false;
  std::ofstream out(r->host, std::ios::binary | std::ios::trunc);
  // The name is noted once the host file is open, which is before writing, because the file exists
  // on the host even if the write then fails.
  if (out.is_open()) noteCreated(*r, false);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) return fail(FileStatus::Failed);
  if (old > bytes.size()) machine_.freeDiskBytes += old - bytes.size();
  return true;
}

bool SimPlatform::deleteFile(const std::string& path) {
  auto r = resolve(path);
  if (!r || !r->isFile()) return fail(FileStatus::NotFound);
  if (attributesOf(r->host, false) & kAttrReadOnly) return fail(FileStatus::Denied);  // as DeleteFile
  if (!changeAllowed(*r)) return false;
  std::error_code ec;
  // The size is read before removal so it can be returned to the free space afterwards.
  const std::uint64_t size = fs::file_size(r->host, ec);
  if (!fs::remove(r->host, ec)) return fail(FileStatus::Failed);
  names_.removed(r->parent(), r->names.back());
  machine_.freeDiskBytes += size;
  if (attributes_.erase(r->host.string())) saveAttributes();
  return true;
}

std::optional<std::uint32_t> SimPlatform::fileAttributes(const std::string& path) {
  auto r = resolve(path);
  if (!r || !r->exists()) {
    status_ = FileStatus::NotFound;
    return std::nullopt;
  }
  return attributesOf(r->host, r->isFolder());
}

bool SimPlatform::setFileAttributes(const std::string& path, std::uint32_t attributes) {
  auto r = resolve(path);
  if (!r || !r->exists()) return fail(FileStatus::NotFound);
  // Only these four bits are kept; any others are dropped without error.
  attributes &= kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;
  // Windows reports a file without any attribute as NORMAL.
  if (attributes == 0 && !r->isFolder()) attributes = kAttrNormal;
  attributes_[r->host.string()] = attributes;
  saveAttributes();
  return true;
}

std::optional<std::string> SimPlatform::shortPath(const std::string& path) {
  auto r = resolve(path);
  if (!r || !r->exists()) return std::nullopt;
  std::vector<std::string> shortNames;
  // Starts at the drive's host folder and generates each component's short name among the names of
  // its parent.
  fs::path dir = root_ / std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(r->drive[0]))));
  for (const auto& name : r->names) {
    shortNames.push_back(shortNameIn(names_.names(dir), name));
    dir /= CodePage::ansiToUtf8(name);
  }
  return joinWindows(r->drive, shortNames);
}

std::optional<std::string> SimPlatform::longPath(const std::string& path) {
  auto r = resolve(path);
  if (!r || !r->exists()) return std::nullopt;
  // Gives the stored spellings, so "c:\progra~1" becomes "C:\Program Files".
  return joinWindows(r->drive, r->names);
}

std::optional<VersionInfo> SimPlatform::versionInfo(const std::string& path) {
  if (!fileExists(path)) return std::nullopt;
  // The program path is matched by text, ignoring case, before the table is consulted; in both
  // cases the file must exist.
  if (equalsNoCase(path, machine_.programPath)) return machine_.programVersion;
  auto it = versions_.find(upperAnsi(path));
  if (it == versions_.end()) return std::nullopt;
  return it->second;
}

bool SimPlatform::disableFsRedirection() {
  // The depth counts nested disables. Revert never goes below zero, and both calls fail without
  // change when the machine's redirection does not work.
  if (!machine_.redirectionWorks) return false;
  ++redirectionDisabled_;
  return true;
}

bool SimPlatform::revertFsRedirection() {
  if (!machine_.redirectionWorks) return false;
  if (redirectionDisabled_ > 0) --redirectionDisabled_;
  return true;
}

std::optional<std::string> SimPlatform::canonicalKey(const std::string& key, RegistryView view) const {
  std::string root, subkey;
  if (!splitRegistryKey(key, root, subkey)) return std::nullopt;
  // On a WOW64 machine, the default and 32-bit views send "HKEY_LOCAL_MACHINE\Software\Acme" to
  // "HKEY_LOCAL_MACHINE\Software\Wow6432Node\Acme". SOFTWARE alone, with nothing after it, or a
  // key already under Wow6432Node stays as given. The caller's spelling of SOFTWARE is kept.
  if (machine_.wow64 && view != RegistryView::Bits64 && root == "HKEY_LOCAL_MACHINE") {
    const auto slash = subkey.find('\\');
    if (slash != std::string::npos && equalsNoCase(subkey.substr(0, slash), "SOFTWARE")) {
      const std::string rest = subkey.substr(slash + 1);
      const std::string next = rest.substr(0, rest.find('\\'));
      if (!equalsNoCase(next, "Wow6432Node")) subkey = subkey.substr(0, slash) + "\\Wow6432Node\\" + rest;
    }
  }
  return subkey.empty() ? root : root + "\\" + subkey;
}

void SimPlatform::saveRegistry() {
  // The whole tree is rewritten on every change.
  std::ofstream out(root_ / "registry.txt", std::ios::binary | std::ios::trunc);
  out << registry_.save();
}

bool SimPlatform::registryCreateKey(const std::string& key, RegistryView view) {
  auto k = canonicalKey(key, view);
  // The file is saved only when the change succeeds; queries never write.
  if (!k || !registry_.createKey(*k)) return false;
  saveRegistry();
  return true;
}

bool SimPlatform::registryKeyExists(const std::string& key, RegistryView view) {
  auto k = canonicalKey(key, view);
  return k && registry_.keyExists(*k);
}

bool SimPlatform::registryDeleteKey(const std::string& key, RegistryView view) {
  auto k = canonicalKey(key, view);
  if (!k || !registry_.deleteKey(*k)) return false;
  saveRegistry();
  return true;
}

bool SimPlatform::registrySetValue(const std::string& key, const std::string& name, const RegistryValue& value,
                                   RegistryView view) {
  auto k = canonicalKey(key, view);
  if (!k || !registry_.setValue(*k, name, value)) return false;
  saveRegistry();
  return true;
}

std::optional<RegistryValue> SimPlatform::registryQueryValue(const std::string& key, const std::string& name,
                                                             RegistryView view) {
  auto k = canonicalKey(key, view);
  if (!k) return std::nullopt;
  return registry_.queryValue(*k, name);
}

bool SimPlatform::registryDeleteValue(const std::string& key, const std::string& name, RegistryView view) {
  auto k = canonicalKey(key, view);
  if (!k || !registry_.deleteValue(*k, name)) return false;
  saveRegistry();
  return true;
}

}  // namespace shelvix::setup::platform::sim
