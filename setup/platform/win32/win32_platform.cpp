// The Win32 implementation of the installer's platform interface.
#include "setup/platform/win32/win32_platform.h"

#include <windows.h>
// The headers below need <windows.h> first.
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <srrestoreptapi.h>
#include <tlhelp32.h>

#include <array>
#include <cstring>

#include "setup/platform/ansi_text.h"

namespace shelvix::setup::platform::win32 {

namespace {

constexpr const char* kSessionManager = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";

// Closes a handle when it goes out of scope.
class Handle {
 public:
  explicit Handle(HANDLE h = nullptr) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  ~Handle() {
    if (h_) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  HANDLE h_;
};

class Key {
 public:
  Key() = default;
  ~Key() {
    if (k_) RegCloseKey(k_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  HKEY* out() { return &k_; }
  HKEY get() const { return k_; }

 private:
  HKEY k_ = nullptr;
};

// A string filled by an API that takes a buffer and its size and returns the length
// it wrote (or the size it needs, when the buffer is too small).
template <typename Call>
std::string fromSizedCall(Call call) {
  std::string buf(MAX_PATH, '\0');
  for (int attempt = 0; attempt < 4; ++attempt) {
    const DWORD n = call(buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) {
      buf.resize(n);
      return buf;
    }
    buf.assign(n + 1, '\0');
  }
  return {};
}

HKEY rootHandle(const std::string& root) {
  if (root == "HKEY_LOCAL_MACHINE") return HKEY_LOCAL_MACHINE;
  if (root == "HKEY_CURRENT_USER") return HKEY_CURRENT_USER;
  if (root == "HKEY_CLASSES_ROOT") return HKEY_CLASSES_ROOT;
  if (root == "HKEY_USERS") return HKEY_USERS;
  if (root == "HKEY_CURRENT_CONFIG") return HKEY_CURRENT_CONFIG;
  return nullptr;
}

REGSAM viewFlag(RegistryView view) {
  switch (view) {
    case RegistryView::Bits32: return KEY_WOW64_32KEY;
    case RegistryView::Bits64: return KEY_WOW64_64KEY;
    case RegistryView::Default: break;
  }
  return 0;
}

bool openKey(const std::string& key, RegistryView view, REGSAM access, Key& out) {
  std::string root, subkey;
  if (!splitRegistryKey(key, root, subkey)) return false;
  return RegOpenKeyExA(rootHandle(root), subkey.c_str(), 0, access | viewFlag(view), out.out()) == ERROR_SUCCESS;
}

// COM for the shell's link object, on the calling thread, for one call.
class ComScope {
 public:
  ComScope() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComScope() {
    if (ok_) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool ok_;  // S_FALSE (already initialised) also needs the matching uninitialise
};

template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (p_) p_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  T** out() { return &p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

std::wstring widen(const std::string& s) {
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

// srclient.dll is loaded on demand from the system folder only: it is absent on
// editions without System Restore (and a stub under Wine).
template <typename Function>
Function systemRestoreProc(const char* name) {
  static HMODULE module = LoadLibraryExA("srclient.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  FARPROC proc = module ? GetProcAddress(module, name) : nullptr;
  // Through a plain function pointer type: GetProcAddress's own type says nothing.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}

// version.dll is not one of the system's known DLLs, so importing it would let
// Windows load a version.dll lying beside setup.exe before our first line runs.
// It is loaded from the system folder on first use instead.
template <typename Function>
Function versionProc(const char* name) {
  static HMODULE module = LoadLibraryExA("version.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  FARPROC proc = module ? GetProcAddress(module, name) : nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}

}  // namespace

Win32Platform::Win32Platform() = default;

Win32Platform::~Win32Platform() {
  for (auto& [name, handle] : mutexes_) {
    ReleaseMutex(handle);
    CloseHandle(handle);
  }
  while (!redirectionStack_.empty()) revertFsRedirection();
  if (winmm_) {
    stopSound();
    FreeLibrary(static_cast<HMODULE>(winmm_));
  }
}

// --- The machine ---------------------------------------------------------------

WindowsVersion Win32Platform::windowsVersion() {
  OSVERSIONINFOEXA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  WindowsVersion v;
  if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info))) return v;
  v.major = static_cast<int>(info.dwMajorVersion);
  v.minor = static_cast<int>(info.dwMinorVersion);
  v.build = static_cast<int>(info.dwBuildNumber & 0xFFFF);
  v.platformId = static_cast<int>(info.dwPlatformId);
  v.servicePack = info.szCSDVersion;
  v.servicePackMajor = info.wServicePackMajor;
  v.servicePackMinor = info.wServicePackMinor;
  v.suiteMask = info.wSuiteMask;
  v.productType = info.wProductType;
  return v;
}

bool Win32Platform::isWow64() {
  BOOL wow64 = FALSE;
  return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

bool Win32Platform::isAdministrator() {
  // CheckTokenMembership looks at the effective token: an Administrators group
  // present only for denial (a filtered token) does not count.
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID admins = nullptr;
  if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                &admins))
    return false;
  BOOL member = FALSE;
  const bool ok = CheckTokenMembership(nullptr, admins, &member);
  FreeSid(admins);
  return ok && member;
}

int Win32Platform::userLanguageId() {
  return GetUserDefaultLangID();
}

int Win32Platform::ansiCodePage() {
  return static_cast<int>(GetACP());
}

// --- Folders -------------------------------------------------------------------

std::string Win32Platform::programPath() {
  std::string buf(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) return buf.substr(0, n);
    buf.resize(buf.size() * 2);
  }
}

std::string Win32Platform::tempPath() {
  return fromSizedCall([](char* b, DWORD n) { return GetTempPathA(n, b); });
}

std::string Win32Platform::windowsDirectory() {
  return fromSizedCall([](char* b, DWORD n) { return GetWindowsDirectoryA(b, n); });
}

std::string Win32Platform::systemDirectory() {
  return fromSizedCall([](char* b, DWORD n) { return GetSystemDirectoryA(b, n); });
}

std::string Win32Platform::specialFolder(int csidl) {
  // The shell's item list, then its path, as the folder numbers are defined: an
  // unknown number or a folder without a file-system path gives nothing.
  LPITEMIDLIST list = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &list)) || !list) return {};
  char path[MAX_PATH] = {};
  const bool ok = SHGetPathFromIDListA(list, path);
  CoTaskMemFree(list);
  return ok ? std::string(path) : std::string();
}

// --- Files ---------------------------------------------------------------------

bool Win32Platform::fileExists(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32Platform::folderExists(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32Platform::createFolder(const std::string& path) {
  return noted(CreateDirectoryA(path.c_str(), nullptr));
}

bool Win32Platform::removeFolder(const std::string& path) {
  return noted(RemoveDirectoryA(path.c_str()));
}

std::optional<std::string> Win32Platform::readFile(const std::string& path) {
  Handle f(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f) {
    noted(false);
    return std::nullopt;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(f.get(), &size) || size.QuadPart > 0x7FFFFFFF) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    if (!ReadFile(f.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr))
      return std::nullopt;
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

bool Win32Platform::writeFile(const std::string& path, const std::string& bytes) {
  // Replacing a hidden or system file needs those attributes asked for again
  // (CREATE_ALWAYS refuses them otherwise); a read-only file stays refused.
  const DWORD existing = GetFileAttributesA(path.c_str());
  // Windows refuses to open a read-only file for writing; Wine started by root
  // would not, so the rule is kept here for both.
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return noted(false);
  }
  const DWORD keep = existing == INVALID_FILE_ATTRIBUTES || (existing & FILE_ATTRIBUTE_DIRECTORY)
                         ? 0
                         : existing & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  Handle f(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, keep ? keep : FILE_ATTRIBUTE_NORMAL,
                       nullptr));
  if (!f) return noted(false);
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD wrote = 0;
    if (!WriteFile(f.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &wrote, nullptr) ||
        wrote == 0)
      return noted(false);
    done += wrote;
  }
  return true;
}

bool Win32Platform::deleteFile(const std::string& path) {
  // As for writes: a read-only file is refused even where Wine runs as root.
  const DWORD existing = GetFileAttributesA(path.c_str());
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return noted(false);
  }
  return noted(DeleteFileA(path.c_str()));
}

std::optional<std::uint32_t> Win32Platform::fileAttributes(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) {
    noted(false);
    return std::nullopt;
  }
  return a;
}

bool Win32Platform::setFileAttributes(const std::string& path, std::uint32_t attributes) {
  return noted(SetFileAttributesA(path.c_str(), attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes));
}

std::optional<std::string> Win32Platform::shortPath(const std::string& path) {
  const std::string s = fromSizedCall([&](char* b, DWORD n) { return GetShortPathNameA(path.c_str(), b, n); });
  if (s.empty()) return std::nullopt;
  return s;
}

std::optional<std::string> Win32Platform::longPath(const std::string& path) {
  const std::string s = fromSizedCall([&](char* b, DWORD n) { return GetLongPathNameA(path.c_str(), b, n); });
  if (s.empty()) return std::nullopt;
  return s;
}

std::optional<VersionInfo> Win32Platform::versionInfo(const std::string& path) {
  using InfoSize = DWORD(WINAPI*)(LPCSTR, LPDWORD);
  using Info = BOOL(WINAPI*)(LPCSTR, DWORD, DWORD, LPVOID);
  using Query = BOOL(WINAPI*)(LPCVOID, LPCSTR, LPVOID*, PUINT);
  static const auto GetFileVersionInfoSizeA = versionProc<InfoSize>("GetFileVersionInfoSizeA");
  static const auto GetFileVersionInfoA = versionProc<Info>("GetFileVersionInfoA");
  static const auto VerQueryValueA = versionProc<Query>("VerQueryValueA");
  if (!GetFileVersionInfoSizeA || !GetFileVersionInfoA || !VerQueryValueA) return std::nullopt;
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::string block(size, '\0');
  if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data())) return std::nullopt;

  VersionInfo info;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT len = 0;
  if (VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &len) && fixed &&
      len >= sizeof(VS_FIXEDFILEINFO)) {
    const DWORD parts[4] = {fixed->dwFileVersionMS, fixed->dwFileVersionLS, fixed->dwProductVersionMS,
                            fixed->dwProductVersionLS};
    for (int i = 0; i < 2; ++i) {
      info.fileVersion[2 * i] = HIWORD(parts[i]);
      info.fileVersion[2 * i + 1] = LOWORD(parts[i]);
      info.productVersion[2 * i] = HIWORD(parts[2 + i]);
      info.productVersion[2 * i + 1] = LOWORD(parts[2 + i]);
    }
  }

  // The string table of the first translation the file lists, else the two tables
  // that resource compilers write most (US English in Unicode or in Windows-1252).
  std::vector<std::string> tables;
  struct Translation {
    WORD language;
    WORD codePage;
  };
  Translation* tr = nullptr;
  if (VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&tr), &len) && tr &&
      len >= sizeof(Translation)) {
    char name[16];
    wsprintfA(name, "%04x%04x", tr->language, tr->codePage);
    tables.push_back(name);
  }
  tables.push_back("040904b0");
  tables.push_back("040904e4");
  static const std::array<const char*, 12> kNames{
      "Comments",        "CompanyName",      "FileDescription", "FileVersion", "InternalName",   "LegalCopyright",
      "LegalTrademarks", "OriginalFilename", "PrivateBuild",    "ProductName", "ProductVersion", "SpecialBuild"};
  for (const auto& table : tables) {
    for (const char* name : kNames) {
      const std::string query = "\\StringFileInfo\\" + table + "\\" + name;
      char* text = nullptr;
      if (VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &len) && text && len > 0)
        info.strings.emplace(name, std::string(text, strnlen(text, len)));
    }
    if (!info.strings.empty()) break;
  }
  return info;
}

