// End-to-end runs of the real screens under a display (Xvfb in CTest): a
// simulated person types into the fields, presses navigator buttons, opens
// the menu commands with their access keys and answers the boxes; the tables
// are then read back with the shelvix-dbf tool. Without a display every test
// skips.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "catalog/app/record_commands.h"
#include "catalog/controls/command_bar_view.h"
#include "catalog/controls/db_controls.h"
#include "catalog/controls/dialog_defaults.h"
#include "catalog/controls/message_dialogs.h"
#include "catalog/screens/company_screen.h"
#include "catalog/screens/entry_screen.h"
#include "catalog/screens/list_screen.h"
#include "catalog/screens/report_output.h"
#include "catalog/screens/tests/wx_test_support.h"
#include "catalog/tables/collection_tables.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::catalog::screens {
namespace {

using namespace ui_test;
using storage::testing::TempDir;
using storage::testing::TestEngine;

// Drives the catalog's entry, list and company screens the way a person would and then checks what
// reached the tables on disk. The environment registered here is stored only so that registration
// runs before any test. A test builds a Collection (a temporary folder whose tables are opened on
// a test engine), constructs a screen, and hands runScreen a list of steps, each a lambda that
// acts through Person or checks state; runScreen returns how many steps ran, which the test
// compares with its step count. After the screen closes, the tables are closed and read back from
// the files with the command-line table tool through tool() or columns(). Where a test needs a
// second copy of the program, it opens another CollectionTables on the same folder with its own
// TestEngine to hold locks or post competing changes.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WxEnvironment("catalog_screens_ui_tests"));

// What shelvix-dbf prints for `args` (run in `folder`).
std::string tool(const std::string& folder, const std::string& args) {
  // The shell first changes into the folder so table names in args are found there. The folder and
  // the tool path are single-quoted so spaces survive, while args stays unquoted so it can carry
  // several words. The tool path is pasted in by adjacent string-literal joining, so the macro
  // must expand to a string literal. Merging stderr into stdout puts a failing tool's message into
  // the test's mismatch report.
  std::string command = "cd '" + folder + "' && '" SHELVIX_DBF_TOOL "' " + args + " 2>&1";
  std::string out;
  // If popen fails, the result is an empty string, which fails the caller's comparison instead of
  // crashing the test.
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // pclose waits for the tool to exit. Its exit status is ignored; only the printed text is
    // compared.
    pclose(p);
  }
  return out;
}

// The values of some columns of `table`, a record a line, fields joined by
// ",": the dump's columns picked by name (the values hold no commas).
std::string columns(const std::string& folder, const std::string& table, const std::vector<std::string>& names) {
  // The dump's first line names the columns and each later line is one record, with fields
  // separated by commas.
  std::istringstream in(tool(folder, "dump " + table));
  std::string line, out;
  std::vector<std::size_t> picks;
  // getline yields no cell for an empty last field, so a line ending in a comma gets one empty
  // cell added. For example, "a,b," gives {"a","b",""}, and ",FANTASY" gives {"","FANTASY"}.
  auto split = [](const std::string& l) {
    std::vector<std::string> cells;
    std::stringstream ls(l);
    for (std::string cell; std::getline(ls, cell, ',');) cells.push_back(cell);
    if (!l.empty() && l.back() == ',') cells.emplace_back();
    return cells;
  };
  // header is true only on the first pass, because the loop's step clears it after each line.
  for (bool header = true; std::getline(in, line); header = false) {
    // The dump ends its lines with "\r\n", as the expected strings in the tests show, so the '\r'
    // is dropped before splitting.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto cells = split(line);
    if (header) {
      // Picks follow the order of names, not the dump's order. A name missing from the header adds
      // nothing, and a header name that appears twice adds both positions.
      for (const auto& n : names)
        for (std::size_t i = 0; i < cells.size(); ++i)
          if (cells[i] == n) picks.push_back(i);
      continue;
    }
    for (std::size_t k = 0; k < picks.size(); ++k)
      out += (k ? "," : "") + (picks[k] < cells.size() ? cells[picks[k]] : std::string());
    // Records are joined with a plain "\n", so expectations built with columns() use no '\r'.
    out += "\n";
  }
  return out;
}

// A per-test fixture. Members are built in declaration order, so dir and e exist before tables
// uses e.engine and the constructor uses dir. They are destroyed in reverse order, so the tables
// go before their engine and folder.
struct Collection {
  TempDir dir;
  TestEngine e;
  CollectionTables tables{e.engine, nullptr};
  // Both callbacks do nothing; the second is the report runner, which a test may replace through
  // runReport.
  ScreenServices services{[] {}, [](wxWindow*, RecordScreenKind, ScreenCommand) {}};
  Collection() { tables.open(dir.path("")); }
  // Adds one record: insert, set each (field, text) pair by field name as a string, then post.
  void add(storage::DbfTable& t, std::vector<std::pair<const char*, const char*>> values) {
    t.insert();
    for (auto& [f, v] : values) t.fieldByName(f).setAsString(v);
    t.post();
  }
  // An empty name gives the temporary folder itself.
  std::string folder() const { return dir.path(""); }
};

// Must be the first statement of a test. GTEST_SKIP returns from the test body, so nothing after
// it runs without a display.
#define REQUIRE_DISPLAY() \
  if (!guiUp) GTEST_SKIP() << "no display"

