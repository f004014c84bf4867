// The PendingFileRenameOperations value that both platforms read (and the simulated
// machine writes): the system's own record of moves waiting for a restart.
#include <string_view>

#include "setup/platform/platform.h"

namespace shelvix::setup::platform {

namespace {

constexpr std::string_view kNtPrefix = "\\??\\";

std::string withoutNtPrefix(std::string s) {
  if (s.compare(0, kNtPrefix.size(), kNtPrefix) == 0) s.erase(0, kNtPrefix.size());
  return s;
}

}  // namespace

std::vector<PendingRename> parsePendingRenames(const std::string& multiString) {
  std::vector<std::string> strings;
  std::size_t start = 0;
  while (start < multiString.size()) {
    std::size_t end = multiString.find('\0', start);
    if (end == std::string::npos) end = multiString.size();
    strings.push_back(multiString.substr(start, end - start));
    start = end + 1;
  }
  std::vector<PendingRename> out;
  // An odd string at the end has no target: the system ignores it, and so do we.
  for (std::size_t i = 0; i + 1 < strings.size(); i += 2) {
    std::string to = strings[i + 1];
    if (!to.empty() && to[0] == '!') to.erase(0, 1);
    out.push_back({withoutNtPrefix(strings[i]), withoutNtPrefix(to)});
  }
  return out;
}

std::string appendPendingRename(const std::string& multiString, const PendingRename& rename) {
  std::string out = multiString;
  out += std::string(kNtPrefix) + rename.from;
  out += '\0';
  if (!rename.to.empty()) out += "!" + std::string(kNtPrefix) + rename.to;
  out += '\0';
  return out;
}

}  // namespace shelvix::setup::platform