bool Win32Platform::disableFsRedirection() {
  // Off WOW64 there is nothing to switch off: the call would fail with
  // ERROR_INVALID_FUNCTION, which is not a failure of redirection.
  if (!isWow64()) {
    redirectionStack_.push_back(nullptr);
    return true;
  }
  void* old = nullptr;
  if (!Wow64DisableWow64FsRedirection(&old)) return false;
  redirectionStack_.push_back(old);
  return true;
}

bool Win32Platform::revertFsRedirection() {
  if (redirectionStack_.empty()) return true;  // nothing was switched off
  void* old = redirectionStack_.back();
  redirectionStack_.pop_back();
  if (!isWow64()) return true;
  return Wow64RevertWow64FsRedirection(old);
}

// --- Registry ------------------------------------------------------------------

bool Win32Platform::registryCreateKey(const std::string& key, RegistryView view) {
  std::string root, subkey;
  if (!splitRegistryKey(key, root, subkey) || subkey.empty()) return false;
  Key k;
  return RegCreateKeyExA(rootHandle(root), subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                         KEY_CREATE_SUB_KEY | KEY_QUERY_VALUE | KEY_SET_VALUE | viewFlag(view), nullptr, k.out(),
                         nullptr) == ERROR_SUCCESS;
}

bool Win32Platform::registryKeyExists(const std::string& key, RegistryView view) {
  Key k;
  return openKey(key, view, KEY_READ, k);
}

