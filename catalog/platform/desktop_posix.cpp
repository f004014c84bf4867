// Linux: the settings file follows the XDG rules; documents open through
// xdg-open once xdg-mime has confirmed that an application takes the file's type
// (xdg-open itself only says so after the fact, and asynchronously).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog/app/settings.h"
#include "catalog/platform/desktop.h"

namespace shelvix::catalog::platform {
namespace {

// Runs a command with arguments (no shell) and returns its first output line.
std::string firstLineOf(const std::vector<std::string>& argv) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  auto nl = out.find('\n');
  return out.substr(0, nl);
}

}  // namespace

DataPlaces dataPlaces(const std::string&, const std::string& startFolder) {
  // The settings already live in the user's configuration folder, and a folder
  // the user cannot write is reported when its tables fail to open.
  return {startFolder, "", xdgIniPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))};
}

std::string helpFolder(const std::string& programFolder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_regular_file(fs::path(programFolder) / "shelvix.chm", ec)) return programFolder;
  const fs::path shared = fs::path(programFolder).parent_path() / "share" / "shelvix";
  if (fs::is_regular_file(shared / "shelvix.chm", ec)) return shared.string();
  return programFolder;
}

std::string settingsLineEnding() {
  return "\n";
}

int shellOpen(const std::string& file, const std::string& folder) {
  std::filesystem::path path = std::filesystem::path(folder) / file;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return 2;
  std::string mime = firstLineOf({"xdg-mime", "query", "filetype", path.string()});
  if (mime.empty()) return 31;
  std::string app = firstLineOf({"xdg-mime", "query", "default", mime});
  if (app.empty()) return 31;
  // The viewer runs on its own: a double fork leaves no child to reap.
  pid_t pid = fork();
  if (pid == 0) {
    if (fork() == 0) {
      setsid();
      if (chdir(folder.c_str()) != 0) _exit(127);
      execlp("xdg-open", "xdg-open", path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    _exit(0);
  }
  if (pid < 0) return 8;
  waitpid(pid, nullptr, 0);
  return 42;
}

void setDropDownRows(void*, int) {}

bool playMessageSound(int) {
  return false;
}

}  // namespace shelvix::catalog::platform
