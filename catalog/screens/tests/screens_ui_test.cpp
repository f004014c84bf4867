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
#include <fstream>
#include <sstream>

#include "catalog/app/record_commands.h"
#include "catalog/controls/db_controls.h"
#include "catalog/controls/dialog_defaults.h"
#include "catalog/screens/company_screen.h"
#include "catalog/screens/entry_screen.h"
#include "catalog/screens/list_screen.h"
#include "catalog/tables/collection_tables.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::catalog::screens {
namespace {

using storage::testing::TempDir;
using storage::testing::TestEngine;

bool guiUp = false;

class WxEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "catalog_screens_ui_tests";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("DISPLAY")) return;
    wxApp::SetInstance(new wxApp);
    guiUp = wxEntryStart(argc, argv) && wxTheApp && wxTheApp->CallOnInit();
    if (guiUp) wxInitAllImageHandlers();
  }
  void TearDown() override {
    if (guiUp) wxEntryCleanup();
  }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

// What shelvix-dbf prints for `args` (run in `folder`).
std::string tool(const std::string& folder, const std::string& args) {
  std::string command = "cd '" + folder + "' && '" SHELVIX_DBF_TOOL "' " + args + " 2>&1";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// The simulated person. Every step runs on its own, after the events of the
// previous one were handled; a step may open a box whose modal loop the next
// steps then act in.
class Person {
 public:
  void click(wxWindow* w) {
    ASSERT_TRUE(w && w->IsShownOnScreen());
    wxRect r = w->GetScreenRect();
    sim_.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
    // The toolkit must see the pointer arrive before the press, or the press
    // goes to the control the pointer came from.
    settle();
    sim_.MouseClick();
  }
  void clickAt(int x, int y) {
    sim_.MouseMove(x, y);
    settle();
    sim_.MouseClick();
  }
  void type(const char* text) { sim_.Text(text); }
  static void settle() {
    for (int i = 0; i < 3; ++i) {
      wxTheApp->Yield(true);
      wxMilliSleep(30);
    }
  }
  void key(int keycode, int modifiers = wxMOD_NONE) { sim_.Char(keycode, modifiers); }

  // The box on top (message or input box), or null.
  static wxDialog* topBox() {
    wxDialog* top = nullptr;
    for (auto* w : wxTopLevelWindows)
      if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal()) top = d;
    return top;
  }
  static wxButton* buttonOf(wxWindow* box, const wxString& label) {
    if (!box) return nullptr;
    for (auto* child : box->GetChildren())
      if (auto* b = dynamic_cast<wxButton*>(child); b && wxStripMenuCodes(b->GetLabel()) == label) return b;
    return nullptr;
  }

 private:
  wxUIActionSimulator sim_;
};

// Shows `screen` modally and runs `steps` inside, one every 300 ms. Gives up
// (closing every modal window) after 40 seconds. Returns how many steps ran.
std::size_t runScreen(ModalFrame& screen, std::vector<std::function<void()>> steps) {
  wxTimer timer;
  std::size_t next = 0;
  wxLongLong deadline = wxGetLocalTimeMillis() + 40000;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (wxGetLocalTimeMillis() > deadline) {
      ADD_FAILURE() << "the screen did not close; step " << next;
      if (auto* box = Person::topBox()) box->EndModal(wxID_CANCEL);
      wxTheApp->CallAfter([&screen] { screen.EndModal(wxID_CANCEL); });
      return;
    }
    if (next >= steps.size()) return;
    // From the event queue, not the timer: a step that opens a box must not
    // hold up the ticks that answer it.
    auto step = steps[next++];
    wxTheApp->CallAfter([step] { step(); });
  });
  timer.Start(300);
  screen.ShowModal();
  timer.Stop();
  return next;
}

struct Collection {
  TempDir dir;
  TestEngine e;
  CollectionTables tables{e.engine, nullptr};
  ScreenServices services{[] {}, [](wxWindow*, const std::string&) {}};
  Collection() { tables.open(dir.path("")); }
  void add(storage::DbfTable& t, std::vector<std::pair<const char*, const char*>> values) {
    t.insert();
    for (auto& [f, v] : values) t.fieldByName(f).setAsString(v);
    t.post();
  }
  std::string folder() const { return dir.path(""); }
};

#define REQUIRE_DISPLAY() \
  if (!guiUp) GTEST_SKIP() << "no display"