TEST(ScreensUi, TypingThroughTheBookScreenInTabOrder) {
  REQUIRE_DISPLAY();
  Collection c;
  // The genre exists before the screen is made, so the Down key at the end of the steps has this
  // genre to pick.
  c.add(c.tables.genredat(), {{"GENRE", "Fantasy"}});
  EntryScreen book(nullptr, RecordScreenKind::Book, c.tables, c.services);
  Person p;
  // One text per field, typed after Tab from the field before; the Y/N list
  // takes no text and is passed by Tab; the genre lookup is chosen by key.
  std::size_t ran =
      runScreen(book, {[&] { EXPECT_EQ(wxWindow::FindFocus(), book.control("TITLE")) << "the title has the focus"; },
                       [&] { p.click(book.control("TITLE")); }, [&] { p.type("the hobbit"); },
                       [&] { p.key(WXK_TAB), p.type("tolkien"); }, [&] { p.key(WXK_TAB), p.type("second"); },
                       [&] { p.key(WXK_TAB), p.type("third"); }, [&] { p.key(WXK_TAB), p.type("0-261-10295"); },
                       [&] { p.key(WXK_TAB), p.type("31x0"); },
                       [&] { p.key(WXK_TAB), p.key(WXK_TAB), p.type("WWW.Tolkien.COM"); },
                       [&] { p.key(WXK_TAB), p.type("allen & unwin"); }, [&] { p.key(WXK_TAB), p.type("1937-09-21"); },
                       // The genre is a choice from its list: the arrow key picks the first genre.
                       [&] { p.key(WXK_TAB), p.type("12.505"); }, [&] { p.key(WXK_TAB), p.key(WXK_DOWN); },
                       [&] { EXPECT_EQ(c.tables.bookdat().state(), storage::DatasetState::Insert); },
                       // Close posts what is being typed.
                       [&] { p.click(book.closeButton()); }});
  // A count below 15 means not every step ran, so any checks inside the missing steps never
  // happened.
  EXPECT_EQ(ran, 15u);
  // The tables are closed before the dump because the tool reads the files from a separate
  // process.
  c.tables.close();
  // The stored values show the screen's own handling: title, authors and publisher upper-cased;
  // the web page lower-cased; "31x0" kept as the digits 310; MOVIE left blank after the two Tabs;
  // and 12.505 stored with two decimals as 12.50.
  EXPECT_EQ(tool(c.folder(), "dump book.dbf"),
            "TITLE,AUTHOR,AUTHOR_2,AUTHOR_3,ISBN,PAGES,MOVIE,WEBPAGE,PIC,PUBLISHER,FIRST_ED,PRICE,GENRE\r\n"
            "THE HOBBIT,TOLKIEN,SECOND,THIRD,0-261-10295,310,,www.tolkien.com,0,ALLEN & UNWIN,1937-09-21,12.50,"
            "Fantasy\r\n");
  // No errors were caught in the engine's trapped list during the run.
  EXPECT_TRUE(c.e.trapped.empty());
}

TEST(ScreensUi, PrintListingStoresTheRecordBeingTypedFirst) {
  REQUIRE_DISPLAY();
  Collection c;
  std::vector<std::string> printed;
  // The report goes to a file so that no preview or print dialog blocks the steps.
  std::string pdf = c.dir.path("listing.pdf");
  ReportOutput reports(c.tables, c.e.engine);
  // The callback records the book table's state at the moment the report is asked for. Browse
  // rather than Insert there proves the screen posted the typed book before calling out.
  c.services.runReport = [&](wxWindow* parent, RecordScreenKind kind, ScreenCommand command) {
    // By now the typed book is stored.
    printed.push_back(std::string(kind == RecordScreenKind::Book ? "book " : "other ") +
                      (command == ScreenCommand::PrintListing ? "listing" : "record") + " in state " +
                      std::to_string(static_cast<int>(c.tables.bookdat().state())));
    // Runs the real report for this screen and command to the PDF path, so the counters and the
    // file can be checked afterwards.
    reports.runTo(parent, reportFor(kind, command), {ReportDestination::File, pdf});
  };
  EntryScreen book(nullptr, RecordScreenKind::Book, c.tables, c.services);
  Person p;
  std::size_t ran =
      runScreen(book, {[&] { p.click(book.control("TITLE")); }, [&] { p.type("the hobbit"); },
                       [&] { EXPECT_EQ(c.tables.bookdat().state(), storage::DatasetState::Insert); },
                       [&] { book.runCommand(ScreenCommand::PrintListing); }, [&] { p.click(book.closeButton()); }});
  EXPECT_EQ(ran, 5u);
  // The state is compared as an int, so a mismatch prints a number rather than an enum the
  // framework cannot show.
  EXPECT_EQ(printed, std::vector<std::string>{"book listing in state " +
                                              std::to_string(static_cast<int>(storage::DatasetState::Browse))});
  // Exactly one report was processed, so the command did not run twice.
  EXPECT_EQ(reports.counters().processed, 1);
  EXPECT_TRUE(std::filesystem::exists(pdf));
}

