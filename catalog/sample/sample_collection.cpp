// shelvix-sample FOLDER: fills an empty collection in FOLDER with a few books,
// DVDs (with their cover pictures), genres, ratings and a report name, so that a
// first look at the catalog shows something. Tables that already hold records
// are left alone.
// shelvix-sample --bulk N FOLDER: appends N generated books and N DVDs straight
// through the engine (no per-record locks), for the start-up benchmark.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalog/tables/collection_tables.h"
#include "storage/engine/engine.h"
#include "storage/platform/command_line.h"
#include "storage/platform/utf8_path.h"

// For each name, declares an extern byte array and its size; token pasting turns lighthouse into
// shelvix_cover_lighthouse and shelvix_cover_lighthouse_size.
#define SHELVIX_COVER(name)                          \
  extern const unsigned char shelvix_cover_##name[]; \
  extern const std::size_t shelvix_cover_##name##_size;
SHELVIX_COVER(lighthouse)
SHELVIX_COVER(atlas)
SHELVIX_COVER(orchard)
SHELVIX_COVER(salt)
SHELVIX_COVER(orchard_film)
SHELVIX_COVER(comet)
SHELVIX_COVER(boats)
#undef SHELVIX_COVER

namespace {

using Row = std::vector<std::pair<const char*, const char*>>;

// A record title paired with the picture bytes to store for it.
struct Cover {
  const char* title;
  const unsigned char* bytes;
  std::size_t size;
};

// Returns whether it added the rows (an empty table).
bool fill(shelvix::storage::DbfTable& table, const std::vector<Row>& rows) {
  // Any existing record means nothing is added and false is returned, so a table the user already
  // filled also gets no covers. An empty table with no rows still returns true.
  if (table.recordCount() > 0) return false;
  for (const auto& row : rows) {
    table.insert();
    // Every value is set as text by field name, and the result of post is not checked.
    for (const auto& [field, value] : row) table.fieldByName(field).setAsString(value);
    table.post();
  }
  return true;
}

// Stores each cover in the PIC memo of the record with its title, the way the
// entry screens import a picture: from a file, through FileToBlob.
void addCovers(shelvix::storage::DbfTable& table, const std::vector<Cover>& covers, const std::filesystem::path& dir) {
  // One scratch file in the collection folder is rewritten for each cover and removed at the end.
  const std::filesystem::path path = dir / "shelvix-sample-cover.jpg";
  const std::string file = shelvix::storage::platform::utf8Name(path);  // as the engine takes names
  for (const Cover& c : covers) {
    // A linear scan for each cover that stops at the first record whose TITLE matches. A title
    // with no record is passed over without error.
    for (table.first(); !table.eof(); table.next()) {
      if (table.fieldByName("TITLE").asString() != c.title) continue;
      {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(c.bytes), static_cast<std::streamsize>(c.size));
        // The runtime_error is caught in main, which then exits with 1.
        if (!out) throw std::runtime_error("cannot write " + file);
      }
      table.fileToBlob(file, "PIC");
      break;
    }
  }
  std::error_code ec;
  // The error_code overload keeps remove from throwing when the file was never written because no
  // title matched.
  std::filesystem::remove(path, ec);
}

// Appends `count` records to `file` in an exclusive work area; each record's
// fields cycle through a few values so the table looks like a collection.
bool appendMany(shelvix::storage::Engine& engine, const std::string& file, int count) {
  // Work area 0 is opened in exclusive mode; if either call fails, nothing is appended and false
  // is returned.
  if (!engine.select(0) || !engine.use(file + " EXCLUSIVE")) return false;
  static const char* words[] = {"AMBER", "BRIDGE", "CINDER", "DELTA", "EMBER", "FJORD", "GARNET", "HARBOUR"};
  int fields = engine.fieldCount();
  for (int i = 1; i <= count; ++i) {
    engine.clearRecord();
    for (int f = 1; f <= fields; ++f) {
      char type = engine.fieldType(f);
      if (type != 'C') continue;
      // The word index is (record + field) mod 8. Record 1, field 1 gives words[2], so the text is
      // "CINDER 1". Only character ('C') fields are set; the others keep their cleared values.
      std::string text = std::string(words[(i + f) % 8]) + " " + std::to_string(i);
      engine.setFieldText(f, text);
    }
    // The first failed append ends the loop and returns false before closeDbf is called.
    if (!engine.append()) return false;
  }
  return engine.closeDbf();
}

}  // namespace

