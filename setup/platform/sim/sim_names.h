// The names of the simulated machine's folders as the machine spells them. Windows
// finds names whatever their letter case and keeps them as first written; the host
// folder under the machine may fold case (Windows) or not (Linux), so the machine
// never asks the host whether a name spelled some way exists: it looks the name up
// here. A folder is read from the host once, on its first lookup; after that the
// owning SimPlatform reports every name it adds or removes, so the store and the
// host folder stay the same while that object is the machine's only user.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace shelvix::setup::platform::sim {

class SimNames {
 public:
  struct Entry {
    std::string name;  // ANSI, as spelled on the machine
    bool folder = false;
  };

  // The entry named `name` (any letter case) in the host folder `dir`, or nullptr
  // when the folder or the name is not there. Valid until the next change.
  const Entry* find(const std::filesystem::path& dir, const std::string& name);
  // The names of `dir` in upper-case order (the order short names are given in).
  std::vector<std::string> names(const std::filesystem::path& dir);
  // `dir` (known to exist on the host) gained or lost the name.
  void added(const std::filesystem::path& dir, const std::string& name, bool folder);
  void removed(const std::filesystem::path& dir, const std::string& name);
  // Forgets everything, for changes made behind the store's back (folder trees
  // created at once).
  void clear() { folders_.clear(); }

 private:
  using Folder = std::map<std::string, Entry>;  // upper-case name -> entry
  Folder* load(const std::filesystem::path& dir);

  // host folder -> its names; a missing folder is kept as nothing and read again
  // when asked for once more (it may have been created in between).
  std::map<std::filesystem::path::string_type, Folder> folders_;
};

}  // namespace shelvix::setup::platform::sim
