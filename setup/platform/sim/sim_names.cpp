// The simulated machine's names as spelled, read from the host once per folder.
#include "setup/platform/sim/sim_names.h"

#include <system_error>

#include "setup/platform/ansi_text.h"
#include "storage/platform/code_page.h"

namespace fs = std::filesystem;
using shelvix::storage::platform::CodePage;

namespace shelvix::setup::platform::sim {

// Returns the cached folder for this host path, or reads the host folder once and caches it under
// its upper-case ANSI names. A folder that cannot be opened gives nullptr and is not cached, so
// the next call tries the host again.
SimNames::Folder* SimNames::load(const fs::path& dir) {
  const auto known = folders_.find(dir.native());
  if (known != folders_.end()) return &known->second;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return nullptr;
  Folder folder;
  // Reading stops at the first error, and the names read so far are kept and cached. An entry
  // whose kind cannot be read is stored as a file. On a case-sensitive host, two names that differ
  // only in case share one key, and emplace keeps the first one seen.
  for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
    Entry e;
    e.name = CodePage::utf8ToAnsi(it->path().filename().string());
    std::error_code kindError;
    e.folder = it->is_directory(kindError);
    folder.emplace(upperAnsi(e.name), std::move(e));
  }
  return &folders_.emplace(dir.native(), std::move(folder)).first->second;
}

const SimNames::Entry* SimNames::find(const fs::path& dir, const std::string& name) {
  const Folder* folder = load(dir);
  if (!folder) return nullptr;
  const auto it = folder->find(upperAnsi(name));
  return it == folder->end() ? nullptr : &it->second;
}

std::vector<std::string> SimNames::names(const fs::path& dir) {
  std::vector<std::string> out;
  if (const Folder* folder = load(dir))
    for (const auto& [upper, e] : *folder) out.push_back(e.name);
  return out;
}

// Changes only folders already read; a folder not yet read picks the name up from the host.
// Assigning replaces an entry with the same upper-case name, so re-adding a name in another case
// changes its stored spelling.
void SimNames::added(const fs::path& dir, const std::string& name, bool folder) {
  const auto known = folders_.find(dir.native());
  if (known == folders_.end()) return;  // read from the host when first asked for
  known->second[upperAnsi(name)] = Entry{name, folder};
}

void SimNames::removed(const fs::path& dir, const std::string& name) {
  // Also drops the cached contents of the removed name itself, in case it was a folder, so a later
  // folder of that name is read afresh.
  folders_.erase((dir / CodePage::ansiToUtf8(name)).native());
  const auto known = folders_.find(dir.native());
  if (known != folders_.end()) known->second.erase(upperAnsi(name));
}

}  // namespace shelvix::setup::platform::sim
