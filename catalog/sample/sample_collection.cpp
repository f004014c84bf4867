// shelvix-sample FOLDER: fills an empty collection in FOLDER with a few books,
// DVDs, genres, ratings and a report name, so that a first look at the catalog
// shows something. Tables that already hold records are left alone.
// shelvix-sample --bulk N FOLDER: appends N generated books and N DVDs straight
// through the engine (no per-record locks), for the start-up benchmark.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog/tables/collection_tables.h"
#include "storage/engine/engine.h"

namespace {

using Row = std::vector<std::pair<const char*, const char*>>;

void fill(shelvix::storage::DbfTable& table, const std::vector<Row>& rows) {
  if (table.recordCount() > 0) return;
  for (const auto& row : rows) {
    table.insert();
    for (const auto& [field, value] : row) table.fieldByName(field).setAsString(value);
    table.post();
  }
}

// Appends `count` records to `file` in an exclusive work area; each record's
// fields cycle through a few values so the table looks like a collection.
bool appendMany(shelvix::storage::Engine& engine, const std::string& file, int count) {
  if (!engine.select(0) || !engine.use(file + " EXCLUSIVE")) return false;
  static const char* words[] = {"AMBER", "BRIDGE", "CINDER", "DELTA", "EMBER", "FJORD", "GARNET", "HARBOUR"};
  int fields = engine.fieldCount();
  for (int i = 1; i <= count; ++i) {
    engine.clearRecord();
    for (int f = 1; f <= fields; ++f) {
      char type = engine.fieldType(f);
      if (type != 'C') continue;
      std::string text = std::string(words[(i + f) % 8]) + " " + std::to_string(i);
      engine.setFieldText(f, text);
    }
    if (!engine.append()) return false;
  }
  return engine.closeDbf();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--bulk") {
    shelvix::storage::Engine engine;
    bool failed = false;
    engine.callbacks().errorHandler = [&failed](const shelvix::storage::EngineError& e) {
      std::fprintf(stderr, "Program halted.\n%s\n", e.fullText().c_str());
      failed = true;
    };
    std::filesystem::create_directories(argv[3]);
    {
      shelvix::catalog::CollectionTables tables(engine, nullptr);
      tables.open(argv[3]);
    }
    int n = std::atoi(argv[2]);
    std::filesystem::path folder(argv[3]);
    if (!appendMany(engine, (folder / "book.dbf").string(), n) ||
        !appendMany(engine, (folder / "dvd.dbf").string(), n) || failed)
      return 1;
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: shelvix-sample FOLDER\n");
    return 2;
  }
  shelvix::storage::Engine engine;
  int status = 0;
  engine.callbacks().errorHandler = [&status](const shelvix::storage::EngineError& e) {
    std::fprintf(stderr, "Program halted.\n%s\n", e.fullText().c_str());
    status = e.code ? e.code : 1;
  };
  try {
    std::filesystem::create_directories(argv[1]);
    shelvix::catalog::CollectionTables tables(engine, nullptr);
    tables.open(argv[1]);
    fill(tables.compdat(), {{{"NAME", "THE HARBOUR TOWN COLLECTION"}}});
    fill(tables.genredat(), {{{"GENRE", "ADVENTURE"}},
                             {{"GENRE", "FANTASY"}},
                             {{"GENRE", "HISTORY"}},
                             {{"GENRE", "MYSTERY"}},
                             {{"GENRE", "SCIENCE FICTION"}}});
    fill(tables.fgenredat(),
         {{{"GENRE", "ANIMATION"}}, {{"GENRE", "COMEDY"}}, {{"GENRE", "DRAMA"}}, {{"GENRE", "SCIENCE FICTION"}}});
    fill(tables.ratedat(), {{{"RATE", "G - GENERAL AUDIENCES"}},
                            {{"RATE", "PG - PARENTAL GUIDANCE SUGGESTED"}},
                            {{"RATE", "PG-13 - PARENTS STRONGLY CAUTIONED"}},
                            {{"RATE", "R - RESTRICTED"}}});
    fill(tables.bookdat(), {{{"TITLE", "THE LIGHTHOUSE KEEPER"},
                             {"AUTHOR", "MARGARET ELLWOOD"},
                             {"ISBN", "9780000000017"},
                             {"PAGES", "312"},
                             {"MOVIE", "N"},
                             {"WEBPAGE", "www.example.org/lighthouse"},
                             {"PUBLISHER", "NORTHWIND PRESS"},
                             {"FIRST_ED", "1998-04-12"},
                             {"PRICE", "14.95"},
                             {"GENRE", "MYSTERY"}},
                            {{"TITLE", "ATLAS OF FORGOTTEN ROADS"},
                             {"AUTHOR", "TOMAS BRANDT"},
                             {"AUTHOR_2", "ILSE BRANDT"},
                             {"ISBN", "9780000000024"},
                             {"PAGES", "248"},
                             {"MOVIE", "N"},
                             {"PUBLISHER", "MERIDIAN BOOKS"},
                             {"FIRST_ED", "2011-09-01"},
                             {"PRICE", "29.50"},
                             {"GENRE", "HISTORY"}},
                            {{"TITLE", "THE CLOCKWORK ORCHARD"},
                             {"AUTHOR", "JUNE HARROW"},
                             {"ISBN", "9780000000031"},
                             {"PAGES", "420"},
                             {"MOVIE", "Y"},
                             {"PUBLISHER", "LANTERN HOUSE"},
                             {"FIRST_ED", "2005-11-20"},
                             {"PRICE", "9.99"},
                             {"GENRE", "FANTASY"}},
                            {{"TITLE", "SALT AND STARLIGHT"},
                             {"AUTHOR", "ODIN FAIRWEATHER"},
                             {"ISBN", "9780000000048"},
                             {"PAGES", "186"},
                             {"MOVIE", "N"},
                             {"PUBLISHER", "NORTHWIND PRESS"},
                             {"FIRST_ED", "2019-06-30"},
                             {"PRICE", "12.00"},
                             {"GENRE", "ADVENTURE"}}});
    fill(tables.dvddat(), {{{"TITLE", "THE CLOCKWORK ORCHARD"},
                            {"PRODUCER", "BRIGHTWATER PICTURES"},
                            {"LEADMAN", "ALAN MERCER"},
                            {"LEADWOMAN", "NORA QUILL"},
                            {"FORMAT", "DVD"},
                            {"RATING", "PG - PARENTAL GUIDANC"},
                            {"GENRE", "DRAMA"},
                            {"TIME", "118"},
                            {"BOOK", "Y"},
                            {"YEAR", "2008-03-14"},
                            {"PRICE", "7.99"}},
                           {{"TITLE", "COMET OVER CAMDEN"},
                            {"PRODUCER", "SILVER GULL FILMS"},
                            {"LEADMAN", "RAJ PATEL"},
                            {"LEADWOMAN", "ELLA STONE"},
                            {"FORMAT", "BLU-RAY"},
                            {"RATING", "PG-13 - PARENTS STRO"},
                            {"GENRE", "SCIENCE FICTION"},
                            {"TIME", "104"},
                            {"BOOK", "N"},
                            {"YEAR", "2016-10-07"},
                            {"PRICE", "11.49"}},
                           {{"TITLE", "THE PAPER BOATS"},
                            {"PRODUCER", "HARBOUR LIGHT"},
                            {"LEADMAN", "SAM OKAFOR"},
                            {"LEADWOMAN", "LIV HANSEN"},
                            {"FORMAT", "DVD"},
                            {"RATING", "G - GENERAL AUDIENCES"},
                            {"GENRE", "ANIMATION"},
                            {"TIME", "86"},
                            {"BOOK", "N"},
                            {"YEAR", "2012-12-01"},
                            {"PRICE", "5.00"}}});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "shelvix-sample: %s\n", e.what());
    return 1;
  }
  return status;
}