TEST(ScreensUi, TypingThroughTheBookScreenInTabOrder) {
  REQUIRE_DISPLAY();
  Collection c;
  c.add(c.tables.genredat(), {{"GENRE", "Fantasy"}});
  EntryScreen book(nullptr, RecordScreenKind::Book, c.tables, c.services);
  Person p;
  // One text per field, typed after Tab from the field before; the Y/N list
  // takes no text and is passed by Tab.
  std::size_t ran =
      runScreen(book, {[&] { EXPECT_EQ(wxWindow::FindFocus(), book.control("TITLE")) << "the title has the focus"; },
                       [&] { p.click(book.control("TITLE")); }, [&] { p.type("the hobbit"); },
                       [&] { p.key(WXK_TAB), p.type("tolkien"); }, [&] { p.key(WXK_TAB), p.type("second"); },
                       [&] { p.key(WXK_TAB), p.type("third"); }, [&] { p.key(WXK_TAB), p.type("0-261-10295"); },
                       [&] { p.key(WXK_TAB), p.type("31x0"); },
                       [&] { p.key(WXK_TAB), p.key(WXK_TAB), p.type("WWW.Tolkien.COM"); },
                       [&] { p.key(WXK_TAB), p.type("allen & unwin"); }, [&] { p.key(WXK_TAB), p.type("1937-09-21"); },
                       [&] { p.key(WXK_TAB), p.type("12.505"); }, [&] { p.key(WXK_TAB), p.type("Fantasy"); },
                       [&] { EXPECT_EQ(c.tables.bookdat().state(), storage::DatasetState::Insert); },
                       // Close posts what is being typed.
                       [&] { p.click(book.closeButton()); }});
  EXPECT_EQ(ran, 15u);
  c.tables.close();
  EXPECT_EQ(tool(c.folder(), "dump book.dbf"),
            "TITLE,AUTHOR,AUTHOR_2,AUTHOR_3,ISBN,PAGES,MOVIE,WEBPAGE,PIC,PUBLISHER,FIRST_ED,PRICE,GENRE\r\n"
            "THE HOBBIT,TOLKIEN,SECOND,THIRD,0-261-10295,310,,www.tolkien.com,0,ALLEN & UNWIN,1937-09-21,12.50,"
            "Fantasy\r\n");
  EXPECT_TRUE(c.e.trapped.empty());
}

