// The language strings and the prerequisite measures on the real system. The
// network libraries are loaded from the system folder only when asked, so that
// setup.exe imports nothing but known DLLs.
#include <windows.h>

#include <shellapi.h>  // after windows.h, which it needs

#include "setup/platform/win32/win32_platform.h"

namespace shelvix::setup::platform::win32 {

namespace {

// Bits of the flags word that InternetGetConnectedState fills; kNetworkLan is the LAN bit of the
// answer from IsNetworkAlive.
constexpr DWORD kConnectionModem = 0x01;
constexpr DWORD kConnectionLan = 0x02;
constexpr DWORD kConnectionProxy = 0x04;
constexpr DWORD kConnectionOffline = 0x20;
constexpr DWORD kNetworkLan = 0x01;

// Looks up `name` in a DLL that is searched for only in the system folder. It returns null when
// the DLL cannot be loaded or lacks that export, so callers test the pointer before calling it.
template <typename F>
F systemFunction(const char* dll, const char* name) {
  HMODULE module = LoadLibraryExA(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module) return nullptr;
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

std::optional<std::string> Win32Platform::programString(int id) {
  // The resource is Unicode; LoadStringA hands it over in the ANSI code page with
  // '?' for what the page cannot show.
  std::string buf(8192, '\0');
  // n counts the characters copied, without the closing NUL. A string longer than the buffer comes
  // back cut short, and an empty or missing string is reported as absent.
  const int n = LoadStringA(GetModuleHandleA(nullptr), static_cast<UINT>(id), buf.data(), static_cast<int>(buf.size()));
  if (n <= 0) return std::nullopt;
  buf.resize(static_cast<std::size_t>(n));
  return buf;
}

std::optional<DiskSize> Win32Platform::diskSize(const std::string& root) {
  ULARGE_INTEGER total{}, free{};
  std::string r = root;
  // GetDiskFreeSpaceExA wants a folder that ends in a backslash: "D:" becomes "D:\", while "D:\"
  // and an empty root pass unchanged.
  if (!r.empty() && r.back() != '\\') r += '\\';
  // The caller's quota figure is not asked for, so `free` is all the free bytes on the volume.
  if (!GetDiskFreeSpaceExA(r.c_str(), nullptr, &total, &free)) return std::nullopt;
  return DiskSize{total.QuadPart, free.QuadPart};
}

std::optional<MemorySize> Win32Platform::physicalMemory() {
  MEMORYSTATUSEX mem{};
  // GlobalMemoryStatusEx fails unless dwLength is set first.
  mem.dwLength = sizeof(mem);
  if (!GlobalMemoryStatusEx(&mem)) return std::nullopt;
  return MemorySize{mem.ullTotalPhys, mem.ullAvailPhys};
}

int Win32Platform::colourDepth() {
  HWND desktop = GetDesktopWindow();
  HDC dc = GetDC(desktop);
  // Without a device context for the desktop the depth is reported as 0.
  if (!dc) return 0;
  // Bits per pixel times colour planes, e.g. 32 × 1 = 32.
  const int bits = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
  ReleaseDC(desktop, dc);
  return bits;
}

ConnectionState Win32Platform::connectionState() {
  ConnectionState state;
  using Connected = BOOL(WINAPI*)(LPDWORD, DWORD);
  if (auto connected = systemFunction<Connected>("wininet.dll", "InternetGetConnectedState")) {
    DWORD flags = 0;
    state.connected = connected(&flags, 0) != FALSE;
    // Offline is tested first and Proxy last, so flags with both the LAN and the proxy bits give
    // "LAN". A kind may be set even when the call reports no connection.
    if (flags & kConnectionOffline)
      state.kind = "Offline";
    else if (flags & kConnectionLan)
      state.kind = "LAN";
    else if (flags & kConnectionModem)
      state.kind = "Modem";
    else if (flags & kConnectionProxy)
      state.kind = "Proxy";
  }
  // sensapi is asked only when wininet is missing or reports no connection. A live answer there
  // replaces any kind taken from the flags, and anything without the LAN bit is read as "Modem".
  if (!state.connected) {
    using Alive = BOOL(WINAPI*)(LPDWORD);
    if (auto alive = systemFunction<Alive>("sensapi.dll", "IsNetworkAlive")) {
      DWORD kind = 0;
      if (alive(&kind)) {
        state.connected = true;
        state.kind = (kind & kNetworkLan) ? "LAN" : "Modem";
      }
    }
  }
  return state;
}

std::optional<std::string> Win32Platform::findExecutable(const std::string& document) {
  char found[MAX_PATH + 1] = {};
  const auto result = reinterpret_cast<INT_PTR>(FindExecutableA(document.c_str(), nullptr, found));
  // FindExecutableA returns a value above 32 on success; 32 and below are error codes.
  if (result <= 32) return std::nullopt;
  std::string program(found);  // the answer ends at its first NUL
  while (!program.empty() && program.back() == ' ') program.pop_back();
  while (!program.empty() && program.front() == ' ') program.erase(0, 1);
  // Spaces are trimmed at both ends, so " C:\App\app.exe " gives "C:\App\app.exe", and an answer
  // made only of blanks counts as none.
  if (program.empty()) return std::nullopt;
  return program;
}

char Win32Platform::decimalSeparator() {
  char sep[8] = {};
  // Falls back to '.' when the locale query fails or yields nothing; only the first character of a
  // longer separator is returned.
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, sep, sizeof sep) <= 0 || !sep[0]) return '.';
  return sep[0];
}

}  // namespace shelvix::setup::platform::win32