bool Win32Platform::registryDeleteKey(const std::string& key, RegistryView view) {
  std::string root, subkey;
  if (!splitRegistryKey(key, root, subkey) || subkey.empty()) return false;
  // RegDeleteKeyEx refuses a key with subkeys, as the interface promises; a key
  // with subkeys must not disappear by accident.
  return RegDeleteKeyExA(rootHandle(root), subkey.c_str(), viewFlag(view), 0) == ERROR_SUCCESS;
}

bool Win32Platform::registrySetValue(const std::string& key, const std::string& name, const RegistryValue& value,
                                     RegistryView view) {
  Key k;
  if (!openKey(key, view, KEY_SET_VALUE, k)) return false;
  std::string data;
  switch (value.type) {
    case RegistryType::String:
    case RegistryType::ExpandString: data = value.text + '\0'; break;
    case RegistryType::MultiString: data = value.text + '\0'; break;
    case RegistryType::Dword: data.assign(reinterpret_cast<const char*>(&value.number), 4); break;
    case RegistryType::Binary: data.assign(value.bytes.begin(), value.bytes.end()); break;
  }
  return RegSetValueExA(k.get(), name.c_str(), 0, static_cast<DWORD>(value.type),
                        reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

std::optional<RegistryValue> Win32Platform::registryQueryValue(const std::string& key, const std::string& name,
                                                               RegistryView view) {
  Key k;
  if (!openKey(key, view, KEY_QUERY_VALUE, k)) return std::nullopt;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(k.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  std::string data(size, '\0');
  LONG rc = ERROR_MORE_DATA;
  for (int attempt = 0; attempt < 3 && rc == ERROR_MORE_DATA; ++attempt) {
    size = static_cast<DWORD>(data.size());
    rc = RegQueryValueExA(k.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    if (rc == ERROR_MORE_DATA) data.resize(size);
  }
  if (rc != ERROR_SUCCESS) return std::nullopt;
  data.resize(size);
  RegistryValue v;
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      v.type = type == REG_SZ ? RegistryType::String : RegistryType::ExpandString;
      v.text = data.substr(0, data.find('\0'));
      return v;
    case REG_MULTI_SZ:
      v.type = RegistryType::MultiString;
      // Drop the list's closing NUL only (a missing one is no error): strings may
      // be empty, as the delete entries of the pending renames are.
      if (data.size() >= 2 && data[data.size() - 1] == '\0' && data[data.size() - 2] == '\0') data.pop_back();
      if (data == std::string(1, '\0')) data.clear();
      v.text = data;
      return v;
    case REG_DWORD:
      if (data.size() < 4) return std::nullopt;
      v.type = RegistryType::Dword;
      std::memcpy(&v.number, data.data(), 4);
      return v;
    default:
      v.type = RegistryType::Binary;
      v.bytes.assign(data.begin(), data.end());
      return v;
  }
}

bool Win32Platform::registryDeleteValue(const std::string& key, const std::string& name, RegistryView view) {
  Key k;
  if (!openKey(key, view, KEY_SET_VALUE, k)) return false;
  return RegDeleteValueA(k.get(), name.c_str()) == ERROR_SUCCESS;
}

// --- Shell ---------------------------------------------------------------------

bool Win32Platform::createShellLink(const std::string& linkPath, const ShellLink& link) {
  ComScope com;
  // A refused call says why through lastFileStatus, as a file write does: a
  // Win32 reason inside the result (a folder denied or missing, a full disk)
  // keeps its meaning, anything else from the shell is a general failure.
  const auto refused = [this](HRESULT hr) {
    SetLastError(HRESULT_FACILITY(hr) == FACILITY_WIN32 ? HRESULT_CODE(hr) : ERROR_GEN_FAILURE);
    return noted(false);
  };
  ComPtr<IShellLinkA> shell;
  HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(shell.out()));
  if (FAILED(hr)) return refused(hr);
  // Each setting must hold: a link saved without one of them points or looks wrong.
  if (FAILED(hr = shell->SetPath(link.target.c_str()))) return refused(hr);
  if (!link.arguments.empty() && FAILED(hr = shell->SetArguments(link.arguments.c_str()))) return refused(hr);
  if (FAILED(hr = shell->SetWorkingDirectory(link.workingFolder.c_str()))) return refused(hr);
  if (FAILED(hr = shell->SetDescription(link.description.c_str()))) return refused(hr);
  if (!link.iconFile.empty() && FAILED(hr = shell->SetIconLocation(link.iconFile.c_str(), link.iconIndex)))
    return refused(hr);
  if (FAILED(hr = shell->SetShowCmd(link.showCommand))) return refused(hr);
  ComPtr<IPersistFile> file;
  if (FAILED(hr = shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.out())))) return refused(hr);
  if (FAILED(hr = file->Save(widen(linkPath).c_str(), TRUE))) return refused(hr);
  return true;
}