TEST(ScreensUi, NavigatorAndMenuKeepTheDeletedLabelRight) {
  REQUIRE_DISPLAY();
  Collection c;
  for (const char* g : {"FANTASY", "HISTORY", "POETRY"}) c.add(c.tables.fgenredat(), {{"GENRE", g}});
  ListScreen screen(nullptr, RecordScreenKind::FilmGenre, c.tables, c.services);
  auto& table = c.tables.fgenredat();
  // Starts on FANTASY, record 1, so one Next lands on HISTORY.
  table.first();
  Person p;
  auto nav = [&](int index) {
    // The navigator's buttons, First ... Refresh, in order.
    auto children = screen.navigator()->GetChildren();
    // Relies on the navigator's children standing in the order listed in the enum below.
    wxWindow* b = children[static_cast<std::size_t>(index)];
    p.click(b);
  };
  // Positions of the navigator's buttons counted from 0, so Delete is the sixth child.
  enum { First, Prior, Next, Last, Insert, Delete };
  std::size_t ran =
      runScreen(screen, {[&] { nav(Next); },
                         [&] {
                           // Trace of the steps: Next goes to record 2, HISTORY, and Delete marks
                           // it. Alt+R recalls it. Delete marks it again. Last moves to POETRY,
                           // which is unmarked, and Prior comes back to the marked record. Pack
                           // then removes it, and Insert adds NOIR.
                           EXPECT_EQ(table.recNo(), 2);
                           nav(Delete);
                         },
                         [&] { EXPECT_TRUE(screen.deletedLabel()->shown()) << "Delete shows the label"; },
                         [&] { p.key('r', wxMOD_ALT); },  // "&Recall"
                         [&] {
                           EXPECT_FALSE(screen.deletedLabel()->shown()) << "Recall hides it";
                           EXPECT_FALSE(table.deleted());
                           // The access key leaves the bar in keyboard mode.
                           p.key(WXK_ESCAPE);
                         },
                         [&] { nav(Delete); }, [&] { nav(Last); },
                         [&] {
                           EXPECT_FALSE(screen.deletedLabel()->shown());
                           nav(Prior);
                         },
                         [&] {
                           EXPECT_TRUE(screen.deletedLabel()->shown());
                           // "&Pack" with the mouse: the first item of the bar. No Escape
                           // after it: the bar must not stay open and swallow the next click.
                           wxRect bar = screen.commandBar()->GetScreenRect();
                           // 30 pixels in from the bar's left edge, at half its height, falls on
                           // the first title, Pack.
                           p.clickAt({bar.x + 30, bar.y + bar.height / 2});
                         },
                         [&] {
                           // Three records minus the packed HISTORY leaves two.
                           EXPECT_EQ(table.recordCount(), 2);
                           EXPECT_FALSE(screen.deletedLabel()->shown()) << "nothing is marked after a pack";
                         },
                         [&] { nav(Insert); },
                         [&] {
                           EXPECT_EQ(wxWindow::FindFocus(), screen.firstEdit()) << "Insert puts the cursor in the edit";
                           p.type("noir");
                         },
                         [&] { p.click(screen.closeButton()); }});
  EXPECT_EQ(ran, 13u);
  c.tables.close();
  // The --deleted column is blank on every remaining record; HISTORY is gone and the inserted
  // genre is stored upper-cased at the end.
  EXPECT_EQ(tool(c.folder(), "dump fgenre.dbf --deleted"), "_deleted,GENRE\r\n,FANTASY\r\n,POETRY\r\n,NOIR\r\n");
  EXPECT_TRUE(c.e.trapped.empty());
}

