// Replace-at-restart on both Windows families.
#include "setup/core/restart_replace.h"

namespace shelvix::setup {

namespace {

constexpr std::size_t kWinInitReadLimit = 32768;

std::string shortOrAsIs(platform::Platform& p, const std::string& path) {
  if (path.empty()) return path;
  return p.shortPath(path).value_or(path);
}

}  // namespace

std::string winInitWithRename(const std::string* existing, const std::string& source, const std::string& target) {
  const std::string line = (target.empty() ? std::string("NUL") : target) + "=" + source + "\r\n";
  if (!existing) return "[Rename]\r\n" + line;
  std::string text = existing->substr(0, kWinInitReadLimit);
  text = text.substr(0, text.find('\0'));
  if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) text += "\r\n";
  return text + line;
}

bool scheduleReplaceAtRestart(platform::Platform& p, const std::string& source, const std::string& target,
                              const std::string& windowsFolder) {
  const std::string from = shortOrAsIs(p, source);
  const std::string to = shortOrAsIs(p, target);
  if (p.windowsVersion().platformId == 2) return p.replaceAtRestart(from, to);
  std::string folder = windowsFolder;
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  const std::string file = folder + "\\WinInit.ini";
  const auto existing = p.readFile(file);
  const std::string text = winInitWithRename(existing ? &*existing : nullptr, from, to);
  if (!existing) return p.writeFile(file, text);
  // The new text goes to a file of its own first and then over the old one, so
  // that no failure can leave Windows without the renames it already had.
  const std::string fresh = folder + "\\WinInit.qmx";
  if (!p.writeFile(fresh, text)) return false;
  const bool swapped = p.copyFile(fresh, file);
  p.deleteFile(fresh);
  return swapped;
}

}  // namespace shelvix::setup