std::optional<ShellLink> Win32Platform::readShellLink(const std::string& linkPath) {
  if (!fileExists(linkPath)) return std::nullopt;
  ComScope com;
  ComPtr<IShellLinkA> shell;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(shell.out()))))
    return std::nullopt;
  ComPtr<IPersistFile> file;
  if (FAILED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.out()))) ||
      FAILED(file->Load(widen(linkPath).c_str(), STGM_READ)))
    return std::nullopt;
  ShellLink link;
  char buf[INFOTIPSIZE] = {};
  // SLGP_RAWPATH keeps the target as stored, without resolving it.
  if (SUCCEEDED(shell->GetPath(buf, MAX_PATH, nullptr, SLGP_RAWPATH))) link.target = buf;
  buf[0] = '\0';
  if (SUCCEEDED(shell->GetArguments(buf, INFOTIPSIZE))) link.arguments = buf;
  buf[0] = '\0';
  if (SUCCEEDED(shell->GetWorkingDirectory(buf, MAX_PATH))) link.workingFolder = buf;
  buf[0] = '\0';
  if (SUCCEEDED(shell->GetDescription(buf, INFOTIPSIZE))) link.description = buf;
  buf[0] = '\0';
  int icon = 0;
  if (SUCCEEDED(shell->GetIconLocation(buf, MAX_PATH, &icon))) {
    link.iconFile = buf;
    link.iconIndex = icon;
  }
  int show = SW_SHOWNORMAL;
  if (SUCCEEDED(shell->GetShowCmd(&show))) link.showCommand = show;
  // Wine's link object does not load the show command; the file's header holds it
  // at byte 60 (the documented ShellLinkHeader), so read it from there.
  const auto bytes = readFile(linkPath);
  if (bytes && bytes->size() >= 64 && static_cast<unsigned char>((*bytes)[0]) == 0x4C) {
    std::uint32_t header = 0;
    std::memcpy(&header, bytes->data() + 60, 4);
    link.showCommand = static_cast<int>(header);
  }
  return link;
}

