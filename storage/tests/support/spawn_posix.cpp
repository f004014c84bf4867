/*
 * Finds the folder of the running test program through /proc/self/exe and starts each command's
 * program from that folder with posix_spawn, passing on this process's environment. Every command
 * is started before any is waited for, so the children run side by side. The count it returns adds
 * one for each program that could not be started, plus one for each child whose wait failed, that
 * ended by a signal or that exited with a non-zero status.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include "storage/tests/support/spawn.h"

extern char** environ;

namespace shelvix::storage::testing {

int runConcurrently(const std::vector<std::vector<std::string>>& commands) {
  char self[PATH_MAX] = {};
  // readlink writes no terminating null and returns -1 on failure, so the length comes from n and
  // a failure leaves the folder empty.
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string dir(self, n > 0 ? static_cast<std::size_t>(n) : 0);
  // Keeps the trailing slash so that the program name can be appended directly; with no slash,
  // npos + 1 is 0 and the folder is empty.
  dir = dir.substr(0, dir.find_last_of('/') + 1);
  std::vector<pid_t> pids;
  int failed = 0;
  for (const auto& cmd : commands) {
    std::string program = dir + cmd[0];
    std::vector<std::string> args = cmd;
    args[0] = program;
    std::vector<char*> argv;
    // The pointers refer into `args`, which stays alive until posix_spawn has copied them.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0)
      pids.push_back(pid);
    else
      ++failed;
  }
  for (pid_t pid : pids) {
    int status = 0;
    // A failed wait, a death by signal and a non-zero exit each count as one failure.
    if (::waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
  }
  return failed;
}

}  // namespace shelvix::storage::testing