// The navigator's moves stay enabled while a record is edited and post it; a
// move whose post another copy's lock refuses says why and keeps the record on
// the screen as typed, and the same move goes through once the lock is gone.
TEST(ScreensUi, NavigatorMovesPostTheRecordBeingEdited) {
  REQUIRE_DISPLAY();
  Collection c;
  for (const char* g : {"FANTASY", "HISTORY", "NOIR"}) c.add(c.tables.fgenredat(), {{"GENRE", g}});
  ListScreen screen(nullptr, RecordScreenKind::FilmGenre, c.tables, c.services);
  auto& table = c.tables.fgenredat();
  // Starts on record 1, which the first edit appends an S to.
  table.first();
  // Another copy of the program, which will hold record 2's lock for a while.
  TestEngine otherEngine;
  CollectionTables other(otherEngine.engine, nullptr);
  other.open(c.folder());
  auto& theirs = other.fgenredat();
  Person p;
  enum { First, Prior, Next, Last };
  auto button = [&](int index) { return screen.navigator()->GetChildren()[static_cast<std::size_t>(index)]; };
  std::string boxText;
  // End puts the cursor after the existing text, so typing appends: FANTASY becomes FANTASYS and
  // the table goes into Edit.
  std::size_t ran = runScreen(screen, {[&] { p.click(screen.firstEdit()); }, [&] { p.key(WXK_END), p.type("S"); },
                                       [&] {
                                         EXPECT_EQ(table.state(), storage::DatasetState::Edit);
                                         EXPECT_TRUE(button(Next)->IsEnabled()) << "a move is a way to post";
                                         p.click(button(Next));
                                       },
                                       [&] {
                                         EXPECT_EQ(table.state(), storage::DatasetState::Browse);
                                         EXPECT_EQ(table.recNo(), 2);
                                         // The other copy moves to record 2 and locks it; true
                                         // means it got the lock before this screen tries to post
                                         // there.
                                         theirs.gotoBookmark(2);
                                         EXPECT_TRUE(theirs.rLock());
                                         p.click(screen.firstEdit());
                                       },
                                       [&] { p.key(WXK_END), p.type("S"); }, [&] { p.click(button(Next)); },
                                       [&] {
                                         // The message may be spread over several static texts, so
                                         // all their labels are joined before the search for the
                                         // lock message.
                                         wxDialog* box = awaitedBox();
                                         for (auto* child : box->GetChildren())
                                           if (auto* text = dynamic_cast<wxStaticText*>(child))
                                             boxText += text->GetLabel().utf8_string();
                                         p.click(buttonOf(box, "OK"));
                                       },
                                       [&] {
                                         // The refused move left the edit pending on record 2,
                                         // with the typed text still in the buffer.
                                         EXPECT_EQ(table.state(), storage::DatasetState::Edit);
                                         EXPECT_EQ(table.recNo(), 2) << "the move stayed";
                                         // fieldStr returns the whole fixed-width field: 8 letters
                                         // plus 22 blanks make the 30 characters of GENRE.
                                         EXPECT_EQ(table.fieldStr("genre"), "HISTORYS" + std::string(22, ' '));
                                         // Once the lock is released, the same Next both posts
                                         // record 2 and moves on to record 3.
                                         theirs.unlock();
                                         p.click(button(Next));
                                       },
                                       [&] {
                                         EXPECT_EQ(table.state(), storage::DatasetState::Browse);
                                         EXPECT_EQ(table.recNo(), 3);
                                         p.click(screen.closeButton());
                                       }});
  EXPECT_EQ(ran, 9u);
  EXPECT_NE(boxText.find("Lock failed [Post]"), std::string::npos) << boxText;
  other.close();
  c.tables.close();
  // Both appended S's reached the file; NOIR was never edited.
  EXPECT_EQ(tool(c.folder(), "dump fgenre.dbf"), "GENRE\r\nFANTASYS\r\nHISTORYS\r\nNOIR\r\n");
  EXPECT_TRUE(c.e.trapped.empty());
}

// Two copies on one folder: B saves a change of the record that A has on its
// screen; when A saves its own edit it is asked first, and No leaves B's
// version on A's screen, which stays open.
TEST(ScreensUi, SavingOverAnotherCopysChangeIsAskedFirst) {
  REQUIRE_DISPLAY();
  Collection c;
  for (const char* g : {"FANTASY", "NOIR"}) c.add(c.tables.fgenredat(), {{"GENRE", g}});
  ListScreen screen(nullptr, RecordScreenKind::FilmGenre, c.tables, c.services);
  auto& table = c.tables.fgenredat();
  table.first();
  TestEngine otherEngine;
  CollectionTables other(otherEngine.engine, nullptr);
  other.open(c.folder());
  auto& theirs = other.fgenredat();
  Person p;
  std::string question;
  // The other copy changes record 1 and posts it before this screen starts typing, so this
  // screen's edit starts from a record that is already out of date.
  std::size_t ran = runScreen(screen, {[&] {
                                         theirs.first();
                                         theirs.edit();
                                         theirs.fieldByName("GENRE").setAsString("WESTERN");
                                         EXPECT_TRUE(theirs.post());
                                         p.click(screen.firstEdit());
                                       },
                                       [&] { p.key(WXK_END), p.type("S"); }, [&] { p.click(screen.closeButton()); },
                                       [&] {
                                         wxDialog* box = awaitedBox();
                                         for (auto* child : box->GetChildren())
                                           if (auto* text = dynamic_cast<wxStaticText*>(child))
                                             question += text->GetLabel().utf8_string();
                                         // No drops this screen's typed FANTASYS and keeps the
                                         // other copy's version.
                                         p.click(buttonOf(box, "No"));
                                       },
                                       [&] {
                                         EXPECT_TRUE(screen.IsShown()) << "the screen stays open";
                                         EXPECT_EQ(table.state(), storage::DatasetState::Browse);
                                         // The screen now shows the other copy's value, padded to
                                         // the field's 30 characters (7 letters and 23 blanks).
                                         EXPECT_EQ(table.fieldStr("genre"), "WESTERN" + std::string(23, ' '));
                                         p.click(screen.closeButton());
                                       }});
  EXPECT_EQ(ran, 5u);
  // Compared with the shared question text, so the wording is checked against the same source the
  // screen uses.
  EXPECT_EQ(question, editConflictQuestion());
  other.close();
  c.tables.close();
  // The file keeps the other copy's change and not this screen's edit.
  EXPECT_EQ(tool(c.folder(), "dump fgenre.dbf"), "GENRE\r\nWESTERN\r\nNOIR\r\n");
  EXPECT_TRUE(c.e.trapped.empty());
}