TEST(ScreensUi, NavigatorAndMenuKeepTheDeletedLabelRight) {
  REQUIRE_DISPLAY();
  Collection c;
  for (const char* g : {"FANTASY", "HISTORY", "POETRY"}) c.add(c.tables.fgenredat(), {{"GENRE", g}});
  ListScreen screen(nullptr, RecordScreenKind::FilmGenre, c.tables, c.services);
  auto& table = c.tables.fgenredat();
  table.first();
  Person p;
  auto nav = [&](int index) {
    // The navigator's buttons, First ... Refresh, in order.
    auto children = screen.navigator()->GetChildren();
    wxWindow* b = children[static_cast<std::size_t>(index)];
    p.click(b);
  };
  enum { First, Prior, Next, Last, Insert, Delete };
  std::size_t ran =
      runScreen(screen, {[&] { nav(Next); },
                         [&] {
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
                           wxRect bar = screen.GetMenuBar()->GetScreenRect();
                           p.clickAt(bar.x + 30, bar.y + bar.height / 2);
                         },
                         [&] {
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
  std::size_t ran = runScreen(screen, {[&] { p.click(screen.firstEdit()); }, [&] { p.key(WXK_END), p.type("S"); },
                                       [&] {
                                         EXPECT_EQ(table.state(), storage::DatasetState::Edit);
                                         EXPECT_TRUE(button(Next)->IsEnabled()) << "a move is a way to post";
                                         p.click(button(Next));
                                       },
                                       [&] {
                                         EXPECT_EQ(table.state(), storage::DatasetState::Browse);
                                         EXPECT_EQ(table.recNo(), 2);
                                         theirs.gotoBookmark(2);
                                         EXPECT_TRUE(theirs.rLock());
                                         p.click(screen.firstEdit());
                                       },
                                       [&] { p.key(WXK_END), p.type("S"); }, [&] { p.click(button(Next)); },
                                       [&] {
                                         wxDialog* box = Person::topBox();
                                         ASSERT_NE(box, nullptr) << "the refused post is explained";
                                         for (auto* child : box->GetChildren())
                                           if (auto* text = dynamic_cast<wxStaticText*>(child))
                                             boxText += text->GetLabel().utf8_string();
                                         p.click(Person::buttonOf(box, "OK"));
                                       },
                                       [&] {
                                         EXPECT_EQ(table.state(), storage::DatasetState::Edit);
                                         EXPECT_EQ(table.recNo(), 2) << "the move stayed";
                                         EXPECT_EQ(table.fieldStr("genre"), "HISTORYS" + std::string(22, ' '));
                                         theirs.unLock();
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
  std::size_t ran = runScreen(screen, {[&] {
                                         theirs.first();
                                         theirs.edit();
                                         theirs.fieldByName("GENRE").setAsString("WESTERN");
                                         EXPECT_TRUE(theirs.post());
                                         p.click(screen.firstEdit());
                                       },
                                       [&] { p.key(WXK_END), p.type("S"); }, [&] { p.click(screen.closeButton()); },
                                       [&] {
                                         wxDialog* box = Person::topBox();
                                         ASSERT_NE(box, nullptr) << "A is asked";
                                         for (auto* child : box->GetChildren())
                                           if (auto* text = dynamic_cast<wxStaticText*>(child))
                                             question += text->GetLabel().utf8_string();
                                         p.click(Person::buttonOf(box, "No"));
                                       },
                                       [&] {
                                         EXPECT_TRUE(screen.IsShown()) << "the screen stays open";
                                         EXPECT_EQ(table.state(), storage::DatasetState::Browse);
                                         EXPECT_EQ(table.fieldStr("genre"), "WESTERN" + std::string(23, ' '));
                                         p.click(screen.closeButton());
                                       }});
  EXPECT_EQ(ran, 5u);
  EXPECT_EQ(question, editConflictQuestion());
  other.close();
  c.tables.close();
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
                                         EXPECT_TRUE(theirs.engine().aLock());
                                         p.click(screen.nameEdit());
                                       },
                                       [&] { p.type("Acme Books"); }, [&] { p.click(closeButton); },
                                       [&] {
                                         ASSERT_NE(Person::topBox(), nullptr) << "the refused post is explained";
                                         p.click(Person::buttonOf(Person::topBox(), "OK"));
                                       },
                                       [&] {
                                         EXPECT_TRUE(screen.IsShown()) << "the screen stays open";
                                         EXPECT_EQ(table.state(), storage::DatasetState::Insert);
                                         theirs.unLock();
                                         p.click(closeButton);
                                       }});
  EXPECT_EQ(ran, 5u);
  EXPECT_EQ(table.state(), storage::DatasetState::Browse);
  other.close();
  c.tables.close();
  EXPECT_EQ(tool(c.folder(), "dump company.dbf"), "NAME\r\nAcme Books\r\n");
  EXPECT_TRUE(c.e.trapped.empty());
}

TEST(ScreensUi, SearchAsksFindsAndKeepsItsPlacement) {
  REQUIRE_DISPLAY();
  Collection c;
  for (const char* r : {"G", "PG-13", "Pg", "PG"}) c.add(c.tables.ratedat(), {{"RATE", r}});
  ListScreen screen(nullptr, RecordScreenKind::Rating, c.tables, c.services);
  auto& table = c.tables.ratedat();
  table.first();
  Person p;
  wxRect inputPlace;
  std::vector<wxString> captions;
  std::size_t ran = runScreen(screen, {[&] { p.key('s', wxMOD_ALT); },  // "&Search"
                                       [&] {
                                         wxDialog* box = Person::topBox();
                                         ASSERT_NE(box, nullptr);
                                         inputPlace = box->GetScreenRect();
                                         captions.push_back(box->GetTitle());
                                         p.type("PG");
                                       },
                                       [&] { p.click(Person::buttonOf(Person::topBox(), "OK")); },
                                       [&] {
                                         ASSERT_NE(Person::topBox(), nullptr);
                                         captions.push_back(Person::topBox()->GetTitle());
                                         p.click(Person::buttonOf(Person::topBox(), "Yes"));
                                       },
                                       [&] {
                                         ASSERT_NE(Person::topBox(), nullptr);
                                         captions.push_back(Person::topBox()->GetTitle());
                                         p.click(Person::buttonOf(Person::topBox(), "No"));
                                       },
                                       [&] { p.key(WXK_ESCAPE); }, [&] { p.click(screen.closeButton()); }});
  EXPECT_EQ(ran, 7u);
  const wxString blanks(' ', 38);
  EXPECT_EQ(captions, (std::vector<wxString>{"Exact Case-Sensitive Search For?", "Found PG-13" + wxString(' ', 35),
                                             "Found PG" + blanks}));
  EXPECT_EQ(table.recNo(), 4) << "the search stopped on the last record found";
  // The boxes are centred in the area the Search command set: x 100..700, y top..250.
  EXPECT_NEAR(inputPlace.x + inputPlace.width / 2, 400, 2);
  EXPECT_NEAR(inputPlace.y + inputPlace.height / 2, (controls::dialogDefaults().placeY + 250) / 2, 2);
}

TEST(ScreensUi, PictureImportStoresAnyBytesAndShowsOnlyPictures) {
  REQUIRE_DISPLAY();
  Collection c;
  c.add(c.tables.dvddat(), {{"TITLE", "ALIEN"}, {"ISBN", "1"}});
  std::string notes = c.dir.path("notes.txt");
  std::ofstream(notes, std::ios::binary) << "not a picture at all";
  EntryScreen dvd(nullptr, RecordScreenKind::Dvd, c.tables, c.services);
  Person p;
  bool shownAfterText = true, shownAfterJpeg = false;
  std::size_t ran = runScreen(dvd, {[&] { p.click(dvd.importButton()); },
                                    [&] {
                                      EXPECT_TRUE(dvd.fileNameEdit()->IsShown());
                                      EXPECT_EQ(wxWindow::FindFocus(), dvd.fileNameEdit()->text());
                                      p.type(notes.c_str());
                                    },
                                    [&] { p.key(WXK_TAB); },
                                    [&] {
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
  tool(c.folder(), "memo-get dvd.dbf 1 pic '" + out + "'");
  std::ifstream got(out, std::ios::binary), want(SHELVIX_SAMPLE_JPEG, std::ios::binary);
  std::stringstream a, b;
  a << got.rdbuf();
  b << want.rdbuf();
  EXPECT_EQ(a.str(), b.str()) << "the JPEG replaced the text bytes whole";
  EXPECT_TRUE(c.e.trapped.empty());
}

}  // namespace
}  // namespace shelvix::catalog::screens
