#include "storage/platform/file_swap.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "storage/platform/file.h"
#include "storage/platform/utf8_path.h"

namespace shelvix::storage::platform {

int swapInFiles(const std::vector<FileSwap>& swaps, FaultPlan* faults, std::string& failed) {
  std::vector<bool> setAside(swaps.size(), false);
  std::unique_ptr<File> claim;
  int failure = 0;
  std::size_t done = 0;
  for (; done < swaps.size(); ++done) {
    const FileSwap& s = swaps[done];
    if (fileExists(s.live)) {
      if ((failure = renameFile(s.live, asideName(s.live), faults)) != 0) break;
      setAside[done] = true;
      if (done == 0) File::open(asideName(s.live), Access::ReadOnly, ShareMode::DenyNone, claim);
    }
    if (!s.fresh.empty() && (failure = renameFile(s.fresh, s.live, faults)) != 0) break;
  }
  claim.reset();
  if (failure == 0) {
    // The first one last: while it is aside, an opener finishes the rest.
    for (std::size_t i = swaps.size(); i-- > 0;)
      if (setAside[i]) removeFile(asideName(swaps[i].live), faults);
    return 0;
  }
  failed = swaps[done].live;
  // Back the way it came; the swap that failed first.
  for (std::size_t i = done + 1; i-- > 0;) {
    const FileSwap& s = swaps[i];
    const bool placed = i < done && !s.fresh.empty();
    if (setAside[i]) {
      renameFile(asideName(s.live), s.live, faults);
    } else if (placed) {
      removeFile(s.live, faults);  // there was no live file before
    }
  }
  for (const FileSwap& s : swaps)
    if (!s.fresh.empty() && fileExists(s.fresh)) removeFile(s.fresh, faults);
  return failure;
}

namespace {

// The name without the folder and without its last extension, folded: the
// stem that a table and its memo file and index share.
std::string foldedStem(const std::string& name) {
  const auto slash = name.find_last_of("/\\");
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  const auto dot = base.find_last_of('.');
  if (dot != std::string::npos) base.resize(dot);
  return foldedName(base);
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

int finishInterruptedSwap(const std::string& first, FaultPlan* faults) {
  // The swap sets the table aside under its name as found on disk; only a
  // table that is gone (set aside) may have been named in another case.
  const std::string marker = fileExists(first) ? asideName(first) : findIgnoringCase(asideName(first));
  if (!fileExists(marker)) return 0;
  // Held open by a program that is swapping now: its renames take
  // milliseconds, so wait for them rather than take the files from under it.
  std::unique_ptr<File> claim;
  int code = 32;
  for (int attempt = 0; attempt < 100 && code == 32; ++attempt) {
    code = File::open(marker, Access::ReadOnly, ShareMode::Exclusive, claim, faults);
    if (code == 32) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (code != 0) return code == 2 ? 0 : code;  // 2: that swap ended meanwhile

  const std::string fresh = rebuiltName(""), aside = asideName("");
  const std::string stem = foldedStem(asideName(first).substr(0, asideName(first).size() - aside.size()));
  const auto slash = marker.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? std::string() : marker.substr(0, slash + 1);
  std::vector<std::string> waiting, left;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(utf8Path(folder.empty() ? "." : folder), ec)) {
    const std::string name = utf8Name(entry.path().filename());
    if (endsWith(name, fresh) && foldedStem(name.substr(0, name.size() - fresh.size())) == stem)
      waiting.push_back(folder + name.substr(0, name.size() - fresh.size()));
    else if (endsWith(name, aside) && foldedStem(name.substr(0, name.size() - aside.size())) == stem)
      left.push_back(folder + name);
  }
  if (ec) return 5;
  // Every fresh file was complete before the first live file stepped aside:
  // the swap goes forward.
  int failure = 0;
  for (const std::string& live : waiting) {
    if (fileExists(live)) {
      if (fileExists(asideName(live))) continue;  // not a state a swap leaves
      if ((code = renameFile(live, asideName(live), faults)) != 0) {
        failure = failure ? failure : code;
        continue;
      }
      left.push_back(asideName(live));
    }
    if ((code = renameFile(rebuiltName(live), live, faults)) != 0) failure = failure ? failure : code;
  }
  if (failure) return failure;
  claim.reset();
  for (const std::string& old : left)
    if (old != marker) removeFile(old, faults);
  return removeFile(marker, faults);
}

}  // namespace shelvix::storage::platform
