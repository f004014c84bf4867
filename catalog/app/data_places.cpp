/*
 * Decides from gathered facts where the catalog's working folder and settings file go, and copies
 * a read-only collection's table files into the user's own folder. chooseDataPlaces puts the
 * settings file beside the program when that folder is writable, and otherwise in the user's
 * catalog folder under the same file name. The working folder stays the start folder when that is
 * writable; otherwise it moves into the user's folder and may set seedFrom. A non-empty seedFrom
 * pairs with seedCollection, which fills the working folder from it. The path helpers split and
 * compare Windows paths as text, taking either slash as a separator and ignoring ASCII letter
 * case.
 */
#include "catalog/app/data_places.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "catalog/app/settings.h"
#include "storage/platform/utf8_path.h"

namespace shelvix::catalog {

namespace {

std::string withoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && (path.back() == '\\' || path.back() == '/') && path[path.size() - 2] != ':')
    path.pop_back();
  return path;
}

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

bool samePath(const std::string& a, const std::string& b) {
  return upper(withoutTrailingSeparators(a)) == upper(withoutTrailingSeparators(b));
}

std::size_t lastSeparator(const std::string& path) {
  return path.find_last_of("\\/");
}

// Returns empty when the path has no separator, so a bare file name has no folder.
std::string folderOf(const std::string& path) {
  const std::size_t at = lastSeparator(path);
  return at == std::string::npos ? std::string() : path.substr(0, at);
}

std::string fileNameOf(const std::string& path) {
  const std::size_t at = lastSeparator(path);
  return at == std::string::npos ? path : path.substr(at + 1);
}

// Adds a backslash only when the folder does not already end in either separator; an empty folder
// yields the name alone.
std::string join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  return last == '\\' || last == '/' ? folder + name : folder + "\\" + name;
}

bool isTableFile(const std::filesystem::path& path) {
  const std::string ext = upper(path.extension().string());
  return ext == ".DBF" || ext == ".DBT" || ext == ".MDX";
}

}  // namespace

std::string userCatalogFolder(const std::string& userDataFolder) {
  return join(withoutTrailingSeparators(userDataFolder), "Shelvix");
}

DataPlaces chooseDataPlaces(const DataPlaceFacts& facts) {
  DataPlaces places;
  const std::string own = userCatalogFolder(facts.userDataFolder);
  if (facts.programFolderWritable) {
    places.settingsFile = iniPathBesideProgram(facts.programPath);
  } else {
    // The same file name as beside the program, so that the file reads the same.
    places.settingsFile = join(own, fileNameOf(iniPathBesideProgram(facts.programPath)));
  }
  if (facts.startFolderWritable) {
    places.workingFolder = facts.startFolder;
  } else if (samePath(facts.startFolder, folderOf(facts.programPath))) {
    // Started from the program's own folder (the shortcut's working folder):
    // the program folder holds no collection, the user's folder is the home of one.
    places.workingFolder = own;
  } else {
    std::string name = fileNameOf(withoutTrailingSeparators(facts.startFolder));
    if (name.empty() || name.back() == ':') name = "Collection";
    places.workingFolder = join(own, name);
    // Only this branch sets seedFrom: the unwritable start folder is the collection to copy.
    places.seedFrom = facts.startFolder;
  }
  return places;
}

bool seedCollection(const std::string& from, const std::string& to) {
  namespace fs = std::filesystem;
  const fs::path source = storage::platform::utf8Path(from), target = storage::platform::utf8Path(to);
  std::error_code ec;
  // Errors go to ec rather than being thrown; if creation fails, the scan of the target below
  // simply finds nothing.
  fs::create_directories(target, ec);
  // Any table file already in the target means the user's copy exists, so nothing is copied and
  // true is returned even when the source is gone.
  for (const auto& entry : fs::directory_iterator(target, ec))
    if (entry.is_regular_file() && isTableFile(entry.path())) return true;  // the user's copy exists
  // ok starts false when the source is not a directory; the loop then finds no entries.
  bool ok = fs::is_directory(source, ec);
  for (const auto& entry : fs::directory_iterator(source, ec)) {
    if (!entry.is_regular_file() || !isTableFile(entry.path())) continue;
    std::error_code copyError, permissionError;
    // skip_existing leaves a same-named file in the target untouched and reports no error for it.
    fs::copy_file(entry.path(), target / entry.path().filename(), fs::copy_options::skip_existing, copyError);
    // A read-only source keeps its attribute in the copy; the user's copy must be writable.
    fs::permissions(target / entry.path().filename(), fs::perms::owner_write, fs::perm_options::add, permissionError);
    if (copyError || permissionError) ok = false;
  }
  return ok;
}

}  // namespace shelvix::catalog
