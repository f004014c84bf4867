// The simulated machine printed for diffs.
#include "setup/platform/sim/sim_snapshot.h"

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <sstream>

#include "setup/platform/ansi_text.h"

namespace fs = std::filesystem;

namespace shelvix::setup::platform::sim {

namespace {

// 64-bit FNV-1a over the bytes, printed as 16 zero-padded hex digits, so files with different
// contents almost always print differently.
std::string fnv1a(const std::string& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  std::ostringstream out;
  out << std::hex << std::setw(16) << std::setfill('0') << h;
  return out.str();
}

// Depth first, with entries sorted case-insensitively so the order does not depend on the order
// the host lists them.
void listTree(SimPlatform& sim, const std::string& folder, std::ostream& out) {
  auto items = sim.listFolder(folder);
  if (!items) return;
  std::sort(items->begin(), items->end(),
            [](const auto& a, const auto& b) { return upperAnsi(a.name) < upperAnsi(b.name); });
  for (const auto& item : *items) {
    // A three-character folder is a drive root such as "C:\", which already ends in a backslash.
    const std::string path = (folder.size() == 3 ? folder : folder + "\\") + item.name;
    if (item.attributes & kAttrDirectory) {
      out << "folder " << path << " attributes=" << item.attributes << "\n";
      listTree(sim, path, out);
    } else {
      // A file that cannot be read is hashed as empty.
      out << "file " << path << " size=" << item.size << " hash=" << fnv1a(sim.readFile(path).value_or(""))
          << " attributes=" << item.attributes << "\n";
    }
  }
}

}  // namespace

std::string machineSnapshot(SimPlatform& sim) {
  std::ostringstream out;
  std::vector<std::string> drives;
  std::error_code ec;
  // Each one-letter folder under the simulation root is a drive; the error_code form stops quietly
  // at an error instead of throwing.
  for (fs::directory_iterator it(sim.root(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() && name.size() == 1) drives.push_back(std::string(1, upperAnsi(name[0])) + ":\\");
  }
  std::sort(drives.begin(), drives.end());
  for (const auto& d : drives) listTree(sim, d, out);
  out << "registry:\n" << sim.registry().save();
  for (const auto& r : sim.pendingRenames()) out << "pending rename: " << r.from << " -> " << r.to << "\n";
  return out.str();
}

}  // namespace shelvix::setup::platform::sim