// The company screen's Close stores the name first; while another copy holds
// the lock it says why and stays open with the name as typed.
TEST(ScreensUi, CompanyScreenClosesOnlyOnceTheNameIsStored) {
  REQUIRE_DISPLAY();
  Collection c;
  CompanyScreen screen(nullptr, c.tables);
  TestEngine otherEngine;
  CollectionTables other(otherEngine.engine, nullptr);
  other.open(c.folder());
  auto& theirs = other.compdat();
  auto& table = c.tables.compdat();
  wxWindow* closeButton = screen.FindWindow(wxID_CLOSE);
  Person p;
  std::size_t ran = runScreen(screen, {[&] {
                                         theirs.refresh();  // its work area is the engine's current one
                                         // The other copy takes the lock through its engine and
                                         // holds it until unlock, so this screen's first Close
                                         // cannot store the name.
                                         EXPECT_TRUE(theirs.engine().aLock());
                                         p.click(screen.nameEdit());
                                       },
                                       [&] { p.type("Acme Books"); }, [&] { p.click(closeButton); },
                                       [&] { p.click(buttonOf(awaitedBox(), "OK")); },
                                       [&] {
                                         EXPECT_TRUE(screen.IsShown()) << "the screen stays open";
                                         // The name is still unposted, so nothing typed was lost
                                         // by the refused Close.
                                         EXPECT_EQ(table.state(), storage::DatasetState::Insert);
                                         theirs.unlock();
                                         p.click(closeButton);
                                       }});
  EXPECT_EQ(ran, 5u);
  // After the steps, the second Close has posted the name.
  EXPECT_EQ(table.state(), storage::DatasetState::Browse);
  other.close();
  c.tables.close();
  // The name is stored with its mixed case as typed.
  EXPECT_EQ(tool(c.folder(), "dump company.dbf"), "NAME\r\nAcme Books\r\n");
  EXPECT_TRUE(c.e.trapped.empty());
}

TEST(ScreensUi, SearchAsksFindsAndKeepsItsPlacement) {
  REQUIRE_DISPLAY();
  Collection c;
  // Contains a prefix match (PG-13), a case variant (Pg) and the exact value (PG), so a
  // case-sensitive search for "PG" finds records 2 and then 4, skipping 3.
  for (const char* r : {"G", "PG-13", "Pg", "PG"}) c.add(c.tables.ratedat(), {{"RATE", r}});
  ListScreen screen(nullptr, RecordScreenKind::Rating, c.tables, c.services);
  auto& table = c.tables.ratedat();
  table.first();
  Person p;
  wxRect inputPlace;
  std::vector<wxString> captions;
  // Alt+S opens Search through its access key.
  std::size_t ran = runScreen(screen, {[&] { p.key('s', wxMOD_ALT); },  // "&Search"
                                       [&] {
                                         wxDialog* box = p.box();
                                         // The input box's place is kept for the centring checks
                                         // at the end.
                                         inputPlace = box->GetScreenRect();
                                         captions.push_back(box->GetTitle());
                                         p.type("PG");
                                       },
                                       [&] { p.click(buttonOf(p.box(), "OK")); },
                                       [&] {
                                         wxDialog* box = p.box();
                                         captions.push_back(box->GetTitle());
                                         // Yes keeps searching past PG-13.
                                         p.click(buttonOf(box, "Yes"));
                                       },
                                       [&] {
                                         wxDialog* box = p.box();
                                         captions.push_back(box->GetTitle());
                                         // No stops the search on the record just found.
                                         p.click(buttonOf(box, "No"));
                                       },
                                       [&] {
                                         // The search finishes before Escape; Escape then leaves
                                         // the keyboard mode the Alt access key left on the bar.
                                         p.awaitHandled();
                                         p.key(WXK_ESCAPE);
                                       },
                                       [&] { p.click(screen.closeButton()); }});
  EXPECT_EQ(ran, 7u);
  const wxString blanks(' ', 38);
  // Each caption is "Found " plus the whole padded field: "PG-13" with 35 blanks and "PG" with 38
  // make the 40 characters of RATE.
  EXPECT_EQ(captions, (std::vector<wxString>{"Exact Case-Sensitive Search For?", "Found PG-13" + wxString(' ', 35),
                                             "Found PG" + blanks}));
  EXPECT_EQ(table.recNo(), 4) << "the search stopped on the last record found";
  // The boxes are centred in the area the Search command set: x 100..700, y top..250.
  EXPECT_NEAR(inputPlace.x + inputPlace.width / 2, 400, 2);
  // Vertically the centre is halfway between the default top placement and 250.
  EXPECT_NEAR(inputPlace.y + inputPlace.height / 2, (controls::dialogDefaults().placeY + 250) / 2, 2);
}

