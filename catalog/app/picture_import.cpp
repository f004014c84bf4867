#include "catalog/app/picture_import.h"

#include <filesystem>
#include <system_error>

#include "storage/engine/error_trap_scope.h"
#include "storage/platform/utf8_path.h"

namespace shelvix::catalog {

using storage::DatasetState;

PictureImport importPicture(storage::DbfTable& table, std::string_view fileNameText, const std::string& field) {
  PictureImport result;
  std::string path(fileNameText);
  while (!path.empty() && path.back() == ' ') path.pop_back();
  // Tabbing through the hidden edit without choosing a file means "no picture
  // after all"; handing the engine an empty name would end the program.
  if (path.empty()) return result;

  // A name that leads nowhere is said as such: the engine's open would only
  // report the system's code, which for a missing file reads as no error at all.
  std::error_code ec;
  const auto status = std::filesystem::status(storage::platform::utf8Path(path), ec);
  const char* plainReason = status.type() == std::filesystem::file_type::not_found ? "The file was not found."
                            : std::filesystem::is_directory(status)                ? "That is a folder, not a file."
                                                                                   : nullptr;
  if (plainReason) {
    result.outcome = PictureImport::Failed;
    result.message = "The picture could not be imported from " + path + ".;" + plainReason;
    return result;
  }
  const bool wasBrowsing = table.state() == DatasetState::Browse;
  storage::Engine& engine = table.engine();
  std::int64_t n = 0;
  {
    // A mistyped or unreadable name is the person's everyday mistake, so the
    // engine's error is read back here instead of halting the program.
    storage::ErrorTrapScope quiet(engine);
    n = table.fileToBlob(path, field);
  }
  if (n < 0) {
    if (wasBrowsing && table.state() == DatasetState::Edit) table.cancel();
    result.outcome = PictureImport::Failed;
    result.message = "The picture could not be imported from " + path + ".;" + engine.lastError().fullText();
    return result;
  }
  result.outcome = PictureImport::Stored;
  result.bytes = n;
  return result;
}

const char* shopAddress(RecordScreenKind kind) {
  return kind == RecordScreenKind::Dvd ? "https://www.amazon.com/Movies-TV-DVD-Blu-ray/b?node=2625373011"
                                       : "https://www.amazon.com/books-used-books-textbooks/b?node=283155";
}

const char* shopLinkCaption() {
  return "Find cover at Amazon";
}

}  // namespace shelvix::catalog
