#include "catalog/tables/collection_tables.h"

#include <cctype>

#include "storage/platform/utf8_path.h"

namespace shelvix::catalog {

using storage::CreateIndexMode;

const std::vector<TableDefinition>& collectionDefinitions() {
  static const std::vector<TableDefinition> defs = {
      {"compdat", "company.dbf", CreateIndexMode::Always, {"name, C, 50, 0"}, {}},
      {"bookdat",
       "book.dbf",
       CreateIndexMode::Always,
       {"title, C, 30, 0", "author, C, 30, 0", "author_2, C, 30, 0", "author_3, C, 30, 0", "isbn, C, 15, 0",
        "pages, C, 4, 0", "movie, C, 30, 0", "webpage, C, 50, 0", "pic, M, 10, 0", "publisher, C, 30, 0",
        "first_ed, C, 10, 0", "price, C, 6, 0", "genre, C, 30, 0"},
       // The first tag orders the book screen. It is not unique: old books have no
       // ISBN, and a second book under a unique tag would be stored but never shown.
       // The tags are built anew at every opening, so an older book.mdx made with a
       // unique ISBN tag changes at once.
       {"ISBN,F,F,isbn", "", "AUTHOR,T,T,author", ""}},
      {"genredat", "genre.dbf", CreateIndexMode::Always, {"genre, C, 30, 0"}, {}},
      {"fgenredat", "fgenre.dbf", CreateIndexMode::NotFound, {"genre, C, 30, 0"}, {}},
      {"dvddat",
       "dvd.dbf",
       CreateIndexMode::NotFound,
       {"title, C, 30, 0", "producer, C, 30, 0", "leadman, C, 30, 0", "leadwoman, C, 30, 0", "format, C, 20, 0",
        "rating, C, 20, 0", "genre, C, 30, 0", "isbn, C, 15, 0", "time, C, 4, 0", "book, C, 4, 0", "webpage, C, 50, 0",
        "year, C, 10, 0", "price, C, 6, 0", "pic, M, 10, 0"},
       {"TITLE,F,F,title", "", "ISBN,T,T,isbn", ""}},
      {"ratedat", "rating.dbf", CreateIndexMode::NotFound, {"rate, C, 40, 0"}, {}},
  };
  return defs;
}

CollectionTables::CollectionTables(storage::Engine& engine, storage::UserNotifier* notifier) {
  const auto& defs = collectionDefinitions();
  for (std::size_t i = 0; i < defs.size(); ++i) {
    auto t = std::make_unique<storage::DbfTable>(engine, defs[i].component);
    t->setNotifier(notifier);
    t->setDbfFields(defs[i].fields);
    t->setIndexList(defs[i].indexList);
    t->setCreateIndex(defs[i].createIndex);
    t->setExclusive(false);
    t->setReadOnly(false);
    t->setHideDeletedRecs(false);
    t->setTableLanguage(storage::TableLanguage::Oem);
    tables_[i] = std::move(t);
  }
}

CollectionTables::~CollectionTables() {
  close();
}

void CollectionTables::open(const std::string& folder) {
  const auto& defs = collectionDefinitions();
  for (std::size_t i = 0; i < defs.size(); ++i) {
    // UTF-8 on every system, as the engine takes names.
    std::string path = folder.empty()
                           ? defs[i].fileName
                           : storage::platform::utf8Name(storage::platform::utf8Path(folder) / defs[i].fileName);
    tables_[i]->setDbfFileName(path);
    tables_[i]->open();
  }
}

void CollectionTables::close() {
  for (auto it = tables_.rbegin(); it != tables_.rend(); ++it)
    if (*it && (*it)->active()) (*it)->close();
}

storage::DbfTable* CollectionTables::byFileName(const std::string& fileName) {
  const auto& defs = collectionDefinitions();
  std::string want = fileName;
  for (auto& c : want) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::size_t i = 0; i < defs.size(); ++i)
    if (want == defs[i].fileName) return tables_[i].get();
  return nullptr;
}

}  // namespace shelvix::catalog