bool Win32Platform::shellExecute(const std::string& verb, const std::string& file, const std::string& parameters,
                                 const std::string& folder) {
  const auto result = reinterpret_cast<INT_PTR>(ShellExecuteA(
      nullptr, verb.empty() ? nullptr : verb.c_str(), file.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
      folder.empty() ? nullptr : folder.c_str(), SW_SHOWNORMAL));
  return result > 32;
}

// --- Processes -----------------------------------------------------------------

std::optional<std::uint32_t> Win32Platform::runProgram(const std::string& commandLine, bool wait) {
  STARTUPINFOA si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION pi{};
  // The program is named apart: an unquoted path with blanks must start that
  // program, never "C:\Program.exe". It is the quoted path, or else the shortest
  // run of blank-separated words naming an existing file (".exe" added to a name
  // without an extension).
  const auto existing = [&](const std::string& name) -> std::optional<std::string> {
    const auto slash = name.rfind('\\');
    const bool hasExtension = name.find('.', slash == std::string::npos ? 0 : slash) != std::string::npos;
    const std::string full = hasExtension ? name : name + ".exe";
    if (!full.empty() && fileExists(full)) return full;
    return std::nullopt;
  };
  std::optional<std::string> program;
  if (!commandLine.empty() && commandLine[0] == '"') {
    const auto close = commandLine.find('"', 1);
    program = existing(commandLine.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  } else {
    for (std::size_t blank = commandLine.find(' ');; blank = commandLine.find(' ', blank + 1)) {
      if ((program = existing(commandLine.substr(0, blank))) || blank == std::string::npos) break;
    }
  }
  if (!program) return std::nullopt;
  std::string mutableLine = commandLine;  // CreateProcess may write into it
  if (!CreateProcessA(program->c_str(), mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return std::nullopt;
  Handle process(pi.hProcess);
  Handle thread(pi.hThread);
  if (!wait) return 0u;
  // Wait on the process handle itself, letting this thread's windows answer while
  // the program runs (no polling of the exit code).
  for (;;) {
    const DWORD r = MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, INFINITE, QS_ALLINPUT);
    if (r == WAIT_OBJECT_0) break;
    if (r != WAIT_OBJECT_0 + 1) return std::nullopt;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  DWORD code = 0;
  if (!GetExitCodeProcess(pi.hProcess, &code)) return std::nullopt;
  return code;
}

std::vector<ProcessEntry> Win32Platform::runningProcesses() {
  std::vector<ProcessEntry> out;
  Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return out;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  for (bool more = Process32First(snapshot.get(), &entry); more; more = Process32Next(snapshot.get(), &entry)) {
    Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
    if (!process) continue;
    char path[MAX_PATH * 2] = {};
    DWORD size = sizeof(path);
    if (QueryFullProcessImageNameA(process.get(), 0, path, &size))
      out.push_back({static_cast<std::uint32_t>(entry.th32ProcessID), std::string(path, size)});
  }
  return out;
}

bool Win32Platform::terminateProcess(std::uint32_t id) {
  Handle process(OpenProcess(PROCESS_TERMINATE, FALSE, id));
  return process && TerminateProcess(process.get(), 0);
}

bool Win32Platform::enablePrivilege(const std::string& name) {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &raw)) return false;
  Handle token(raw);
  TOKEN_PRIVILEGES tp{};
  tp.PrivilegeCount = 1;
  tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (!LookupPrivilegeValueA(nullptr, name.c_str(), &tp.Privileges[0].Luid)) return false;
  // AdjustTokenPrivileges succeeds even when it assigned nothing; the last error
  // tells (ERROR_NOT_ALL_ASSIGNED).
  if (!AdjustTokenPrivileges(token.get(), FALSE, &tp, 0, nullptr, nullptr)) return false;
  return GetLastError() != ERROR_NOT_ALL_ASSIGNED;
}

// --- Named mutexes -------------------------------------------------------------

MutexHold Win32Platform::holdMutex(const std::string& name) {
  const std::string key = upperAnsi(name);
  if (mutexes_.count(key)) return MutexHold::Created;
  // CreateMutex on a name another process made succeeds too: it returns a handle
  // that does not own the mutex and says so only through the last error.
  SetLastError(ERROR_SUCCESS);
  HANDLE h = CreateMutexA(nullptr, TRUE, name.c_str());
  MutexHold result = GetLastError() == ERROR_ALREADY_EXISTS ? MutexHold::Existed : MutexHold::Created;
  if (!h) {
    // Made by a process whose security refuses this one full access.
    h = OpenMutexA(MUTEX_MODIFY_STATE | SYNCHRONIZE, FALSE, name.c_str());
    result = MutexHold::Existed;
  }
  if (!h) return MutexHold::Failed;
  mutexes_[key] = h;
  return result;
}

void Win32Platform::releaseMutex(const std::string& name) {
  auto it = mutexes_.find(upperAnsi(name));
  if (it == mutexes_.end()) return;
  ReleaseMutex(it->second);  // fails harmlessly when another process owned it
  CloseHandle(it->second);
  mutexes_.erase(it);
}

// --- Measures ------------------------------------------------------------------

SystemMeasures Win32Platform::systemMeasures() {
  SystemMeasures m;
  m.screenWidth = GetSystemMetrics(SM_CXSCREEN);
  m.screenHeight = GetSystemMetrics(SM_CYSCREEN);
  MEMORYSTATUSEX mem{};
  mem.dwLength = sizeof(mem);
  if (GlobalMemoryStatusEx(&mem)) m.physicalMemory = mem.ullTotalPhys;
  return m;
}

std::optional<std::uint64_t> Win32Platform::freeDiskSpace(const std::string& folder) {
  ULARGE_INTEGER free{};
  std::string f = folder;
  if (!f.empty() && f.back() != '\\') f += '\\';
  if (!GetDiskFreeSpaceExA(f.c_str(), nullptr, nullptr, &free)) return std::nullopt;
  return free.QuadPart;
}

// --- Restart and restore points ------------------------------------------------

bool Win32Platform::replaceAtRestart(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.empty() ? nullptr : to.c_str(),
                     MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING);
}

