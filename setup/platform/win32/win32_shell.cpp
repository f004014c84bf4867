// Programs started with their arguments apart, the shell's association notice and
// manifest resources.
#include <shlobj.h>
#include <windows.h>

#include "setup/platform/win32/win32_platform.h"

namespace shelvix::setup::platform::win32 {

ProgramStart Win32Platform::startProgram(const std::string& program, const std::string& arguments,
                                         const std::string& folder, bool wait) {
  ProgramStart r;
  STARTUPINFOA si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION pi{};
  // The program is named apart, so a blank in its path cannot start another
  // program; the command line the program reads starts with its quoted path.
  std::string line = "\"" + program + "\"" + (arguments.empty() ? "" : " " + arguments);
  std::string workIn = folder;
  if (workIn.empty()) {
    const auto slash = program.rfind('\\');
    if (slash != std::string::npos) workIn = program.substr(0, slash == 2 ? 3 : slash);
  }
  if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      workIn.empty() ? nullptr : workIn.c_str(), &si, &pi))
    return r;
  CloseHandle(pi.hThread);
  r.outcome = ProgramStart::Outcome::Started;
  if (wait) {
    r.outcome = ProgramStart::Outcome::WaitFailed;
    for (;;) {
      const DWORD w = MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, INFINITE, QS_ALLINPUT);
      if (w == WAIT_OBJECT_0) {
        DWORD code = 0;
        if (GetExitCodeProcess(pi.hProcess, &code)) {
          r.outcome = ProgramStart::Outcome::Ended;
          r.exitCode = code;
        }
        break;
      }
      if (w != WAIT_OBJECT_0 + 1) break;
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
  }
  CloseHandle(pi.hProcess);
  return r;
}

void Win32Platform::notifyAssociationsChanged() {
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

std::optional<std::string> Win32Platform::manifestResource(const std::string& program) {
  // Loaded as resources only: no code of the program runs, nothing is relocated.
  HMODULE module = LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) module = LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return std::nullopt;
  std::optional<std::string> text;
  if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {  // RT_MANIFEST
    const DWORD size = SizeofResource(module, found);
    if (HGLOBAL loaded = LoadResource(module, found))
      if (const void* bytes = LockResource(loaded)) text = std::string(static_cast<const char*>(bytes), size);
  }
  FreeLibrary(module);
  return text;
}

}  // namespace shelvix::setup::platform::win32
