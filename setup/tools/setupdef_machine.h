// setupdef's commands on a simulated machine kept in a folder: install a package,
// uninstall it, and print the machine for diffs.
#pragma once

#include <string>
#include <vector>

namespace shelvix::setup::tools {

int installOnMachine(const std::vector<std::string>& args);
int uninstallOnMachine(const std::vector<std::string>& args);
int snapshotOfMachine(const std::vector<std::string>& args);

}  // namespace shelvix::setup::tools