TEST(ScreensUi, PictureImportStoresAnyBytesAndShowsOnlyPictures) {
  REQUIRE_DISPLAY();
  Collection c;
  c.add(c.tables.dvddat(), {{"TITLE", "ALIEN"}, {"ISBN", "1"}});
  std::string notes = c.dir.path("notes.txt");
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete before the screen reads it.
  std::ofstream(notes, std::ios::binary) << "not a picture at all";
  EntryScreen dvd(nullptr, RecordScreenKind::Dvd, c.tables, c.services);
  Person p;
  // Both start opposite to their expected values, so a step that never ran fails the checks at the
  // end.
  bool shownAfterText = true, shownAfterJpeg = false;
  std::size_t ran = runScreen(dvd, {[&] { p.click(dvd.importButton()); },
                                    [&] {
                                      EXPECT_TRUE(dvd.fileNameEdit()->IsShown());
                                      EXPECT_EQ(wxWindow::FindFocus(), dvd.fileNameEdit()->text());
                                      p.type(notes.c_str());
                                    },
                                    [&] { p.key(WXK_TAB); },
                                    [&] {
                                      // Tab leaves the name edit, which both imports the file and
                                      // hides the edit.
                                      EXPECT_FALSE(dvd.fileNameEdit()->IsShown());
                                      shownAfterText = dvd.picture()->hasPicture();
                                      p.click(dvd.importButton());
                                    },
                                    [&] { p.type(SHELVIX_SAMPLE_JPEG); }, [&] { p.key(WXK_TAB); },
                                    [&] {
                                      shownAfterJpeg = dvd.picture()->hasPicture();
                                      p.click(dvd.closeButton());
                                    }});
  EXPECT_EQ(ran, 7u);
  EXPECT_FALSE(shownAfterText) << "bytes that are no picture show an empty frame";
  EXPECT_TRUE(shownAfterJpeg);
  c.tables.close();
  std::string out = c.dir.path("out.bin");
  // Writes record 1's pic memo to out. The tool's output is not checked; the byte comparison below
  // is.
  tool(c.folder(), "memo-get dvd.dbf 1 pic '" + out + "'");
  std::ifstream got(out, std::ios::binary), want(SHELVIX_SAMPLE_JPEG, std::ios::binary);
  std::stringstream a, b;
  a << got.rdbuf();
  b << want.rdbuf();
  // The memo holds exactly the JPEG's bytes, with nothing left over from the longer text imported
  // before.
  EXPECT_EQ(a.str(), b.str()) << "the JPEG replaced the text bytes whole";
  EXPECT_TRUE(c.e.trapped.empty());
}

// The command titles run only when chosen. F10, the arrow keys and the pointer
// crossing the bar leave the marked record alone; a click on Recall unmarks it.
TEST(ScreensUi, CrossingTheCommandBarRunsNothing) {
  REQUIRE_DISPLAY();
  Collection c;
  for (const char* g : {"FANTASY", "HISTORY"}) c.add(c.tables.fgenredat(), {{"GENRE", g}});
  auto& table = c.tables.fgenredat();
  table.first();
  // Record 1 is marked before the screen opens, so any command that ran by accident (Pack or
  // Recall) would change this mark or the count.
  table.remove();
  ListScreen screen(nullptr, RecordScreenKind::FilmGenre, c.tables, c.services);
  // The screen hands out the bar as a plain window; the cast reaches titleRect and titleCount, and
  // the ASSERT stops the test if the type differs.
  auto* bar = dynamic_cast<controls::CommandBar*>(screen.commandBar());
  ASSERT_NE(bar, nullptr);
  Person p;
  auto titleCentre = [&](int title) {
    wxRect r = bar->titleRect(title);
    // titleRect is in the bar's client coordinates; the simulator needs screen coordinates.
    return bar->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
  };
  // F10 enters the bar, the arrows move between titles, and Return followed by Escape leaves it
  // again without a command running.
  std::size_t ran = runScreen(screen, {[&] { p.key(WXK_F10); }, [&] { p.key(WXK_RIGHT), p.key(WXK_RIGHT); },
                                       [&] { p.key(WXK_RETURN), p.key(WXK_ESCAPE); },
                                       [&] {
                                         // The pointer travels over every title and off the bar.
                                         wxUIActionSimulator sim;
                                         for (int t = 0; t < bar->titleCount(); ++t) {
                                           wxPoint at = titleCentre(t);
                                           sim.MouseMove(at.x, at.y);
                                           // Lets each move's events be handled before the next
                                           // move, so every title really sees the pointer pass.
                                           Person::settle();
                                         }
                                         // 60 pixels below the first title takes the pointer off
                                         // the bar.
                                         wxPoint below = titleCentre(0) + wxPoint(0, 60);
                                         sim.MouseMove(below.x, below.y);
                                       },
                                       [&] {
                                         EXPECT_EQ(table.recordCount(), 2) << "nothing was packed";
                                         EXPECT_TRUE(table.deleted()) << "nothing was recalled";
                                         EXPECT_EQ(topBox(), nullptr) << "no search box";
                                         // Title 1 is Recall, the only command that should run in
                                         // this test.
                                         wxPoint at = titleCentre(1);  // "&Recall"
                                         p.clickAt(at);
                                       },
                                       [&] {
                                         EXPECT_FALSE(table.deleted()) << "a click on Recall runs it";
                                         p.click(screen.closeButton());
                                       }});
  EXPECT_EQ(ran, 6u);
  EXPECT_TRUE(c.e.trapped.empty());
}

