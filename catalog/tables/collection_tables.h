// The six tables of the collection, owned by one holder for the life of the
// program: company, books, book genres, film genres, DVDs and film ratings, each
// a shared table component with its field definitions, index tags and index
// creation mode. Opening creates whatever table file is missing.
//
// The engine must outlive the holder; the notifier (warnings) too.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "storage/component/dbf_table.h"

namespace shelvix::catalog {

struct TableDefinition {
  const char* component;  // also the work area's alias
  const char* fileName;
  storage::CreateIndexMode createIndex;
  std::vector<std::string> fields;     // field definition lines
  std::vector<std::string> indexList;  // tag line and (empty) second line per tag
};

// The definitions in opening order.
const std::vector<TableDefinition>& collectionDefinitions();

class CollectionTables {
 public:
  CollectionTables(storage::Engine& engine, storage::UserNotifier* notifier);
  ~CollectionTables();  // closes every table

  // Opens the six tables from `folder` (UTF-8; empty: the current folder), in order.
  // Throws storage::DatasetError when one cannot be opened; the ones opened
  // before stay open.
  void open(const std::string& folder);
  void close();

  storage::DbfTable& compdat() { return *tables_[0]; }
  storage::DbfTable& bookdat() { return *tables_[1]; }
  storage::DbfTable& genredat() { return *tables_[2]; }
  storage::DbfTable& fgenredat() { return *tables_[3]; }
  storage::DbfTable& dvddat() { return *tables_[4]; }
  storage::DbfTable& ratedat() { return *tables_[5]; }
  // The table whose file has this bare name (e.g. "book.dbf"), or null.
  storage::DbfTable* byFileName(const std::string& fileName);

 private:
  std::array<std::unique_ptr<storage::DbfTable>, 6> tables_;
};

}  // namespace shelvix::catalog
