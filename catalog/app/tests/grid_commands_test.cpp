// The grid view's commands over a real table with a scripted person in place
// of the window: the column-title sort and its key rules (a logical field
// sorts true first, a memo field has no key), the typed key, Find, the filter
// and its messages, the field list, memo mode (text and pictures), export over
// an existing file, copy, and the temporary index's life.
#include "catalog/app/grid_commands.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "catalog/app/tests/fruit_table.h"
#include "catalog/tables/collection_tables.h"
#include "storage/index/tag_check.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::catalog {
namespace {

using storage::DatasetState;
using storage::testing::TempDir;
using storage::testing::TestEngine;

// Stands in for the window. Each dialog call is recorded as a pipe-joined string and answered from
// a queue, so a test fills the queues first and then checks what was shown. The other callbacks
// only count.
struct ScriptedGrid : GridView {
  std::vector<std::string> shown;  // "caption|icon|text|buttons" per message box
  std::deque<char> answers;        // message box answers ('O' for OK when none left)
  // typed answers inputBox and files answers chooseFile, front first. When a queue is empty the
  // call returns nullopt.
  std::deque<std::optional<std::string>> typed, files;
  std::vector<std::string> inputs;  // "caption|icon|prompt|initial"
  std::vector<FileChoice> dialogs;
  // enabled goes up on each enable and down on each disable, so 0 means every disable was matched
  // by an enable.
  int enabled = 0, layouts = 0, closed = 0, helps = 0;

  char messageBox(const std::string& caption, const std::string& icon, const std::string& text,
                  const std::string& buttons) override {
    shown.push_back(caption + "|" + icon + "|" + text + "|" + buttons);
    // With no scripted answer every box returns 'O', so a test that queues no answers still runs
    // through each message box.
    if (answers.empty()) return 'O';
    char a = answers.front();
    answers.pop_front();
    return a;
  }
  std::optional<std::string> inputBox(const std::string& caption, const std::string& icon, const std::string& prompt,
                                      const std::string& initial) override {
    inputs.push_back(caption + "|" + icon + "|" + prompt + "|" + initial);
    if (typed.empty()) return std::nullopt;
    auto t = typed.front();
    typed.pop_front();
    return t;
  }
  std::optional<std::string> chooseFile(const FileChoice& choice) override {
    dialogs.push_back(choice);
    if (files.empty()) return std::nullopt;
    auto f = files.front();
    files.pop_front();
    return f;
  }
  void letMessagesRun() override {}
  void setControlsEnabled(bool on) override { enabled += on ? 1 : -1; }
  void layoutChanged() override { ++layouts; }
  void showHelp() override { ++helps; }
  void closeView() override { ++closed; }
};

// NAME C20, QTY N6, OK L, NOTES M: five records in an order no key has.
struct Grid {
  // Member order matters: dir and e are built before table and commands, which use them in their
  // initializers. commands gets the temporary folder, where its TBP index files appear.
  TempDir dir;
  TestEngine e;
  storage::DbfTable table{e.engine};
  GridMemory memory;
  ScriptedGrid view;
  GridCommands commands{table, memory, view, dir.path("")};

