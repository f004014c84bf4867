/*
 * Builds a companion file name by replacing the table's extension; the new extension copies the
 * letter case of the old extension's first character.
 */
#include "storage/component/companion_path.h"

#include <cctype>

namespace shelvix::storage {

std::string companionPath(const std::string& path, const char* upperExt) {
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of("/\\:");
  // A dot before the last separator is no extension: "dir.v2/book" gives "dir.v2/book.MDX".
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = hasExt ? path.substr(0, dot) : path;
  const std::string ext = hasExt ? path.substr(dot + 1) : std::string("DBF");
  std::string e(upperExt);
  if (!ext.empty() && std::islower(static_cast<unsigned char>(ext[0])))
    for (auto& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return stem + "." + e;
}

}  // namespace shelvix::storage
