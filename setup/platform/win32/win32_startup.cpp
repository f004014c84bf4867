// The process environment and the welcome sound on Windows. winmm.dll is no known
// DLL: it is loaded by its full path in the system folder, never searched for, so
// a winmm.dll planted beside the setup is never run.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "setup/platform/win32/win32_platform.h"

namespace shelvix::setup::platform::win32 {

namespace {

template <typename F>
F entry(void* module, const char* name) {
  if (!module) return nullptr;
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(module), name)));
}

using PlaySoundFn = BOOL(WINAPI*)(LPCSTR, HMODULE, DWORD);
using MciSendStringFn = DWORD(WINAPI*)(LPCSTR, LPSTR, UINT, HWND);

constexpr DWORD kSndAsync = 0x0001;
constexpr DWORD kSndNoDefault = 0x0002;
constexpr DWORD kSndLoop = 0x0008;
constexpr DWORD kSndFilename = 0x00020000;

}  // namespace

void* Win32Platform::winmm() {
  if (winmm_) return winmm_;
  char system[MAX_PATH];
  const UINT n = GetSystemDirectoryA(system, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  const std::string path = std::string(system) + "\\winmm.dll";
  winmm_ = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  return winmm_;
}

std::string Win32Platform::environmentVariable(const std::string& name) {
  char buffer[1024];
  const DWORD n = GetEnvironmentVariableA(name.c_str(), buffer, sizeof(buffer));
  if (n == 0 || n >= sizeof(buffer)) return {};
  return std::string(buffer, n);
}

bool Win32Platform::playWave(const std::string& path, bool loop) {
  const auto play = entry<PlaySoundFn>(winmm(), "PlaySoundA");
  if (!play) return false;
  return play(path.c_str(), nullptr, kSndFilename | kSndAsync | kSndNoDefault | (loop ? kSndLoop : 0)) != FALSE;
}

bool Win32Platform::mediaCommand(const std::string& command) {
  const auto send = entry<MciSendStringFn>(winmm(), "mciSendStringA");
  if (!send) return false;
  const bool ok = send(command.c_str(), nullptr, 0, nullptr) == 0;
  if (ok) mciPlaying_ = true;
  return ok;
}

void Win32Platform::stopSound() {
  if (!winmm_) return;  // nothing was ever played
  if (const auto play = entry<PlaySoundFn>(winmm_, "PlaySoundA")) play(nullptr, nullptr, 0);
  if (mciPlaying_) {
    if (const auto send = entry<MciSendStringFn>(winmm_, "mciSendStringA")) send("close all", nullptr, 0, nullptr);
    mciPlaying_ = false;
  }
}

}  // namespace shelvix::setup::platform::win32
