// The record screens' commands over real tables, with a scripted person in
// place of the window: the Search loop and its letter case, Pack with and
// without another user of the file, Recall, Grid, Close and the navigator's
// label rule.
#include "catalog/app/record_commands.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>

#include "catalog/controls/dialog_defaults.h"
#include "catalog/tables/collection_tables.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::catalog {
namespace {

using controls::NavButton;
using storage::DatasetState;
using storage::testing::TempDir;
using storage::testing::TestEngine;

// Records what the commands show and answers from a script.
struct ScriptedView : RecordScreenView {
  std::vector<std::string> shown;  // "caption|icon|text|buttons" per message box
  std::deque<char> answers;        // message box answers, in order ('Y' when none left)
  std::optional<std::string> typed;
  std::vector<std::string> inputs;  // "caption|icon|prompt|initial"
  std::optional<bool> label;        // the deleted label as last set
  std::optional<bool> labelPumped;  // ... when waiting messages last ran
  int focused = 0, grids = 0, closed = 0, busy = 0, pumped = 0;

  char messageBox(const std::string& caption, const std::string& icon, const std::string& text,
                  const std::string& buttons) override {
    shown.push_back(caption + "|" + icon + "|" + text + "|" + buttons);
    if (answers.empty()) return 'Y';
    char a = answers.front();
    answers.pop_front();
    return a;
  }
  std::optional<std::string> inputBox(const std::string& caption, const std::string& icon, const std::string& prompt,
                                      const std::string& initial) override {
    inputs.push_back(caption + "|" + icon + "|" + prompt + "|" + initial);
    return typed;
  }
  void setBusyCursor(bool on) override { busy += on ? 1 : -1; }
  void letMessagesRun() override {
    ++pumped;
    labelPumped = label;
  }
  void showDeletedLabel(bool on) override { label = on; }
  void focusFirstEdit() override { ++focused; }
  void showGrid() override { ++grids; }
  void closeScreen() override { ++closed; }
};

struct Screen {
  TempDir dir;
  TestEngine e;
  CollectionTables tables{e.engine, nullptr};
  storage::DbfTable* table = nullptr;
  std::unique_ptr<controls::DataSource> source;
  ScriptedView view;
  std::unique_ptr<RecordCommands> commands;

