// The grid view's real window under a display (Xvfb in CTest), driven by a
// simulated person: a right click on a column title sorts, Find goes to a key
// of that order, a filter hides rows, memo mode exports onto an existing file
// with either answer, Copy refuses the view's own file and copies to another,
// and Close lets go of the table and its scratch index. Drawing the rows must
// never move the record the navigator and the label follow. Without a display
// every test skips.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/init.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "catalog/app/tests/fruit_table.h"
#include "catalog/screens/grid_memo.h"
#include "catalog/screens/grid_screen.h"
#include "catalog/screens/tests/wx_test_support.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::catalog::screens {
namespace {

using namespace ui_test;
using storage::testing::TempDir;
using storage::testing::TestEngine;

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WxEnvironment("catalog_grid_ui_tests"));

// The grid's commands read and sort whole tables: a little more time than the screens.
constexpr int kGridTicks = 150;

// The middle of a column's title, on the screen.
wxPoint titleOf(wxGrid& grid, int col) {
  const wxRect cell = grid.CellToRect(0, col);
  int x = 0, y = 0;
  grid.CalcScrolledPosition(cell.x + cell.width / 2, 0, &x, &y);
  return grid.GetGridColLabelWindow()->ClientToScreen(wxPoint(x, grid.GetColLabelSize() / 2));
}

// The middle of a cell, on the screen.
wxPoint cellOf(wxGrid& grid, int row, int col) {
  wxRect r = grid.CellToRect(row, col);
  int x = 0, y = 0;
  grid.CalcScrolledPosition(r.x + r.width / 2, r.y + r.height / 2, &x, &y);
  return grid.GetGridWindow()->ClientToScreen(wxPoint(x, y));
}

