// Closing running programs politely: WM_CLOSE to their windows, then a wait on the
// process handle that keeps this program's own windows answering.
#include <windows.h>

#include "setup/platform/win32/win32_platform.h"

namespace shelvix::setup::platform::win32 {

namespace {

struct CloseRequest {
  DWORD process = 0;
  int posted = 0;
};

BOOL CALLBACK postClose(HWND window, LPARAM param) {
  auto& request = *reinterpret_cast<CloseRequest*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // Owned windows (dialogs, tool windows) close with their owner.
  if (owner == request.process && IsWindowVisible(window) && !GetWindow(window, GW_OWNER) &&
      PostMessageA(window, WM_CLOSE, 0, 0))
    ++request.posted;
  return TRUE;
}

void pumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Waits for `object` (or only for time to pass, without one) while answering this
// thread's messages. True when the object was signalled.
bool waitPumping(HANDLE object, int milliseconds) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(milliseconds < 0 ? 0 : milliseconds);
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
    const DWORD count = object ? 1 : 0;
    const DWORD r = MsgWaitForMultipleObjects(count, object ? &object : nullptr, FALSE, left, QS_ALLINPUT);
    if (object && r == WAIT_OBJECT_0) return true;
    if (r == WAIT_OBJECT_0 + count) {
      pumpMessages();
      if (left == 0) return false;
      continue;
    }
    return false;  // timed out or failed
  }
}

}  // namespace

bool Win32Platform::askProcessToClose(std::uint32_t id) {
  CloseRequest request{static_cast<DWORD>(id), 0};
  EnumWindows(postClose, reinterpret_cast<LPARAM>(&request));
  return request.posted > 0;
}

bool Win32Platform::waitForProcessEnd(std::uint32_t id, int milliseconds) {
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
  if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process any more
  const bool ended = waitPumping(process, milliseconds);
  CloseHandle(process);
  return ended;
}

void Win32Platform::pause(int milliseconds) {
  waitPumping(nullptr, milliseconds);
}

}  // namespace shelvix::setup::platform::win32