// A genre added on its list screen is in the book screen's lookup the moment
// that screen opens (both screens made beforehand, as at start-up), and the
// lookup stores only what its list offers.
TEST(ScreensUi, ALookupShowsItsTableAsItIsNow) {
  REQUIRE_DISPLAY();
  Collection c;
  c.add(c.tables.bookdat(), {{"TITLE", "THE ODYSSEY"}});
  EntryScreen book(nullptr, RecordScreenKind::Book, c.tables, c.services);
  ListScreen genres(nullptr, RecordScreenKind::BookGenre, c.tables, c.services);
  Person p;
  // The fifth navigator child, as in the list screen's button order.
  enum { Insert = 4 };
  std::size_t ran = runScreen(genres, {[&] { p.click(genres.navigator()->GetChildren()[Insert]); },
                                       [&] { p.type("Poetry"); }, [&] { p.click(genres.closeButton()); }});
  EXPECT_EQ(ran, 3u);
  // The GENRE control is a combo box here; the ASSERT stops the test if it is some other control.
  auto* lookup = dynamic_cast<wxComboBox*>(book.control("GENRE"));
  ASSERT_NE(lookup, nullptr);
  wxArrayString seen;
  ran = runScreen(
      book, {[&] {
               // The strings are read as the book screen is entered, before any key touches the
               // lookup, so they show what the lookup loaded from the table.
               seen = lookup->GetStrings();
               p.click(lookup);
             },
             [&] { p.key(WXK_ESCAPE); },
             // Letters are no value: the edit offers the list only.
             [&] { p.type("Westerns"); },
             [&] { EXPECT_EQ(c.tables.bookdat().state(), storage::DatasetState::Browse) << "typing changed nothing"; },
             [&] { p.key(WXK_DOWN); }, [&] { p.click(book.closeButton()); }});
  EXPECT_EQ(ran, 6u);
  // Two entries: the empty choice first, then the genre added on the other screen after both
  // screens were built.
  ASSERT_EQ(seen.size(), 2u) << "the empty choice and the genre just added";
  EXPECT_EQ(seen[1], "Poetry");
  c.tables.close();
  // The stored genre keeps the case from its list entry.
  EXPECT_EQ(columns(c.folder(), "book.dbf", {"TITLE", "GENRE"}), "THE ODYSSEY,Poetry\n");
  EXPECT_TRUE(c.e.trapped.empty());
}

// Browsing for the cover: the file dialog takes the focus from the name edit
// while it is up; the chosen name then stands in the edit and Tab imports it,
// exactly as a typed one.
TEST(ScreensUi, ABrowsedCoverIsImportedLikeATypedOne) {
  REQUIRE_DISPLAY();
  Collection c;
  c.add(c.tables.bookdat(), {{"TITLE", "DUNE"}});
  EntryScreen book(nullptr, RecordScreenKind::Book, c.tables, c.services);
  // The chooser is replaced by a fake file dialog so the test needs no system dialog. It returns
  // the sample path without a person answering.
  book.fileNameEdit()->setChooser([](wxWindow* parent, const wxString&) -> std::optional<wxString> {
    // A window of its own, modal, as the system's file dialog is.
    wxDialog dialog(parent, wxID_ANY, "Open");
    auto* edit = new wxTextCtrl(&dialog, wxID_ANY);
    // The dialog's own edit takes the focus, as a real file dialog would take it from the name
    // edit.
    edit->SetFocus();
    wxTimer close;
    close.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { dialog.EndModal(wxID_OK); });
    // The timer ends the modal loop by itself after 700 ms, since no step clicks inside this
    // dialog.
    close.StartOnce(700);
    dialog.ShowModal();
    return wxString(SHELVIX_SAMPLE_JPEG);
  });
  Person p;
  bool shownWhileBrowsing = false;
  std::size_t ran =
      runScreen(book, {[&] { p.click(book.importButton()); }, [&] { p.click(book.fileNameEdit()->browseButton()); },
                       [&] { shownWhileBrowsing = book.fileNameEdit()->IsShown(); }, [] {}, [] {},
                       [&] {
                         EXPECT_TRUE(book.fileNameEdit()->IsShown()) << "the edit waits for Tab";
                         // The chosen name is placed in the edit, but nothing is imported until
                         // Tab.
                         EXPECT_EQ(book.fileNameEdit()->text()->GetValue(), SHELVIX_SAMPLE_JPEG);
                         EXPECT_EQ(wxWindow::FindFocus(), book.fileNameEdit()->text());
                         p.key(WXK_TAB);
                       },
                       [&] {
                         EXPECT_FALSE(book.fileNameEdit()->IsShown());
                         EXPECT_TRUE(book.picture()->hasPicture());
                         p.click(book.closeButton());
                       }});
  EXPECT_EQ(ran, 7u);
  // The edit stayed visible while the dialog held the focus, so losing the focus to the dialog did
  // not import or hide it.
  EXPECT_TRUE(shownWhileBrowsing) << "the dialog taking the focus is not leaving the edit";
  c.tables.close();
  std::string out = c.dir.path("out.bin");
  tool(c.folder(), "memo-get book.dbf 1 pic '" + out + "'");
  std::ifstream got(out, std::ios::binary), want(SHELVIX_SAMPLE_JPEG, std::ios::binary);
  std::stringstream a, b;
  a << got.rdbuf();
  b << want.rdbuf();
  // The memo of record 1 matches the sample file byte for byte.
  EXPECT_EQ(a.str(), b.str());
  EXPECT_TRUE(c.e.trapped.empty());
}