// With SHELVIX_GRID_SHOTS set to a folder, a picture of the window goes
// there under `name` (for looking at the screen, not for checking it). The
// screen is read by ImageMagick's import: what the toolkit shows there is
// what the person sees.
void picture(wxWindow& window, const char* name) {
  const char* folder = std::getenv("SHELVIX_GRID_SHOTS");
  if (!folder) return;
  window.Update();
  // The toolkit draws at its own pace: let it finish before the picture.
  for (int i = 0; i < 5; ++i) Person::settle();
  const wxRect r = window.GetScreenRect();
  const wxString command = wxString::Format("import -window root -crop %dx%d+%d+%d +repage %s/%s.png", r.width,
                                            r.height, r.x, r.y, wxString::FromUTF8(folder), name);
  wxExecute(command, wxEXEC_SYNC);
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// items.dbf: NAME C20, QTY N6, OK L, NOTES M; five records in an order no key has.
struct Items {
  TempDir dir;
  TestEngine e;
  GridMemory memory;
  std::string tableName = "items.dbf";

  Items() { catalog::fixtures::makeFruitTable(dir.path("items.dbf")); }
};

// The grid's column of NAME texts, top to bottom.
std::string names(wxGrid& grid) {
  std::string out;
  for (int r = 0; r < grid.GetNumberRows(); ++r)
    out += (out.empty() ? "" : " ") + std::string(grid.GetCellValue(r, 0).utf8_str());
  return out;
}

#define REQUIRE_DISPLAY() \
  if (!guiUp) GTEST_SKIP() << "no display"

TEST(GridScreenUi, SortFindFilterMemoExportCopyAndClose) {
  REQUIRE_DISPLAY();
  Items c;
  GridScreen grid(
      WxEnvironment::owner(), c.e.engine, c.memory, [&c] { return c.tableName; }, c.dir.path(""), c.dir.path(""));
  std::deque<std::optional<std::string>> files;
  std::vector<FileChoice> asked;
  grid.setFileChooser([&](const FileChoice& choice) -> std::optional<std::string> {
    asked.push_back(choice);
    auto f = files.front();
    files.pop_front();
    return f;
  });
  const std::filesystem::path exported = c.dir.path("notes.txt");
  std::ofstream(exported) << "old notes";
  wxGrid& g = *grid.grid();
  auto& table = grid.table();
  auto label = [&] { return std::string(grid.recordLabel()->GetLabel().utf8_str()); };
  Person p;
  std::string indexFile;

  std::size_t ran = runScreen(
      grid,
      {[&] {
         EXPECT_TRUE(g.IsShownOnScreen());
         EXPECT_EQ(grid.GetSize(), wxSize(651, 455));
         EXPECT_EQ(g.GetNumberCols(), 4);
         EXPECT_EQ(names(g), "PEAR APPLE MANGO KIWI BANANA") << "record order at first";
         EXPECT_EQ(label(), "Record 1 of 5 Total Records");
         indexFile = grid.commands().indexFileName();
         EXPECT_TRUE(std::filesystem::exists(indexFile));
         // A right click on the logical column's title: true records first.
         p.clickAt(titleOf(g, 2), wxMOUSE_BTN_RIGHT);
       },
       [&] {
         EXPECT_TRUE(c.memory.sorted);
         EXPECT_EQ(c.memory.keyExpression, "IIF(OK,\"True \",\"false\")");
         EXPECT_EQ(grid.commands().depressedColumn(), 2);
         EXPECT_EQ(names(g), "APPLE KIWI PEAR MANGO BANANA");
         EXPECT_EQ(g.GetCellValue(0, 2), "1");
         EXPECT_EQ(g.GetCellValue(2, 2), "");
         p.clickAt(titleOf(g, 0), wxMOUSE_BTN_RIGHT);
       },
       [&] {
         EXPECT_EQ(names(g), "APPLE BANANA KIWI MANGO PEAR");
         picture(grid, "grid-sorted");
         // Drawing every row walked the reader, never the view's table.
         const auto at = table.recNo();
         g.ForceRefresh();
         g.Update();
         EXPECT_EQ(table.recNo(), at);
         p.click(grid.button("&Find"));
       },
       [&] { p.answerInput("MAN"); },
       [&] {
         EXPECT_EQ(table.fieldStr("NAME").substr(0, 5), "MANGO");
         EXPECT_EQ(label(), "Record 3 of 5 Total Records");
         EXPECT_EQ(g.GetGridCursorRow(), 3) << "the grid follows Find";
         p.click(grid.button("F&ilter"));
       },
       [&] { p.answerInput("QTY > 4"); },
       [&] {
         // The rows past the filter's end are found out as they are drawn.
         g.ForceRefresh();
         g.Update();
       },
       [&] {
         EXPECT_EQ(names(g), "APPLE BANANA KIWI");
         p.click(grid.button("F&ilter"));
       },
       [&] { p.answerInput(""); },
       [&] {
         EXPECT_EQ(names(g), "APPLE BANANA KIWI MANGO PEAR") << "an empty filter shows every row again";
         // A double click on APPLE's memo: memo mode.
         p.doubleClickAt(cellOf(g, 0, 3));
       },
       [&] {
         EXPECT_TRUE(grid.commands().memoMode());
         EXPECT_TRUE(grid.memo()->IsShownOnScreen());
         EXPECT_FALSE(g.IsShown());
         EXPECT_EQ(std::string(grid.memo()->GetValue().utf8_str()), "crisp and sweet");
         EXPECT_EQ(std::string(grid.memoTitlePanel()->GetLabel().utf8_str()), "MEMO FIELD:NOTES");
         for (const char* hidden : {"&Sort", "&Close", "&Find", "F&ilter", "F&LM", "Co&py"})
           EXPECT_FALSE(grid.button(hidden)->IsShown()) << hidden;
         EXPECT_TRUE(grid.button("&Back To Browse Mode")->IsShown());
         EXPECT_TRUE(grid.button("&Export Text")->IsEnabled());
         picture(grid, "grid-memo");
         files = {exported.string(), exported.string()};
         p.click(grid.button("&Export Text"));
       },
       [&] {
         wxDialog* box = awaitedBox();
         EXPECT_NE(boxText(box).find("File " + exported.string() + " Exists"), std::string::npos) << boxText(box);
         p.click(buttonOf(box, "Cancel"));
       },
       [&] {
         EXPECT_EQ(fileText(exported), "old notes") << "Cancel leaves the file alone";
         p.click(grid.button("&Export Text"));
       },
       [&] { p.click(buttonOf(awaitedBox(), "Overwrite")); },
       [&] {
         EXPECT_EQ(fileText(exported), "crisp and sweet");
         ASSERT_EQ(asked.size(), 2u);
         EXPECT_EQ(asked[0].title, "Specify a filename to write the current BLOB to");
         p.click(grid.button("&Back To Browse Mode"));
       },
       [&] {
         EXPECT_FALSE(grid.commands().memoMode());
         EXPECT_TRUE(g.IsShownOnScreen());
         files = {c.dir.path("ITEMS.DBF"), c.dir.path("copy.dbf")};
         p.click(grid.button("Co&py"));
       },
       [&] {
         wxDialog* box = awaitedBox();
         EXPECT_NE(boxText(box).find("Cannot copy file to itself"), std::string::npos) << boxText(box);
         p.click(buttonOf(box, "OK"));
       },
       [&] { p.click(grid.button("Co&py")); },
       [&] {
         EXPECT_TRUE(std::filesystem::exists(c.dir.path("copy.dbf")));
         p.click(grid.button("&Close"));
       }},
      kGridTicks, [&grid] { return grid.busy(); });
  EXPECT_EQ(ran, 19u);
  EXPECT_FALSE(table.active()) << "the view's table closes with the view";
  EXPECT_FALSE(indexFile.empty());
  EXPECT_FALSE(std::filesystem::exists(indexFile)) << "the scratch index goes with it";

  storage::DbfTable copy(c.e.engine);
  copy.setDbfFileName(c.dir.path("copy.dbf"));
  copy.setCreateIfNotFound(false);
  copy.open();
  std::string copied;
  for (copy.first(); !copy.eof(); copy.next()) {
    std::string n = copy.fieldStr("NAME");
    copied += (copied.empty() ? "" : " ") + n.substr(0, n.find(' '));
  }
  EXPECT_EQ(copied, "APPLE BANANA KIWI MANGO PEAR") << "the copy takes the view's order";
  EXPECT_TRUE(c.e.trapped.empty());
}

// Moving below the last row starts a new record in a row of its own; what is
// typed there is stored when the person leaves the row, and a cell changed on
// an existing row is stored at once.
TEST(GridScreenUi, TypingBelowTheLastRowAppends) {
  REQUIRE_DISPLAY();
  Items c;
  GridScreen grid(
      WxEnvironment::owner(), c.e.engine, c.memory, [&c] { return c.tableName; }, c.dir.path(""), c.dir.path(""));
  wxGrid& g = *grid.grid();
  auto& table = grid.table();
  Person p;
  std::size_t ran = runScreen(grid,
                              {[&] { p.clickAt(cellOf(g, 4, 0)); },
                               [&] {
                                 EXPECT_EQ(table.recNo(), 5) << "the selected row moves the table";
                                 p.key(WXK_DOWN);
                               },
                               [&] {
                                 EXPECT_EQ(table.state(), storage::DatasetState::Insert);
                                 EXPECT_EQ(g.GetNumberRows(), 6);
                                 EXPECT_EQ(g.GetGridCursorRow(), 5);
                                 p.type("FIG");
                               },
                               [&] { p.key(WXK_RETURN); }, [&] { p.key(WXK_UP); },
                               [&] {
                                 EXPECT_EQ(table.state(), storage::DatasetState::Browse);
                                 EXPECT_EQ(table.recordCount(), 6);
                                 EXPECT_EQ(names(g), "PEAR APPLE MANGO KIWI BANANA FIG");
                                 // A changed cell of an existing record.
                                 p.clickAt(cellOf(g, 0, 1));
                               },
                               [&] { p.type("42"); }, [&] { p.key(WXK_RETURN); },
                               [&] {
                                 EXPECT_EQ(g.GetCellValue(0, 1), "42");
                                 EXPECT_EQ(table.state(), storage::DatasetState::Browse);
                                 p.click(grid.button("&Close"));
                               }},
                              kGridTicks, [&grid] { return grid.busy(); });
  EXPECT_EQ(ran, 9u);
  storage::DbfTable check(c.e.engine);
  check.setDbfFileName(c.dir.path("items.dbf"));
  check.setCreateIfNotFound(false);
  check.open();
  check.go(1);
  EXPECT_EQ(check.fieldByName("QTY").asInteger(), 42);
  check.go(6);
  EXPECT_EQ(check.fieldStr("NAME").substr(0, 4), "FIG ");
  EXPECT_TRUE(c.e.trapped.empty());
}

}  // namespace
}  // namespace shelvix::catalog::screens