int main(int argc, char** argv) {
  // UTF-8 on every system, as the engine takes folder names.
  const std::vector<std::string> args = shelvix::storage::platform::utf8Arguments(argc, argv);
  using shelvix::storage::platform::utf8Path;
  // Bulk mode takes exactly three arguments: --bulk, the count and the folder.
  if (args.size() == 3 && args[0] == "--bulk") {
    shelvix::storage::Engine engine;
    bool failed = false;
    // The handler prints and notes the error but does not stop the run; the flag is checked at the
    // end.
    engine.callbacks().errorHandler = [&failed](const shelvix::storage::EngineError& e) {
      std::fprintf(stderr, "Program halted.\n%s\n", e.fullText().c_str());
      failed = true;
    };
    std::filesystem::create_directories(utf8Path(args[2]));
    {
      shelvix::catalog::CollectionTables tables(engine, nullptr);
      tables.open(args[2]);
    }
    // atoi gives 0 for text that is not a number, and the append loop does not run for 0 or a
    // negative count.
    int n = std::atoi(args[1].c_str());
    const std::filesystem::path folder = utf8Path(args[2]);
    // Books come first; a failure there skips the DVDs. An engine error reported only through the
    // handler still makes the exit code 1.
    if (!appendMany(engine, (folder / "book.dbf").string(), n) ||
        !appendMany(engine, (folder / "dvd.dbf").string(), n) || failed)
      return 1;
    return 0;
  }
  // Outside bulk mode exactly one argument, the folder, is accepted; anything else exits with 2.
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: shelvix-sample FOLDER\n");
    return 2;
  }
  shelvix::storage::Engine engine;
  int status = 0;
  // The latest engine error decides the exit code, or 1 when its code is 0. Work goes on after an
  // error, and main returns this status at the end.
  engine.callbacks().errorHandler = [&status](const shelvix::storage::EngineError& e) {
    std::fprintf(stderr, "Program halted.\n%s\n", e.fullText().c_str());
    status = e.code ? e.code : 1;
  };
  try {
    std::filesystem::create_directories(utf8Path(args[0]));
    shelvix::catalog::CollectionTables tables(engine, nullptr);
    tables.open(args[0]);
    // Each table is filled on its own, so a rerun adds rows only to the tables that are still
    // empty.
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
    // True only when the books were just added, so a rerun does not store covers again over
    // records that already exist.
    const bool newBooks = fill(tables.bookdat(), {{{"TITLE", "THE LIGHTHOUSE KEEPER"},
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
    const bool newDvds = fill(tables.dvddat(), {{{"TITLE", "THE CLOCKWORK ORCHARD"},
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
    const std::filesystem::path folder = utf8Path(args[0]);
    // Covers are matched by TITLE within each table, so THE CLOCKWORK ORCHARD gets one picture
    // among the books and another among the DVDs.
    if (newBooks)
      addCovers(tables.bookdat(),
                {{"THE LIGHTHOUSE KEEPER", shelvix_cover_lighthouse, shelvix_cover_lighthouse_size},
                 {"ATLAS OF FORGOTTEN ROADS", shelvix_cover_atlas, shelvix_cover_atlas_size},
                 {"THE CLOCKWORK ORCHARD", shelvix_cover_orchard, shelvix_cover_orchard_size},
                 {"SALT AND STARLIGHT", shelvix_cover_salt, shelvix_cover_salt_size}},
                folder);
    if (newDvds)
      addCovers(tables.dvddat(),
                {{"THE CLOCKWORK ORCHARD", shelvix_cover_orchard_film, shelvix_cover_orchard_film_size},
                 {"COMET OVER CAMDEN", shelvix_cover_comet, shelvix_cover_comet_size},
                 {"THE PAPER BOATS", shelvix_cover_boats, shelvix_cover_boats_size}},
                folder);
  } catch (const std::exception& e) {
    // Exceptions such as a cover file that cannot be written end the run with 1.
    std::fprintf(stderr, "shelvix-sample: %s\n", e.what());
    return 1;
  }
  // 0 unless the engine's error handler ran.
  return status;
}
