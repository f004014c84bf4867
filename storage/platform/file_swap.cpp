#include "storage/platform/file_swap.h"

#include "storage/platform/file.h"

namespace shelvix::storage::platform {

int swapInFiles(const std::vector<FileSwap>& swaps, FaultPlan* faults, std::string& failed) {
  std::vector<bool> setAside(swaps.size(), false);
  int failure = 0;
  std::size_t done = 0;
  for (; done < swaps.size(); ++done) {
    const FileSwap& s = swaps[done];
    if (fileExists(s.live)) {
      if ((failure = renameFile(s.live, asideName(s.live), faults)) != 0) break;
      setAside[done] = true;
    }
    if (!s.fresh.empty() && (failure = renameFile(s.fresh, s.live, faults)) != 0) break;
  }
  if (failure == 0) {
    for (std::size_t i = 0; i < swaps.size(); ++i)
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

}  // namespace shelvix::storage::platform
