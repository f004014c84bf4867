// Files rebuilt whole (a packed table with its memo file and index, a copy that
// replaces an older one) are written under a name of their own beside the live
// files and take the live files' places only when every one is complete. Each
// live file steps aside first, so that a rename that fails can be undone and
// leave all of them as they were.
#pragma once

#include <string>
#include <vector>

#include "storage/platform/fault_plan.h"

namespace shelvix::storage::platform {

// The name a file has while it is being rebuilt beside the live one.
inline std::string rebuiltName(const std::string& live) {
  return live + ".$new";
}
// Where a live file waits while its replacement takes its name.
inline std::string asideName(const std::string& live) {
  return live + ".$old";
}

struct FileSwap {
  std::string live;   // the file's name; it need not exist yet
  std::string fresh;  // the complete replacement; empty: the live file goes
};

// Puts every fresh file in its live file's place, or none of them. Returns 0,
// or the error code of the rename that failed (`failed` then names its live
// file) after the live files have their old contents back and the fresh ones
// are removed. No file may be open (Windows and our POSIX layer refuse to
// rename open files). An old file that cannot be removed afterwards is left
// under its aside name.
int swapInFiles(const std::vector<FileSwap>& swaps, FaultPlan* faults, std::string& failed);

}  // namespace shelvix::storage::platform
