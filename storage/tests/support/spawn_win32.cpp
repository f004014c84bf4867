/*
 * Works like the POSIX version on Windows: it takes the folder from GetModuleFileNameA, appends
 * ".exe" to each program name and builds one command line with every word in double quotes. All
 * processes are created first and then waited for one by one without a time limit. Each failed
 * CreateProcessA and each non-zero exit code adds one to the returned count.
 */
#include <windows.h>

#include "storage/tests/support/spawn.h"

namespace shelvix::storage::testing {

int runConcurrently(const std::vector<std::vector<std::string>>& commands) {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string dir(self);
  dir = dir.substr(0, dir.find_last_of("\\/") + 1);
  std::vector<HANDLE> procs;
  int failed = 0;
  for (const auto& cmd : commands) {
    std::string program = dir + cmd[0] + ".exe";
    std::string line = "\"" + program + "\"";
    for (std::size_t i = 1; i < cmd.size(); ++i) line += " \"" + cmd[i] + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessA may write into the command-line buffer, so it gets the mutable data of
    // `line`.
    if (CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      // Only the process handle is needed for waiting, so the thread handle is closed at once.
      CloseHandle(pi.hThread);
      procs.push_back(pi.hProcess);
    } else {
      ++failed;
    }
  }
  for (HANDLE p : procs) {
    // Starts at 1, so a failing GetExitCodeProcess leaves a non-zero code that is counted as a
    // failure.
    DWORD code = 1;
    WaitForSingleObject(p, INFINITE);
    GetExitCodeProcess(p, &code);
    if (code != 0) ++failed;
    CloseHandle(p);
  }
  return failed;
}

}  // namespace shelvix::storage::testing