  explicit Screen(RecordScreenKind kind) {
    tables.open(dir.path(""));
    const RecordScreenSpec& spec = recordScreenSpec(kind);
    table = tables.byFileName(spec.gridFileName);
    source = std::make_unique<controls::DataSource>(*table);
    commands = std::make_unique<RecordCommands>(*table, *source, spec, view);
  }
  // Appends a record with these field values and returns its number.
  int add(std::vector<std::pair<const char*, std::string>> values) {
    table->insert();
    for (auto& [f, v] : values) table->fieldByName(f).setAsString(v);
    table->post();
    return table->recNo();
  }
  void mark(int recNo) {
    table->gotoBookmark(recNo);
    table->remove();
  }
};

std::string padded(const std::string& s, std::size_t width) {
  return s + std::string(width - s.size(), ' ');
}

TEST(RecordSearch, WalksTheRecordsThatHoldTheExactText) {
  struct Case {
    const char* name;
    std::vector<std::string> genres;  // one record each, in record order
    int startOn;                      // record the table stands on before the command
    std::string typed;
    std::vector<char> answers;
    std::vector<std::string> captions;  // "Found ..." captions, then the final box's text
    int endOn;
  };
  const Case cases[] = {
      {"every Yes moves on; after the last the search ends on it",
       {"FANTASY", "HISTORY", "DARK FANTASY", "POETRY", "FANTASY NOIR"},
       4,
       "FANTASY",
       {'Y', 'Y', 'Y'},
       {"Found " + padded("FANTASY", 30), "Found " + padded("DARK FANTASY", 30), "Found " + padded("FANTASY NOIR", 30),
        "Could not find FANTASY !"},
       5},
      {"No stops on the record found",
       {"FANTASY", "HISTORY", "DARK FANTASY"},
       2,
       "FANTASY",
       {'N'},
       {"Found " + padded("FANTASY", 30)},
       1},
      {"the letters must match in case: only the upper-case record counts",
       {"Fantasy", "fantasy", "FANTASY"},
       1,
       "FANTASY",
       {'Y'},
       {"Found " + padded("FANTASY", 30), "Could not find FANTASY !"},
       3},
      {"a lower-case text does not find upper-case records; the table stays",
       {"FANTASY", "DARK FANTASY"},
       2,
       "fantasy",
       {},
       {"Could not find fantasy !"},
       2},
      {"trailing blanks of the typed text are dropped, leading ones kept",
       {"DARK FANTASY", "FANTASY"},
       2,
       " FANTASY   ",
       {'Y'},
       {"Found " + padded("DARK FANTASY", 30), "Could not find  FANTASY !"},
       1},
      {"an empty text finds nothing", {"FANTASY"}, 1, "", {}, {"Could not find  !"}, 1},
      {"an empty table", {}, 0, "FANTASY", {}, {"Could not find FANTASY !"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s(RecordScreenKind::BookGenre);
    for (const auto& g : c.genres) s.add({{"GENRE", g}});
    if (c.startOn) s.table->gotoBookmark(c.startOn);
    s.view.typed = c.typed;
    s.view.answers.assign(c.answers.begin(), c.answers.end());
    s.commands->search();
    ASSERT_EQ(s.view.inputs.size(), 1u);
    EXPECT_EQ(s.view.inputs[0], "Exact Case-Sensitive Search For?|?|Enter item to find|" + std::string(30, ' '));
    std::vector<std::string> captions;
    for (const auto& m : s.view.shown) {
      if (m.rfind("Found ", 0) == 0) {
        EXPECT_EQ(m.substr(m.find('|')), "|?|Keep Searching?| Yes No");
        captions.push_back(m.substr(0, m.find('|')));
      } else {
        EXPECT_EQ(m.substr(0, 3), "|i|");
        EXPECT_EQ(m.substr(m.rfind('|')), "|&OK");
        captions.push_back(m.substr(3, m.rfind('|') - 3));
      }
    }
    EXPECT_EQ(captions, c.captions);
    EXPECT_EQ(s.table->isEmpty() ? 0 : s.table->recNo(), c.endOn);
    EXPECT_EQ(s.view.busy, 0) << "the hourglass always goes away";
  }
}

TEST(RecordSearch, MatchesOnlyInsideOneNonMemoField) {
  Screen s(RecordScreenKind::Book);
  // TITLE is 30 wide: "...AB" ends it and "CD..." starts AUTHOR.
  s.add({{"TITLE", std::string(28, 'X') + "AB"}, {"AUTHOR", "CDEF"}, {"ISBN", "1"}});
  s.add({{"TITLE", "PLAIN"}, {"ISBN", "2"}});
  const struct {
    const char* text;
    int field;  // 0: not found
  } cases[] = {{"ABCD", 0}, {"CDEF", 2}, {"XAB", 1}, {"PLAIN", 1}};
  for (const auto& c : cases) {
    s.table->first();
    EXPECT_EQ(s.commands->findExactCase(c.text, true), c.field) << c.text;
  }
  // A memo's text is never searched, however it reads.
  s.table->gotoBookmark(2);
  ASSERT_TRUE(s.table->writeBlob("pic", "HIDDEN WORDS"));
  s.table->post();
  EXPECT_EQ(s.table->memoBytes("pic"), "HIDDEN WORDS");
  EXPECT_EQ(s.commands->findExactCase("HIDDEN", true), 0);
}

TEST(RecordSearch, ExactTextInALaterFieldOfTheSameRecordCounts) {
  Screen s(RecordScreenKind::Book);
  s.add({{"TITLE", "the hobbit"}, {"AUTHOR", "HOBBIT SOCIETY"}, {"ISBN", "1"}});
  s.table->first();
  EXPECT_EQ(s.commands->findExactCase("HOBBIT", true), 2);
}

TEST(RecordSearch, FixesTheDialogPlacementForGood) {
  Screen s(RecordScreenKind::Rating);
  for (int top : {0, 40}) {
    controls::DialogDefaults d = controls::dialogDefaults();
    d.placeX = 5, d.placeY = top, d.placeWidth = 0, d.placeHeight = 0, d.color = 0x123456;
    controls::setDialogDefaults(d);
    s.view.typed.reset();  // cancelled: the placement is set all the same
    s.commands->search();
    d = controls::dialogDefaults();
    EXPECT_EQ(d.placeX, 100);
    EXPECT_EQ(d.placeX + d.placeWidth, 700);
    EXPECT_EQ(d.placeY, top) << "the top edge keeps its value";
    EXPECT_EQ(d.placeY + d.placeHeight, 250);
    EXPECT_EQ(d.color, 0x123456u);
  }
  EXPECT_TRUE(s.view.shown.empty()) << "a cancelled input box ends the command";
}

TEST(RecordSearch, ControlsHearNothingWhileTheTableIsWalked) {
  Screen s(RecordScreenKind::BookGenre);
  for (int i = 0; i < 50; ++i) s.add({{"GENRE", i % 10 == 9 ? "NEEDLE" : "HAY"}});
  std::vector<storage::DatasetChange> heard;
  s.source->listen([&](storage::DatasetChange c, const storage::Field*) { heard.push_back(c); });
  s.view.typed = "NEEDLE";
  s.view.answers = {'N'};
  s.commands->search();
  EXPECT_EQ(s.table->recNo(), 10);
  // One Layout and one Record when the controls are enabled again, however
  // many records the search looked at.
  EXPECT_EQ(heard,
            (std::vector<storage::DatasetChange>{storage::DatasetChange::Layout, storage::DatasetChange::Record}));
}

TEST(RecordPack, RemovesTheMarkedRecordsAndReopensShared) {
  Screen s(RecordScreenKind::Book);
  for (int i = 1; i <= 5; ++i) s.add({{"TITLE", "BOOK " + std::to_string(i)}, {"ISBN", std::to_string(i)}});
  s.mark(2);
  s.mark(4);
  s.view.label = true;
  s.commands->pack();
  EXPECT_TRUE(s.view.shown.empty());
  EXPECT_EQ(s.table->recordCount(), 3);
  EXPECT_TRUE(s.table->active());
  EXPECT_FALSE(s.table->exclusive());
  EXPECT_EQ(s.view.label, false) << "the first record after a pack is never marked";
  EXPECT_EQ(s.view.pumped, 1);
  EXPECT_EQ(s.view.labelPumped, false) << "messages that run after the pack see the label already right";
  EXPECT_TRUE(s.e.trapped.empty());
  // Shared again: a second user can open the file.
  storage::Engine other;
  storage::DbfTable second(other);
  second.setDbfFileName(s.table->dbfFileName());
  EXPECT_NO_THROW(second.open());
  EXPECT_EQ(second.recordCount(), 3);
}

TEST(RecordPack, AnotherUserOfTheFileGetsTheSystemCode) {
  Screen s(RecordScreenKind::BookGenre);
  for (const char* g : {"A", "B", "C"}) s.add({{"GENRE", g}});
  s.mark(3);
  s.view.label = true;
  storage::Engine other;
  storage::DbfTable second(other);
  second.setDbfFileName(s.table->dbfFileName());
  second.open();
  s.commands->pack();
  ASSERT_EQ(s.view.shown.size(), 1u);
  EXPECT_EQ(s.view.shown[0], "||Error # 32 File may be in use. Cannot Pack at this time|&OK");
  EXPECT_TRUE(s.e.trapped.empty()) << "the refused open is read back, not trapped";
  EXPECT_TRUE(s.e->errorTrapOn()) << "the trap is on again";
  EXPECT_TRUE(s.table->active());
  EXPECT_FALSE(s.table->exclusive());
  EXPECT_EQ(s.table->recordCount(), 3) << "nothing removed";
  EXPECT_EQ(s.table->recNo(), 1);
  EXPECT_EQ(s.view.label, false);
}

TEST(RecordRecall, UnmarksAndTheLabelFollows) {
  struct Case {
    const char* name;
    bool marked;
  } cases[] = {{"a marked record", true}, {"a record that is not marked", false}};
  for (const auto& c : cases) {
    Screen s(RecordScreenKind::FilmGenre);
    s.add({{"GENRE", "WESTERN"}});
    s.add({{"GENRE", "NOIR"}});
    if (c.marked) s.mark(2);
    s.table->gotoBookmark(2);
    s.view.label = c.marked;
    s.commands->recall();
    EXPECT_FALSE(s.table->deleted()) << c.name;
    EXPECT_EQ(s.view.label, false) << c.name;
    EXPECT_TRUE(s.e.trapped.empty()) << c.name;
  }
}

TEST(RecordRecall, AnEmptyTableHasNothingToUnmark) {
  Screen s(RecordScreenKind::Rating);
  s.commands->recall();
  EXPECT_TRUE(s.e.trapped.empty());
  EXPECT_EQ(s.view.label, false);
}

TEST(RecordNavigator, TheLabelFollowsTheRecord) {
  Screen s(RecordScreenKind::Dvd);
  s.add({{"TITLE", "ALIEN"}, {"ISBN", "1"}});
  s.add({{"TITLE", "BRAZIL"}, {"ISBN", "2"}});
  s.mark(1);
  s.table->gotoBookmark(2);
  struct Step {
    NavButton button;
    std::optional<bool> label;  // nullopt: the label is left alone
    int focused;
  };
  const Step steps[] = {
      {NavButton::First, true, 0},        {NavButton::Next, false, 0},          {NavButton::Prior, true, 0},
      {NavButton::Last, false, 0},        {NavButton::Delete, true, 0},         {NavButton::Refresh, std::nullopt, 0},
      {NavButton::Edit, std::nullopt, 0}, {NavButton::Cancel, std::nullopt, 0}, {NavButton::Insert, false, 1},
      {NavButton::Post, std::nullopt, 1},
  };
  for (const auto& st : steps) {
    s.view.label.reset();
    controls::navPerform(st.button, *s.table);
    if (st.button == NavButton::Insert) s.table->fieldByName("ISBN").setAsString("3");
    s.commands->navigatorClicked(st.button);
    EXPECT_EQ(s.view.label, st.label) << controls::navHint(st.button);
    EXPECT_EQ(s.view.focused, st.focused) << controls::navHint(st.button);
  }
  EXPECT_EQ(s.table->recordCount(), 3);
}

TEST(RecordClose, PostsWhatIsBeingEdited) {
  for (bool inserting : {false, true}) {
    Screen s(RecordScreenKind::Rating);
    s.add({{"RATE", "PG"}});
    if (inserting)
      s.table->insert();
    else
      s.table->edit();
    s.table->fieldByName("RATE").setAsString("R");
    s.commands->close();
    EXPECT_EQ(s.table->state(), DatasetState::Browse);
    EXPECT_EQ(s.view.closed, 1);
    EXPECT_EQ(s.table->recordCount(), inserting ? 2 : 1);
    EXPECT_EQ(s.table->fieldStr("rate"), padded("R", 40));
  }
}

// Another copy of the program on the same folder: an engine and tables of its own.
struct OtherCopy {
  TestEngine e;
  CollectionTables tables{e.engine, nullptr};
  explicit OtherCopy(Screen& s) { tables.open(s.dir.path("")); }
  storage::DbfTable& table(Screen& s) {
    return *tables.byFileName(std::filesystem::path(s.table->dbfFileName()).filename().string());
  }
  // Holds the lock that `s`'s post of an edit of `recNo` (or of a new record) needs.
  bool hold(Screen& s, bool inserting, int recNo = 1) {
    storage::DbfTable& t = table(s);
    t.gotoBookmark(recNo);  // its work area is now the engine's current one
    return inserting ? t.engine().aLock() : t.rLock();
  }
};

// A field's values as a fresh reader finds them, in record order, "*" before a
// marked record's.
std::vector<std::string> onFile(Screen& s, const char* field = "GENRE") {
  OtherCopy reader(s);
  storage::DbfTable& t = reader.table(s);
  std::vector<std::string> out;
  for (int r = 1; r <= t.recordCount(); ++r) {
    t.gotoBookmark(r);
    std::string g = t.fieldByName(field).asString();
    while (!g.empty() && g.back() == ' ') g.pop_back();
    out.push_back((t.deleted() ? "*" : "") + g);
  }
  return out;
}

// The commands that move, reread or close the table store a record being
// edited or inserted first, as Close always did: otherwise Search put the
// found record into the edit buffer (and an insert then appended a copy of
// it), Recall dropped what was typed, and Pack closed the table over it.
TEST(RecordPending, CommandsPostTheRecordBeingTypedFirst) {
  struct Case {
    const char* name;
    std::function<void(Screen&)> command;
  };
  const auto searchFor = [](const char* text) {
    return [text](Screen& s) {
      s.view.typed = text;
      s.view.answers = {'N'};
      s.commands->search();
    };
  };
  const Case commands[] = {
      {"Search that finds", searchFor("HISTORY")},         {"Search that finds nothing", searchFor("WESTERN")},
      {"Recall", [](Screen& s) { s.commands->recall(); }}, {"Pack", [](Screen& s) { s.commands->pack(); }},
      {"Close", [](Screen& s) { s.commands->close(); }},
  };
  for (const Case& c : commands) {
    for (bool inserting : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (inserting ? ", inserting" : ", editing"));
      Screen s(RecordScreenKind::BookGenre);
      s.add({{"GENRE", "FANTASY"}});
      s.add({{"GENRE", "HISTORY"}});
      s.table->first();
      inserting ? s.table->insert() : s.table->edit();
      s.table->fieldByName("GENRE").setAsString("POETRY");
      c.command(s);
      EXPECT_EQ(s.table->state(), DatasetState::Browse);
      EXPECT_EQ(onFile(s), inserting ? (std::vector<std::string>{"FANTASY", "HISTORY", "POETRY"})
                                     : (std::vector<std::string>{"POETRY", "HISTORY"}));
      EXPECT_TRUE(s.e.trapped.empty());
    }
  }
}

// When that post fails (another copy holds the lock), the command stops before
// doing anything, the record stays as typed, and the person is told why once.
TEST(RecordPending, AFailedPostStopsTheCommandAndKeepsTheEdit) {
  struct Case {
    const char* name;
    std::function<void(Screen&)> command;
  };
  const Case commands[] = {
      {"Search", [](Screen& s) { s.view.typed = "HISTORY", s.commands->search(); }},
      {"Recall", [](Screen& s) { s.commands->recall(); }},
      {"Pack", [](Screen& s) { s.commands->pack(); }},
      {"Close", [](Screen& s) { s.commands->close(); }},
      {"navigator Next",
       [](Screen& s) {
         controls::navPerform(NavButton::Next, *s.table);
         s.commands->navigatorClicked(NavButton::Next);
       }},
  };
  for (const Case& c : commands) {
    for (bool inserting : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (inserting ? ", inserting" : ", editing"));
      Screen s(RecordScreenKind::BookGenre);
      s.add({{"GENRE", "FANTASY"}});
      s.add({{"GENRE", "HISTORY"}});
      s.mark(2);
      s.table->first();
      OtherCopy other(s);
      storage::DbfTable& theirs = other.table(s);
      ASSERT_TRUE(other.hold(s, inserting));
      inserting ? s.table->insert() : s.table->edit();
      s.table->fieldByName("GENRE").setAsString("POETRY");
      c.command(s);
      EXPECT_EQ(s.table->state(), inserting ? DatasetState::Insert : DatasetState::Edit);
      EXPECT_EQ(s.table->fieldStr("genre"), padded("POETRY", 30));
      EXPECT_EQ(s.view.shown,
                std::vector<std::string>{
                    "|!|" + postFailedText(inserting ? "Lock failed [Insert]" : "Lock failed [Post]") + "|&OK"});
      EXPECT_TRUE(s.view.inputs.empty()) << "no search text is asked for";
      EXPECT_EQ(s.view.closed, 0);
      EXPECT_EQ(s.table->recNo(), 1);
      EXPECT_EQ(onFile(s), (std::vector<std::string>{"FANTASY", "*HISTORY"})) << "nothing stored or packed";
      // Once the other copy lets go, the same command goes through.
      theirs.unlock();
      s.view.shown.clear();
      c.command(s);
      EXPECT_EQ(s.table->state(), DatasetState::Browse);
      EXPECT_TRUE(s.e.trapped.empty());
    }
  }
}

// A table that showed the person why already ("Lock failed [Post]" through its
// notifier) is not explained a second time.
TEST(RecordPending, ALockRefusalTheTableShowedIsNotToldTwice) {
  Screen s(RecordScreenKind::Rating);
  s.add({{"RATE", "PG"}});
  struct Notes : storage::UserNotifier {
    std::vector<std::string> shown;
    void warning(const std::string& text) override { shown.push_back(text); }
  } notes;
  s.table->setNotifier(&notes);
  OtherCopy other(s);
  ASSERT_TRUE(other.hold(s, false));
  s.table->edit();
  s.table->fieldByName("RATE").setAsString("R");
  s.commands->close();
  EXPECT_EQ(notes.shown, std::vector<std::string>{"Lock failed [Post]"});
  EXPECT_TRUE(s.view.shown.empty());
  EXPECT_EQ(s.view.closed, 0);
  EXPECT_EQ(s.table->state(), DatasetState::Edit);
}

// The navigator's moves post the record being edited (they stay enabled while
// editing); a move whose post fails keeps the record and its edits.
TEST(RecordNavigator, AMovePostsTheRecordAndStaysWhenThatFails) {
  struct Case {
    NavButton button;
    int from;  // the record edited (0: a new record)
    int to;    // where the move ends
  };
  const Case cases[] = {
      {NavButton::First, 2, 1}, {NavButton::Prior, 2, 1}, {NavButton::Next, 2, 3},
      {NavButton::Last, 2, 3},  {NavButton::First, 0, 1}, {NavButton::Last, 0, 4},
  };
  for (const Case& c : cases) {
    for (bool held : {false, true}) {
      SCOPED_TRACE(std::string(controls::navHint(c.button)) + " from " + std::to_string(c.from) +
                   (held ? ", the record held by another copy" : ""));
      Screen s(RecordScreenKind::FilmGenre);
      for (const char* g : {"FANTASY", "HISTORY", "NOIR"}) s.add({{"GENRE", g}});
      s.table->gotoBookmark(c.from ? c.from : 2);
      OtherCopy other(s);
      if (held) {
        ASSERT_TRUE(other.hold(s, c.from == 0, c.from ? c.from : 1));
      }
      c.from ? s.table->edit() : s.table->insert();
      s.table->fieldByName("GENRE").setAsString("POETRY");
      ASSERT_TRUE(controls::navEnabled(c.button, controls::navContextOf(*s.table, false)));
      controls::navPerform(c.button, *s.table);
      s.commands->navigatorClicked(c.button);
      std::vector<std::string> file{"FANTASY", "HISTORY", "NOIR"};
      if (held) {
        EXPECT_EQ(s.table->state(), c.from ? DatasetState::Edit : DatasetState::Insert);
        EXPECT_EQ(s.table->recNo(), c.from ? c.from : 2) << "the cursor stays";
        EXPECT_EQ(s.table->fieldStr("genre"), padded("POETRY", 30));
        EXPECT_EQ(s.view.shown.size(), 1u);
      } else {
        EXPECT_EQ(s.table->state(), DatasetState::Browse);
        EXPECT_EQ(s.table->recNo(), c.to);
        if (c.from)
          file[static_cast<std::size_t>(c.from - 1)] = "POETRY";
        else
          file.push_back("POETRY");
        EXPECT_TRUE(s.view.shown.empty());
      }
      EXPECT_EQ(onFile(s), file);
      EXPECT_TRUE(s.e.trapped.empty());
    }
  }
}

// Two copies edit one record: copy B saves first; copy A, which had the record
// on its screen all along, is asked before its post writes over B's change.
TEST(RecordConflict, AskedBeforeWritingOverAnotherCopysChange) {
  struct Case {
    const char* name;
    std::function<void(Screen&)> post;  // how A's post comes about
    char answer;
    std::vector<std::string> file;
    const char* shown;  // what A's screen shows afterwards
    int closed;
  };
  const auto close = [](Screen& s) { s.commands->close(); };
  const auto next = [](Screen& s) {
    controls::navPerform(NavButton::Next, *s.table);
    s.commands->navigatorClicked(NavButton::Next);
  };
  const auto search = [](Screen& s) {
    s.view.typed = "NOIR";
    s.commands->search();
  };
  const Case cases[] = {
      {"Close, Yes: ours is written and the screen closes", close, 'Y', {"POETRY", "NOIR"}, "POETRY", 1},
      {"Close, No: theirs stays, shown on the open screen", close, 'N', {"WESTERN", "NOIR"}, "WESTERN", 0},
      {"a move, No: the move stops on their record", next, 'N', {"WESTERN", "NOIR"}, "WESTERN", 0},
      {"Search, No: the search does not start", search, 'N', {"WESTERN", "NOIR"}, "WESTERN", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s(RecordScreenKind::FilmGenre);
    s.add({{"GENRE", "FANTASY"}});
    s.add({{"GENRE", "NOIR"}});
    s.table->first();  // on A's screen
    OtherCopy b(s);
    storage::DbfTable& theirs = b.table(s);
    theirs.first();
    theirs.edit();
    theirs.fieldByName("GENRE").setAsString("WESTERN");
    ASSERT_TRUE(theirs.post());
    // A starts typing only now, into the record as its screen shows it.
    s.table->edit();
    s.table->fieldByName("GENRE").setAsString("POETRY");
    s.view.answers = {c.answer, 'N'};
    c.post(s);
    ASSERT_FALSE(s.view.shown.empty());
    EXPECT_EQ(s.view.shown[0], "|?|" + editConflictQuestion() + "| Yes No");
    EXPECT_EQ(s.table->state(), DatasetState::Browse);
    EXPECT_EQ(s.table->recNo(), 1);
    EXPECT_EQ(s.table->fieldStr("genre"), padded(c.shown, 30));
    EXPECT_EQ(s.view.closed, c.closed);
    EXPECT_TRUE(s.view.inputs.empty());
    EXPECT_EQ(onFile(s), c.file);
    EXPECT_TRUE(s.e.trapped.empty());
  }
}

// An edit that changed nothing is not saved, so nothing is asked either.
TEST(RecordConflict, AnUnchangedEditIsNotAskedAbout) {
  Screen s(RecordScreenKind::Rating);
  s.add({{"RATE", "PG"}});
  OtherCopy b(s);
  storage::DbfTable& theirs = b.table(s);
  theirs.first();
  theirs.edit();
  theirs.fieldByName("RATE").setAsString("R");
  ASSERT_TRUE(theirs.post());
  s.table->edit();
  s.commands->close();
  EXPECT_TRUE(s.view.shown.empty());
  EXPECT_EQ(s.view.closed, 1);
  EXPECT_EQ(onFile(s, "RATE"), std::vector<std::string>{"R"});
}

TEST(RecordGrid, HandsTheFileNameToTheGridView) {
  const struct {
    RecordScreenKind kind;
    const char* file;
  } cases[] = {{RecordScreenKind::Book, "book.dbf"},
               {RecordScreenKind::Dvd, "dvd.dbf"},
               {RecordScreenKind::BookGenre, "genre.dbf"},
               {RecordScreenKind::FilmGenre, "fgenre.dbf"},
               {RecordScreenKind::Rating, "rating.dbf"}};
  for (const auto& c : cases) {
    Screen s(c.kind);
    gridTableName() = "other.dbf";
    s.commands->grid();
    EXPECT_EQ(gridTableName(), c.file);
    EXPECT_EQ(s.view.grids, 1);
    // The name is that of one of the holder's tables.
    EXPECT_EQ(s.tables.byFileName(gridTableName()), s.table);
  }
}

}  // namespace
}  // namespace shelvix::catalog