  // Each Grid writes a fresh items.dbf with the five fruits before any test opens it.
  Grid() { catalog::fixtures::makeFruitTable(dir.path("items.dbf")); }
  bool open() { return commands.open(dir.path(""), "items.dbf"); }
  std::string name() {
    // NAME is a C20 field, so the value comes back padded. The trailing spaces are cut so that
    // tests compare bare names.
    std::string n = table.fieldStr("NAME");
    while (!n.empty() && n.back() == ' ') n.pop_back();
    return n;
  }
  // The names in the table's current order.
  std::string order() {
    std::string out;
    // The walk ends at eof, so tests that check the current record call name() before order().
    for (table.first(); !table.eof(); table.next()) out += (out.empty() ? "" : " ") + name();
    return out;
  }
  // Returns -1 when no column shows the field, which is also what depressedColumn() reports when
  // no title is down.
  int column(const char* field) {
    const auto& c = commands.columns();
    for (std::size_t i = 0; i < c.size(); ++i)
      if (c[i].field == field) return static_cast<int>(i);
    return -1;
  }
};

TEST(GridCommands, OpeningShowsEveryFieldAndMakesAFreshIndexFile) {
  Grid g;
  ASSERT_TRUE(g.open());
  // Four columns, one for each field of the fruit table.
  ASSERT_EQ(g.commands.columns().size(), 4u);
  EXPECT_EQ(g.commands.fieldLists().displayed, (std::vector<std::string>{"NAME", "QTY", "OK", "NOTES"}));
  EXPECT_TRUE(g.commands.fieldLists().hidden.empty());
  const std::string first = g.commands.indexFileName();
  // rfind at position 0 tests whether the file name starts with TBP.
  EXPECT_NE(std::filesystem::path(first).filename().string().rfind("TBP", 0), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(first));
  // Opening again while already open replaces the index file with a new one and removes the old
  // one.
  ASSERT_TRUE(g.open());
  EXPECT_NE(g.commands.indexFileName(), first) << "each opening has its own index file";
  EXPECT_FALSE(std::filesystem::exists(first)) << "the last one is removed";
  g.commands.close();
  EXPECT_FALSE(g.table.active()) << "the table closes with the view";
  EXPECT_TRUE(g.commands.indexFileName().empty());
  EXPECT_EQ(g.view.closed, 1);
}

// The sort's index file takes the index extension where the unique name has
// none: whatever files the sorts made in the temporary folder go with the view.
TEST(GridCommands, ClosingLeavesNoIndexFileOfTheSortsBehind) {
  Grid g;
  auto leftovers = [&] {
    int n = 0;
    for (const auto& f : std::filesystem::directory_iterator(g.dir.path("")))
      n += f.path().filename().string().rfind("TBP", 0) == 0;
    return n;
  };
  ASSERT_TRUE(g.open());
  g.view.typed.push_back("NAME");
  g.commands.sortByTypedKey();
  ASSERT_TRUE(g.memory.sorted);
  ASSERT_TRUE(g.open());  // the next opening's sort is made again in a file of its own
  g.commands.close();
  EXPECT_EQ(leftovers(), 0);
}

TEST(GridCommands, AMissingTableIsToldAndNothingOpens) {
  Grid g;
  EXPECT_FALSE(g.commands.open(g.dir.path(""), "gone.dbf"));
  // A missing table gives a box with empty caption and icon, in the caption|icon|text|buttons form
  // that every entry of shown uses.
  EXPECT_EQ(g.view.shown, (std::vector<std::string>{"||I cannot find database gone.dbf|&OK"}));
  EXPECT_FALSE(g.commands.tableOpen());
  g.view.typed.push_back("NAME");
  g.commands.sortByTypedKey();
  g.commands.find();
  // A typed answer is queued, yet neither the sort nor Find asks for input while no table is open.
  EXPECT_TRUE(g.view.inputs.empty()) << "every command waits for a table";
}

TEST(GridCommands, ColumnTitleSortFollowsTheFieldType) {
  // QTY orders by quantity 1 3 5 7 9. For OK, "True " sorts before "false" because ASCII puts
  // uppercase before lowercase, and records with equal keys keep record order: APPLE KIWI, then
  // PEAR MANGO BANANA.
  const struct {
    const char* field;
    const char* key;    // the kept key expression afterwards
    const char* order;  // empty: the table stays in record order
    const char* says;   // the message box, if any
  } cases[] = {
      {"NAME", "NAME", "APPLE BANANA KIWI MANGO PEAR", ""},
      {"QTY", "QTY", "MANGO PEAR KIWI BANANA APPLE", ""},
      // True records first: the key text is "True " against "false".
      {"OK", "IIF(OK,\"True \",\"false\")", "APPLE KIWI PEAR MANGO BANANA", ""},
      {"NOTES", "", "PEAR APPLE MANGO KIWI BANANA", "GridView|I|Cannot sort on a mermo field|&OK"},
  };
  // Each case gets a fresh Grid, so one case's sort never carries over into the next.
  for (const auto& c : cases) {
    Grid g;
    ASSERT_TRUE(g.open());
    g.commands.sortByColumn(g.column(c.field));
    EXPECT_EQ(g.memory.keyExpression, c.key) << c.field;
    // sorted is true exactly when a key expression was kept, and false for the refused memo
    // column.
    EXPECT_EQ(g.memory.sorted, *c.key != '\0') << c.field;
    EXPECT_EQ(g.order(), c.order) << c.field;
    EXPECT_EQ(g.view.shown.empty() ? "" : g.view.shown.front(), c.says) << c.field;
    // After a column sort, that column's title stays down. After the refusal, no title is down.
    EXPECT_EQ(g.commands.depressedColumn(), *c.key ? g.column(c.field) : -1) << c.field;
    EXPECT_TRUE(g.e.trapped.empty()) << c.field;
  }
}

TEST(GridCommands, ATypedFieldNameSortsAsItsColumnAndAnEmptyKeyUnsorts) {
  Grid g;
  ASSERT_TRUE(g.open());
  // Lower case and trailing spaces still match the NAME field, so the key is treated as the NAME
  // column's sort and shows no message.
  g.view.typed = {"name  "};
  g.commands.sortByTypedKey();
  EXPECT_EQ(g.memory.keyExpression, "NAME");
  EXPECT_EQ(g.commands.depressedColumn(), g.column("NAME"));
  EXPECT_TRUE(g.view.shown.empty()) << "the column sort says nothing";
  EXPECT_EQ(g.order(), "APPLE BANANA KIWI MANGO PEAR");
  // Another expression: the odd message first, then the sort.
  g.view.typed = {"STR(QTY,6)+NAME"};
  g.commands.sortByTypedKey();
  // The prompt offers the current key, NAME, as its starting text.
  EXPECT_EQ(g.view.inputs.back(), "Sort|?|Key Expression|NAME");
  EXPECT_EQ(g.view.shown, (std::vector<std::string>{"||Its about to do something|&OK"}));
  EXPECT_EQ(g.commands.depressedColumn(), -1);
  // STR(QTY,6)+NAME orders by quantity first: MANGO 1, PEAR 3, KIWI 5, BANANA 7, APPLE 9.
  EXPECT_EQ(g.order(), "MANGO PEAR KIWI BANANA APPLE");
  // Clearing the key returns to record order.
  g.view.typed = {""};
  g.commands.sortByTypedKey();
  EXPECT_FALSE(g.memory.sorted);
  EXPECT_EQ(g.order(), "PEAR APPLE MANGO KIWI BANANA");
  EXPECT_TRUE(g.e.trapped.empty());
}

TEST(GridCommands, AKeyThatDoesNotIndexLeavesTheTableUsable) {
  Grid g;
  ASSERT_TRUE(g.open());
  // Record 3 in record order is MANGO.
  g.table.go(3);
  g.view.typed = {"NAME +", "NO_SUCH_FIELD"};
  g.commands.sortByTypedKey();
  g.commands.sortByTypedKey();
  // Each non-field key first shows the message seen in the previous test, at shown[0] and
  // shown[2], so the refusals sit at indexes 1 and 3.
  EXPECT_EQ(g.view.shown[1], "Sort|!|Bad Key Expression|&OK");
  EXPECT_EQ(g.view.shown[3], "Sort|!|Bad Key Expression|&OK");
  EXPECT_FALSE(g.memory.sorted);
  EXPECT_EQ(g.name(), "MANGO") << "back on the record it was on";
  EXPECT_TRUE(g.e.trapped.empty()) << "the failure is the view's message, not the engine's trap";
  EXPECT_EQ(g.order(), "PEAR APPLE MANGO KIWI BANANA");
}

TEST(GridCommands, FindNeedsASortAndStaysPutWhenNothingMatches) {
  Grid g;
  ASSERT_TRUE(g.open());
  // Without a sort, Find shows its message and never opens the input box.
  g.commands.find();
  EXPECT_EQ(g.view.shown.back(), "Find|!|Database is not sorted.  Sort First!|&OK");
  EXPECT_TRUE(g.view.inputs.empty());
  g.commands.sortByColumn(g.column("NAME"));
  // The first Find uses "KI  " and lands on KIWI. The second uses ZEBRA, finds nothing, and stays
  // on KIWI.
  g.view.typed = {"KI  ", "ZEBRA"};
  g.commands.find();
  EXPECT_EQ(g.name(), "KIWI");
  g.commands.find();
  EXPECT_EQ(g.view.shown.back(), "Find|!|Couldn't find ZEBRA|&OK");
  EXPECT_EQ(g.name(), "KIWI");
  // enabled is back to 0, so every disable during Find was matched by an enable.
  EXPECT_EQ(g.view.enabled, 0) << "the controls follow the table again";
}

TEST(GridCommands, TheFilterTellsWhyItRefuses) {
  const struct {
    std::string typed;
    const char* says;  // empty: accepted
    const char* order;
  } cases[] = {
      {"QTY > 4", "", "APPLE KIWI BANANA"},
      {"OK", "", "APPLE KIWI"},
      {"QTY > 100", "Filter|!|No records Match the Filter.; Database will not be filtered.|&OK",
       "PEAR APPLE MANGO KIWI BANANA"},
      {"QTY >", "Filter|!|Expression Is Not A Valid Dbase Expression|&OK", "PEAR APPLE MANGO KIWI BANANA"},
      {"QTY + 1", "Filter|!|Expression Does Not Evaluate To TRUE or FALSE|&OK", "PEAR APPLE MANGO KIWI BANANA"},
      {"NAME = \"" + std::string(300, 'A') + "\"", "Filter|!|Expression is too long|&OK",
       "PEAR APPLE MANGO KIWI BANANA"},
      {"", "", "PEAR APPLE MANGO KIWI BANANA"},
  };
  // Each case starts on MANGO, so a refused filter can be seen to leave the current record alone.
  // Accepted filters keep record order: QTY > 4 leaves APPLE 9, KIWI 5 and BANANA 7.
  for (const auto& c : cases) {
    Grid g;
    ASSERT_TRUE(g.open());
    g.table.go(3);
    g.view.typed = {c.typed};
    g.commands.filter();
    EXPECT_EQ(g.view.shown.empty() ? "" : g.view.shown.back(), c.says) << c.typed;
    if (*c.says) {
      EXPECT_EQ(g.name(), "MANGO") << "a refused filter leaves the record where it was: " << c.typed;
    }
    EXPECT_EQ(g.order(), c.order) << c.typed;
    EXPECT_TRUE(g.e.trapped.empty()) << c.typed;
  }
}

TEST(GridCommands, TheFieldListDecidesTheColumns) {
  Grid g;
  ASSERT_TRUE(g.open());
  g.commands.sortByColumn(g.column("QTY"));
  // The callback moves QTY to the hidden list and adds an "untitled" entry. The columns are
  // rebuilt from the displayed list as NAME, OK, NOTES and a column with no field.
  g.commands.manageFields([](FieldLists& l) {
    l.hidden.push_back(l.displayed[1]);
    l.displayed.erase(l.displayed.begin() + 1);
    l.displayed.push_back("untitled");
  });
  ASSERT_EQ(g.commands.columns().size(), 4u);
  EXPECT_EQ(g.commands.columns()[1].field, "OK");
  EXPECT_EQ(g.commands.columns()[3].field, "") << "an Untitled entry is a column without a field";
  // The QTY column, whose title was down, is gone, so no title is down any more.
  EXPECT_EQ(g.commands.depressedColumn(), -1) << "the depressed title was let go";
  g.commands.sortByColumn(3);
  EXPECT_EQ(g.view.shown.back(), "GridView|I|Cannot sort on this column|&OK");
  EXPECT_FALSE(g.memory.sorted);
  // The next opening lists hidden fields in lower case after the shown ones.
  g.commands.manageFields([](FieldLists& l) { l.displayed = {"NAME", "Untitled"}; });
  ASSERT_TRUE(g.open());
  // After reopening, all four fields are displayed again in table order, whatever the list held
  // before.
  EXPECT_EQ(g.commands.fieldLists().displayed, (std::vector<std::string>{"NAME", "QTY", "OK", "NOTES"}));
}

TEST(GridCommands, MemoModeShowsPicturesReadOnlyAndExportsTheirBytes) {
  Grid g;
  ASSERT_TRUE(g.open());
  // A binary blob with zero bytes inside, written to cover.jpg so that it can be imported.
  const std::string picture = "\xFF\xD8\xFF\xE0" + std::string(500, '\0') + "\xFF\xD9";
  storage::testing::writeFile(g.dir.path("cover.jpg"), {picture.begin(), picture.end()});
  // NAME is not a memo column, so asking for memo mode there changes nothing.
  g.commands.enterMemoMode(g.column("NAME"));
  EXPECT_FALSE(g.commands.memoMode()) << "only a memo column has memo mode";
  g.commands.enterMemoMode(g.column("NOTES"));
  ASSERT_TRUE(g.commands.memoMode());
  EXPECT_FALSE(g.commands.memoHasContent());
  EXPECT_EQ(memoTitle(g.commands.memoField()), "MEMO FIELD:NOTES");

  g.view.files = {g.dir.path("cover.jpg")};
  g.commands.importText();
  EXPECT_EQ(g.view.dialogs.back().title, "Select any file to put into the current blob");
  EXPECT_EQ(g.view.dialogs.back().filter, "Any File (*.*)|*.*");
  EXPECT_TRUE(g.commands.memoHasContent());
  EXPECT_TRUE(g.commands.memoReadOnly()) << "a picture is never written back as text";
  // The import has already posted, since the table is back in browse state with the file's bytes
  // stored unchanged.
  EXPECT_EQ(g.table.state(), DatasetState::Browse);
  EXPECT_EQ(g.table.memoBytes("notes"), picture);

  // Export onto an existing file: Cancel keeps it, Overwrite replaces it with
  // the stored bytes exactly.
  const std::string out = g.dir.path("out.bin");
  storage::testing::writeFile(out, {'o', 'l', 'd'});
  g.view.files = {out, out};
  // Two exports, each with a file choice and an answer: the first gets Cancel and the second
  // Overwrite.
  g.view.answers = {'C', 'O'};
  g.commands.exportText();
  EXPECT_EQ(g.view.shown.back(), "Blobs|!|File " + out + " Exists; Do You wish to overwrite?|Cancel Overwrite");
  EXPECT_EQ(storage::testing::readFile(out), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  g.commands.exportText();
  EXPECT_EQ(storage::testing::readFile(out), std::vector<std::uint8_t>(picture.begin(), picture.end()));

  g.commands.deleteText();
  EXPECT_FALSE(g.commands.memoHasContent());
  // Deleting clears the stored memo itself, not only the view.
  EXPECT_EQ(g.table.memoBytes("notes"), "");
  g.commands.backToBrowse();
  EXPECT_FALSE(g.commands.memoMode());
  EXPECT_TRUE(g.e.trapped.empty());
}

TEST(GridCommands, FileMistakesAreToldAndChangeNothing) {
  Grid g;
  ASSERT_TRUE(g.open());
  g.commands.enterMemoMode(g.column("NOTES"));
  g.view.files = {g.dir.path("missing.txt")};
  g.commands.importText();
  // find is used because the text after "The file " depends on the path.
  EXPECT_NE(g.view.shown.back().find("Import Text|!|The file "), std::string::npos) << g.view.shown.back();
  EXPECT_EQ(g.table.state(), DatasetState::Browse);
  EXPECT_FALSE(g.commands.memoHasContent());

  g.commands.backToBrowse();
  // A copy onto the table itself, under another letter case, is refused; one
  // into a folder that is not there is told.
  std::string self = g.dir.path("ITEMS.DBF");
  // One file choice for each copy call: the table under upper case, then a path whose folders do
  // not exist.
  g.view.files = {self, g.dir.path("no/such/folder/copy.dbf")};
  g.commands.copy();
  EXPECT_EQ(g.view.shown.back(), "Copy to|!|Cannot copy file to itself|&OK");
  g.commands.copy();
  EXPECT_NE(g.view.shown.back().find("Copy to|!|The records could not be copied to "), std::string::npos)
      << g.view.shown.back();
  EXPECT_TRUE(g.e.trapped.empty());
  // Neither failed copy moved the table off record order or raised an engine trap.
  EXPECT_EQ(g.order(), "PEAR APPLE MANGO KIWI BANANA");
}

TEST(GridCommands, ACopyTakesTheRecordsInTheViewsOrder) {
  Grid g;
  ASSERT_TRUE(g.open());
  g.commands.sortByColumn(g.column("NAME"));
  // Record 4 in record order is KIWI, and the copy puts the view back on it afterwards.
  g.table.go(4);
  g.view.files = {g.dir.path("copy.dbf")};
  g.commands.copy();
  EXPECT_EQ(g.name(), "KIWI") << "back on the record it was on";
  storage::Engine other;
  storage::DbfTable copy(other);
  copy.setDbfFileName(g.dir.path("copy.dbf"));
  copy.open();
  std::string names;
  for (copy.first(); !copy.eof(); copy.next()) names += copy.fieldByName("NAME").asString() + " ";
  // The copy holds the records in the view's NAME order, not in their record order.
  EXPECT_EQ(names, "APPLE BANANA KIWI MANGO PEAR ");
}

TEST(GridCommands, TheKeptSortIsMadeAgainAtTheNextOpening) {
  Grid g;
  ASSERT_TRUE(g.open());
  // The OK sort is kept in memory across close, and the next open builds it again.
  g.commands.sortByColumn(g.column("OK"));
  g.commands.close();
  ASSERT_TRUE(g.open());
  EXPECT_TRUE(g.memory.sorted);
  EXPECT_EQ(g.commands.depressedColumn(), g.column("OK"));
  EXPECT_EQ(g.order(), "APPLE KIWI PEAR MANGO BANANA");
  // "T" matches the first key in the kept order, "True " for APPLE.
  g.view.typed = {"T"};
  g.commands.find();
  EXPECT_EQ(g.name(), "APPLE") << "Find works on the kept order";
}

// The book screen's table stays open while its grid sorts, edits and adds:
// book.mdx must follow every change, or the screen would later miss books
// or halt on them.
TEST(GridCommands, EditsWhileSortedReachTheBookIndex) {
  TempDir dir;
  TestEngine e;
  CollectionTables tables{e.engine, nullptr};
  tables.open(dir.path(""));
  storage::DbfTable& book = tables.bookdat();
  for (const char* title : {"EMMA", "DUNE", "ULYSSES"}) {
    book.insert();
    book.fieldByName("TITLE").setAsString(title);
    book.fieldByName("ISBN").setAsString(std::string("1-") + title);
    book.post();
  }
  // As after an earlier run: the header on disk names the production index.
  book.flushDbf();
  storage::DbfTable grid(e.engine);
  GridMemory memory;
  ScriptedGrid view;
  GridCommands commands(grid, memory, view, dir.path(""));
  ASSERT_TRUE(commands.open(dir.path(""), "book.dbf"));
  ASSERT_TRUE(grid.ordered()) << "the grid opens the table with its index";
  int title = -1;
  for (std::size_t i = 0; i < commands.columns().size(); ++i)
    if (commands.columns()[i].field == "TITLE") title = static_cast<int>(i);
  commands.sortByColumn(title);
  ASSERT_TRUE(memory.sorted);

  grid.first();  // DUNE, first by title
  grid.edit();
  grid.fieldByName("ISBN").setAsString("9-DUNE");
  // This edit and the append below are posted while the temporary sort orders the grid.
  ASSERT_TRUE(grid.post());
  grid.append();
  grid.fieldByName("TITLE").setAsString("BELOVED");
  grid.fieldByName("ISBN").setAsString("2-BELOVED");
  ASSERT_TRUE(grid.post());
  commands.close();

  // Another session finds every book by its ISBN, and the index is in step.
  TestEngine other;
  CollectionTables again{other.engine, nullptr};
  again.open(dir.path(""));
  storage::DbfTable& books = again.bookdat();
  std::string isbns;
  for (books.first(); !books.eof(); books.next()) isbns += books.fieldByName("ISBN").asString() + " ";
  // The edited DUNE now sorts last by ISBN, and the appended BELOVED appears, so the index took
  // both changes.
  EXPECT_EQ(isbns, "1-EMMA 1-ULYSSES 2-BELOVED 9-DUNE ") << "ISBN order";
  for (const char* isbn : {"9-DUNE", "2-BELOVED", "1-EMMA"}) EXPECT_TRUE(books.findExact(isbn)) << isbn;
  // Compares book.mdx against the table on disk; failure holds the reason when they are out of
  // step.
  const storage::IndexCheck check = storage::checkIndexFile(other.engine, dir.path("book.mdx"));
  EXPECT_TRUE(check.inStep()) << check.failure;
  EXPECT_TRUE(e.trapped.empty());
  // Any trap raised in the second session fails the test with its full text.
  for (const auto& t : other.trapped) ADD_FAILURE() << t.fullText();
}

TEST(GridCommands, HelpTextAndLabel) {
  EXPECT_EQ(gridHelpLines().size(), 16u);
  EXPECT_EQ(gridHelpLines()[10], "             Toggles a logical field.  IE: T to F or Y to N");
  EXPECT_EQ(gridRecordLabel(3, 10), "Record 3 of 10 Total Records");
  // Text with CR LF and a trailing 0x1A counts as text. Four bytes that include a zero do not.
  EXPECT_TRUE(memoIsText("two lines\r\nof text\x1A"));
  EXPECT_FALSE(memoIsText(std::string("BM\x00\x01", 4)));
}

}  // namespace
}  // namespace shelvix::catalog
