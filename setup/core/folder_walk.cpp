/*
 * Collects matching files, and with recursion their folders, into one vector by a depth-first
 * walk. walkFolder hands an empty vector to walk, which lists one folder through the platform and
 * sorts it. Each subfolder is recorded and then entered before its later siblings. Folders are
 * recorded whatever the mask; only files are tested with walkMaskMatches.
 */
#include "setup/core/folder_walk.h"

#include <algorithm>

#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

// Lower-cases ASCII A-Z only; every other byte stays as it is.
std::string lowerAnsi(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

void walk(platform::Platform& p, const std::string& folder, const std::string& mask, bool recursive,
          std::vector<WalkedItem>& out) {
  auto items = p.listFolder(folder);
  if (!items) return;
  // The system lists in no promised order; a fixed one keeps logs comparable.
  std::sort(items->begin(), items->end(),
            [](const auto& a, const auto& b) { return upperAnsi(a.name) < upperAnsi(b.name); });
  for (const auto& item : *items) {
    // The cap is checked before each item, so once it is reached every pending level returns
    // without adding more.
    if (out.size() >= kMaxWalkedItems) return;
    const std::string path = folder + "\\" + item.name;
    if (item.attributes & platform::kAttrDirectory) {
      if (!recursive) continue;
      out.push_back({path, true});
      walk(p, path, mask, recursive, out);
    } else if (walkMaskMatches(item.name, mask)) {
      out.push_back({path, false});
    }
  }
}

}  // namespace

bool walkMaskMatches(const std::string& name, const std::string& mask) {
  if (mask == "*.*" || mask.empty()) return true;
  return lowerAnsi(name).find(lowerAnsi(mask.substr(1))) != std::string::npos;
}

std::vector<WalkedItem> walkFolder(platform::Platform& p, const std::string& folder, const std::string& mask,
                                   bool recursive) {
  std::vector<WalkedItem> out;
  walk(p, folder, mask, recursive, out);
  return out;
}

}  // namespace shelvix::setup
