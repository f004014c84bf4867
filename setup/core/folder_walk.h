// Listing the files a mask names below a folder, as the upgrade list and the
// running-program check both do: a mask other than "*.*" matches every name whose
// lower-cased text contains the mask without its first character ("*.txt" matches
// a.txt and a.txt.bak), hidden and system files included.
#pragma once

#include <string>
#include <vector>

#include "setup/platform/platform.h"

namespace shelvix::setup {

struct WalkedItem {
  std::string path;
  bool folder = false;
};

inline constexpr std::size_t kMaxWalkedItems = 100000;

// Files of `folder` matching `mask` and, with `recursive`, every subfolder (listed
// before what it holds) and the matching files below it; at most kMaxWalkedItems.
std::vector<WalkedItem> walkFolder(platform::Platform& p, const std::string& folder, const std::string& mask,
                                   bool recursive);

bool walkMaskMatches(const std::string& name, const std::string& mask);

}  // namespace shelvix::setup
