// A table as the tool's commands use it: a table component on the tool's
// engine, its warnings printed on stderr, opened the way the command needs.
// Nothing is ever created by accident: only `create` and `init` make tables.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "storage/component/dbf_table.h"
#include "storage/component/user_notifier.h"
#include "storage/index/mdx_file.h"

namespace shelvix::tools {

// Prints each warning of the component on stderr as "warning: TEXT" (UTF-8)
// and remembers how many there were.
class ConsoleNotifier : public storage::UserNotifier {
 public:
  void warning(const std::string& text) override;
  int count() const { return count_; }

 private:
  int count_ = 0;
};

enum class OpenMode {
  Read,       // shared and read-only: works on files the user may not write
  Write,      // shared: other programs may use the table at the same time
  Exclusive,  // nobody else may have the table open (pack)
};

struct ToolTable {
  // The engine must outlive the table.
  explicit ToolTable(storage::Engine& engine) : table(engine, "shelvix_dbf") { table.setNotifier(&notifier); }

  // Points the component at the file (a command-line argument) and names it for
  // the file, as its warnings and alias show it.
  void setFile(const std::string& path);

  // Opens the table at `path` (a command-line argument). Deleted records are
  // hidden unless `showDeleted`. Engine errors halt through the trap.
  void open(const std::string& path, OpenMode mode, bool showDeleted = false);

  // As open(), but a production index that cannot be opened leaves the table
  // without it instead of halting: info and check report such a file themselves.
  void openWithoutIndexErrors(const std::string& path, OpenMode mode, bool showDeleted = false);

  // For commands that read in record order: as openWithoutIndexErrors (shared
  // and read-only), and a production index that cannot be used is reported on
  // stderr ("warning: ...") instead of keeping the records from the user.
  void openForReading(const std::string& path, bool showDeleted = false);

  // Why the production index the table's header declares is not open: the
  // file's own error as the engine words it (UTF-8); empty when it is open or
  // none is declared.
  std::string indexProblem();

  // The tag definitions the table is declared with (as DbfTable::indexList
  // takes them), for rebuilding an index whose own definitions are lost: those
  // of the catalog's table of the same file name and fields; empty otherwise.
  std::vector<std::string> declaredTags();

  // The tags of the index open on the table, in file order (none without one),
  // and that index file's name (empty without one).
  std::vector<storage::TagDefinition> tags();
  std::string indexFile();
  // The production index file beside the table, whether it exists or not.
  std::string productionIndexFile() const;

  // Walks the tag of that name (any case), or record order without a name.
  // Throws Rejected naming the tags there are when the table has no such tag.
  void setOrder(const std::optional<std::string>& ansiTag);
  // Installs the filter (ANSI expression); ToolFailure when it is no valid
  // logical expression.
  void setFilter(const std::string& ansiExpression);

  // The field of that name in any case, or null.
  storage::Field* field(std::string_view ansiName) const { return table.findField(ansiName); }

  // Keeps the header's own record count in the work area's header instead of
  // counting from the file's size (info shows both; nothing else wants it).
  bool keepHeaderCount = false;

  ConsoleNotifier notifier;
  storage::DbfTable table;
};

}  // namespace shelvix::tools
