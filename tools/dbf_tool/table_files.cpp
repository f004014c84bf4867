#include "tools/dbf_tool/table_files.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "storage/platform/file.h"
#include "storage/platform/utf8_path.h"
#include "tools/dbf_tool/halt.h"

namespace shelvix::tools {

namespace fs = std::filesystem;
using storage::platform::utf8Name;
using storage::platform::utf8Path;

namespace {

// A file name with its letter case folded as the engine folds it when it looks
// for companion files.
std::string folded(const fs::path& name) {
  return storage::platform::foldedName(utf8Name(name));
}

struct TableFiles {
  fs::path dir;                    // the folder that holds them
  fs::path table;                  // the table as named, with its extension
  std::vector<std::string> names;  // case-folded file names: table first
};

// The names the table's files have or would have. A table named without an
// extension is NAME.dbf (NAME.DBF) to the engine; companions replace the extension.
TableFiles filesOf(const std::string& table) {
  const fs::path p = utf8Path(table);
  TableFiles t;
  t.dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  const std::string name = utf8Name(p.filename());
  const bool hasExt = name.find('.') != std::string::npos;
  const std::string stem = hasExt ? name.substr(0, name.rfind('.')) : name;
  // The extension as the engine adds it.
  t.table = t.dir / utf8Path(hasExt ? name : storage::platform::withExtension(name, "DBF"));
  t.names.push_back(folded(t.table.filename()));
  for (const char* ext : {".dbt", ".fpt", ".mdx", ".@s@"}) t.names.push_back(folded(utf8Path(stem + ext)));
  return t;
}

// Follows symbolic links (also dangling ones, whose target a write would
// create) to the name that would be written, at most a few steps deep.
fs::path resolved(fs::path p) {
  std::error_code ec;
  for (int depth = 0; depth < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++depth) {
    fs::path target = fs::read_symlink(p, ec);
    if (ec) break;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  return p;
}

bool sameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  const bool same = fs::equivalent(a.empty() ? fs::path(".") : a, b.empty() ? fs::path(".") : b, ec);
  return !ec && same;
}

// Which of the table's files `path` is (its index into TableFiles::names), or -1.
int whichTableFile(const TableFiles& table, const std::string& path) {
  std::error_code ec;
  // The file itself, however it is reached: a hard link or a symbolic link to
  // one of the table's files is the same file.
  if (fs::exists(utf8Path(path), ec)) {
    for (const fs::directory_entry& e : fs::directory_iterator(table.dir, ec)) {
      const std::string name = folded(e.path().filename());
      for (std::size_t i = 0; i < table.names.size(); ++i) {
        std::error_code eq;
        if (name == table.names[i] && fs::equivalent(e.path(), utf8Path(path), eq)) return static_cast<int>(i);
      }
    }
  }
  // A name that would become one of them when written, in any letter case.
  const fs::path target = resolved(utf8Path(path));
  if (!target.has_filename() || !sameFolder(target.parent_path(), table.dir)) return -1;
  const std::string name = folded(target.filename());
  for (std::size_t i = 0; i < table.names.size(); ++i)
    if (name == table.names[i]) return static_cast<int>(i);
  return -1;
}

const char* roleOf(int which) {
  switch (which) {
    case 0: return "the table file";
    case 1:
    case 2: return "the memo file";
    case 3: return "the index file";
    default: return "the index semaphore file";
  }
}

}  // namespace

void refuseTableFile(const std::string& table, const std::string& path, const char* role) {
  const int which = whichTableFile(filesOf(table), path);
  if (which >= 0)
    throw Rejected(std::string(role) + " \"" + path + "\" is " + roleOf(which) + " of the table " + table +
                   "; nothing was written");
}

void refuseTableOverlap(const std::string& table, const std::string& target) {
  const TableFiles t = filesOf(target);
  // A copy onto the table itself is the engine's to refuse (it finds the file
  // in use); here it is about a new table whose files would land on ours.
  std::error_code ec;
  if (fs::equivalent(t.table, filesOf(table).table, ec)) return;
  const std::string stem = utf8Name(t.table.stem());
  for (const char* ext : {"", ".dbt", ".mdx"}) {
    const fs::path file = *ext ? t.dir / utf8Path(stem + ext) : t.table;
    refuseTableFile(table, utf8Name(file), "the copy's file");
  }
}

std::vector<std::string> absentTableFiles(const std::string& table) {
  const TableFiles t = filesOf(table);
  const std::string stem = utf8Name(t.table.stem());
  // Companions take the letter case of the table's extension, as the engine
  // names them.
  const std::string ext = utf8Name(t.table.extension());
  const bool lower = ext.size() > 1 && ext[1] >= 'a' && ext[1] <= 'z';
  auto companion = [&](std::string e) {
    if (!lower)
      for (auto& c : e)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return stem + e;
  };
  std::vector<std::string> absent;
  for (const std::string& name : {utf8Name(t.table.filename()), companion(".dbt"), companion(".mdx")}) {
    bool there = false;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(t.dir, ec))
      there = there || folded(entry.path().filename()) == folded(utf8Path(name));
    if (!there) absent.push_back(utf8Name(t.dir / utf8Path(name)));
  }
  return absent;
}

void requireRegularFiles(const std::string& table) {
  const TableFiles t = filesOf(table);
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(t.dir, ec)) {
    const std::string name = folded(e.path().filename());
    bool ours = false;
    for (const std::string& n : t.names) ours = ours || n == name;
    if (!ours) continue;
    std::error_code st;
    const fs::file_status s = fs::status(e.path(), st);
    if (!st && s.type() != fs::file_type::regular)
      throw ToolFailure(utf8Name(e.path()) + " is not a regular file (" +
                        (s.type() == fs::file_type::fifo        ? "a named pipe"
                         : s.type() == fs::file_type::directory ? "a folder"
                                                                : "a device or other special file") +
                        "); a table and its companion files must be plain files");
  }
}

}  // namespace shelvix::tools
