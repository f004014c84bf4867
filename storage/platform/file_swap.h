// Files rebuilt whole (a packed table with its memo file and index, a copy that
// replaces an older one) are written under a name of their own beside the live
// files and take the live files' places only when every one is complete. Each
// live file steps aside first, so that a rename that fails can be undone and
// leave all of them as they were. A program that dies during the renames
// leaves the first live file aside; since every fresh file was complete by
// then, the next program to open the table finishes the swap.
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
// While the renames run, the first live file (the table), once aside, is held
// open: that tells a swap in progress from an interrupted one.
int swapInFiles(const std::vector<FileSwap>& swaps, FaultPlan* faults, std::string& failed);

// Finishes a swap that a program began and did not end (it was killed, or the
// machine stopped): when `first` (the table) is aside and no program holds it
// open, every fresh file of the same name stem still waiting takes its live
// file's place, and the files aside are removed. Waits a moment for a swap in
// progress elsewhere. Returns 0 (also when there was nothing to finish) or the
// error code of the step that failed; the files are then left for a later try.
int finishInterruptedSwap(const std::string& first, FaultPlan* faults);

}  // namespace shelvix::storage::platform