// Alt+Down drops the calendar from the date edit, Enter takes the date shown,
// and the keyboard is back in the date edit: Tab and typing go on from there.
TEST(ScreensUi, TheCalendarByKeyAndTypingOn) {
  REQUIRE_DISPLAY();
  Collection c;
  c.add(c.tables.bookdat(), {{"TITLE", "DUNE"}, {"FIRST_ED", "1965-08-01"}});
  EntryScreen book(nullptr, RecordScreenKind::Book, c.tables, c.services);
  auto* date = dynamic_cast<controls::DbDateEdit*>(book.control("FIRST_ED"));
  ASSERT_NE(date, nullptr);
  Person p;
  wxString calendarTitle, secondTitle;
  // Clicking the text first gives the date edit the keyboard; Alt+Down then opens the calendar on
  // the stored date.
  std::size_t ran = runScreen(book, {[&] { p.click(date->text()); }, [&] { p.key(WXK_DOWN, wxMOD_ALT); },
                                     [&] {
                                       // The title is recorded only if a box is open; otherwise it
                                       // stays empty and the final check fails.
                                       if (auto* box = topBox()) calendarTitle = box->GetTitle();
                                       // From 1965-08-01, one Right arrow selects 1965-08-02.
                                       p.key(WXK_RIGHT);  // the next day
                                     },
                                     [&] { p.key(WXK_RETURN); },
                                     [&] {
                                       EXPECT_EQ(topBox(), nullptr) << "Enter closed the calendar";
                                       EXPECT_EQ(wxWindow::FindFocus(), date->text());
                                       // Tab moves from the date to PRICE, which receives 9.95.
                                       p.key(WXK_TAB), p.type("9.95");
                                     },
                                     [&] { p.click(date->text()); }, [&] { p.key(WXK_F4); },
                                     [&] {
                                       if (auto* box = topBox()) secondTitle = box->GetTitle();
                                       // Escape closes the second calendar without changing the
                                       // date.
                                       p.key(WXK_ESCAPE);
                                     },
                                     [&] { p.click(book.closeButton()); }});
  EXPECT_EQ(ran, 9u);
  EXPECT_EQ(calendarTitle, "Calendar");
  EXPECT_EQ(secondTitle, "Calendar") << "F4 opens it too";
  // The date edit's tooltip tells the user about the Alt+Down key.
  EXPECT_NE(date->text()->GetToolTipText().Find("Alt+Down"), wxNOT_FOUND);
  c.tables.close();
  // The date picked with Enter and the price typed after it were both stored.
  EXPECT_EQ(columns(c.folder(), "book.dbf", {"TITLE", "FIRST_ED", "PRICE"}), "DUNE,1965-08-02,9.95\n");
  EXPECT_TRUE(c.e.trapped.empty());
}

// A message box is as wide as its caption: "Found " and a 30-character title
// must not be cut by the caption bar.
TEST(ScreensUi, AMessageBoxFitsItsCaption) {
  REQUIRE_DISPLAY();
  Collection c;
  ListScreen screen(nullptr, RecordScreenKind::BookGenre, c.tables, c.services);
  const wxString caption = "Found THE LION, THE WITCH AND THE WARDROBE";
  int boxWidth = 0, captionWidth = 0;
  Person p;
  std::size_t ran = runScreen(
      screen,
      {[&] { controls::messageBox(&screen, std::string(caption.utf8_str()), "?", "Keep Searching?", " Yes No"); },
       [&] {
         wxDialog* box = awaitedBox();
         boxWidth = box->GetSize().x;
         // Measured in the box's own font, the same text the caption shows.
         captionWidth = box->GetTextExtent(caption).x;
         p.click(buttonOf(box, "No"));
       },
       [&] { p.click(screen.closeButton()); }});
  EXPECT_EQ(ran, 3u);
  EXPECT_GT(boxWidth, captionWidth + 100) << "room for the caption beside the caption bar's buttons";
}

// The resizable screens cannot be made so small that the navigator or the
// close button is cut off.
TEST(ScreensUi, ResizableScreensKeepTheirControlsInSight) {
  REQUIRE_DISPLAY();
  Collection c;
  for (RecordScreenKind kind : {RecordScreenKind::BookGenre, RecordScreenKind::FilmGenre, RecordScreenKind::Rating}) {
    ListScreen screen(nullptr, kind, c.tables, c.services);
    // Asks for a size far below the screen's content; the checks below show that the size the
    // screen keeps is large enough.
    screen.SetSize(120, 90);
    screen.Layout();
    const wxSize client = screen.GetClientSize();
    // The close button's position is relative to the body panel, so the body's own position is
    // added to get the client coordinates.
    const wxPoint close = screen.closeButton()->GetPosition() + screen.body()->GetPosition();
    // The failing screen kind is printed as an int, so the message shows which of the three
    // screens failed.
    EXPECT_GE(client.x, screen.navigator()->GetBestSize().x) << static_cast<int>(kind);
    EXPECT_LE(close.y + screen.closeButton()->GetSize().y, client.y) << static_cast<int>(kind);
  }
}

// The report name screen: after Insert the name edit has the keyboard.
TEST(ScreensUi, AfterInsertTheCompanyNameIsTyped) {
  REQUIRE_DISPLAY();
  Collection c;
  CompanyScreen screen(nullptr, c.tables);
  Person p;
  std::size_t ran = runScreen(screen, {[&] { p.click(screen.navigator()->GetChildren()[0]); },  // Insert
                                       [&] {
                                         EXPECT_EQ(wxWindow::FindFocus(), screen.nameEdit());
                                         p.type("Quillmoor Press");
                                       },
                                       [&] { screen.close(); }});
  EXPECT_EQ(ran, 3u);
  c.tables.close();
  // The name is stored as typed, in mixed case.
  EXPECT_EQ(columns(c.folder(), "company.dbf", {"NAME"}), "Quillmoor Press\n");
}

}  // namespace
}  // namespace shelvix::catalog::screens
