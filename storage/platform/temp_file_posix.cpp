/*
 * Scratch files on POSIX: the temporary folder comes from TMPDIR, and mkstemp picks and creates a
 * unique empty file.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "storage/platform/temp_file.h"

namespace shelvix::storage::platform {

std::string systemTempFolder() {
  const char* dir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  std::string folder = dir && *dir ? dir : "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string createUniqueFile(const std::string& folder, std::string_view prefix) {
  std::string pattern = folder;
  if (!pattern.empty() && pattern.back() != '/') pattern += '/';
  pattern.append(prefix).append("XXXXXX");
  // mkstemp rewrites the six X's in place, so it needs a writable, NUL-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkstemp creates the file with O_EXCL: the name is ours alone.
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return {};
  ::close(fd);
  return name.data();
}

}  // namespace shelvix::storage::platform
