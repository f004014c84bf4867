// The progress window of index builds. Opening the tables builds a missing
// production index (book.mdx, dvd.mdx), which takes a while for a large
// collection: each build shows a window with its caption ("Indexing
// book.mdx...") and a bar, and closes it when done. The table component
// reports the steps; this connects them to the window the program makes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "catalog/tables/collection_tables.h"

namespace shelvix::catalog {

// One shown progress window; destroying it closes it.
class IndexProgressWindow {
 public:
  virtual ~IndexProgressWindow() = default;
  // 1..100: how far the current tag's build is.
  virtual void update(int percent) = 0;
};

// Makes and shows a window with `caption`.
using IndexProgressFactory = std::function<std::unique_ptr<IndexProgressWindow>(const std::string& caption)>;

// Every table of the holder shows its index builds through `open` from now
// on (opening, reindexing). Set before CollectionTables::open.
void showIndexProgress(CollectionTables& tables, IndexProgressFactory open);

}  // namespace shelvix::catalog