std::vector<PendingRename> Win32Platform::pendingRenames() {
  const auto v = registryQueryValue(std::string("HKEY_LOCAL_MACHINE\\") + kSessionManager,
                                    "PendingFileRenameOperations", RegistryView::Default);
  if (!v || v->type != RegistryType::MultiString) return {};
  return parsePendingRenames(v->text);
}

std::optional<std::int64_t> Win32Platform::beginRestorePoint(const std::string& description) {
  using SetRestorePoint = BOOL(WINAPI*)(PRESTOREPOINTINFOA, PSTATEMGRSTATUS);
  auto set = systemRestoreProc<SetRestorePoint>("SRSetRestorePointA");
  if (!set) return std::nullopt;
  RESTOREPOINTINFOA info{};
  info.dwEventType = BEGIN_SYSTEM_CHANGE;
  info.dwRestorePtType = APPLICATION_INSTALL;
  info.llSequenceNumber = 0;
  std::strncpy(info.szDescription, description.c_str(), sizeof(info.szDescription) - 1);
  STATEMGRSTATUS status{};
  if (!set(&info, &status) || status.nStatus != ERROR_SUCCESS) return std::nullopt;
  return status.llSequenceNumber;
}

bool Win32Platform::endRestorePoint(std::int64_t sequence) {
  using SetRestorePoint = BOOL(WINAPI*)(PRESTOREPOINTINFOA, PSTATEMGRSTATUS);
  auto set = systemRestoreProc<SetRestorePoint>("SRSetRestorePointA");
  if (!set) return false;
  RESTOREPOINTINFOA info{};
  info.dwEventType = END_SYSTEM_CHANGE;
  info.dwRestorePtType = APPLICATION_INSTALL;
  info.llSequenceNumber = sequence;
  STATEMGRSTATUS status{};
  return set(&info, &status) && status.nStatus == ERROR_SUCCESS;
}

bool Win32Platform::removeRestorePoint(std::int64_t sequence) {
  using RemoveRestorePoint = DWORD(WINAPI*)(DWORD);
  auto remove = systemRestoreProc<RemoveRestorePoint>("SRRemoveRestorePoint");
  return remove && remove(static_cast<DWORD>(sequence)) == ERROR_SUCCESS;
}

bool Win32Platform::restartWindows() {
  if (windowsVersion().platformId == VER_PLATFORM_WIN32_NT && !enablePrivilege("SeShutdownPrivilege")) return false;
  return ExitWindowsEx(EWX_REBOOT,
                       SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_MINOR_INSTALLATION | SHTDN_REASON_FLAG_PLANNED);
}

}  // namespace shelvix::setup::platform::win32
