// The table component through the dataset protocol: opening and creating,
// field mapping, navigation, editing with locks, and the record operations.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "storage/component/tests/component_fixture.h"
#include "storage/platform/file.h"

namespace shelvix::storage::testing {
namespace {

// Open creates the file because the fixture points at one that does not exist yet; the field comes
// back with its name in capitals ("name" becomes "NAME") and a size equal to its width, 50, and a
// valid line shows no warning.
TEST_F(ComponentTest, CreatesAMissingTableAndOpensItEmpty) {
  auto t = makeTable("compdat", "company.dbf", {"name, C, 50, 0"});
  t->open();
  EXPECT_TRUE(t->active());
  EXPECT_TRUE(t->bof());
  EXPECT_TRUE(t->eof());
  EXPECT_EQ(t->recordCount(), 0);
  ASSERT_EQ(t->fieldCount(), 1);
  EXPECT_EQ(t->fields()[0]->name(), "NAME");
  EXPECT_EQ(t->fields()[0]->size(), 50);
  EXPECT_TRUE(notes.shown.empty());
}

// Two bad lines are corrected and each gets one warning; the third line, type X, ends up with
// neither a field nor a warning, which is why both counts are 2.
TEST_F(ComponentTest, CreationWarnsAboutCorrectionsAndFailures) {
  auto t = makeTable("bookdat", "c.dbf", {"amount, N, 25, 20", "pic, B, 0, 0", "skip, X, 5, 0"});
  t->open();
  ASSERT_EQ(notes.shown.size(), 2u);
  EXPECT_EQ(notes.shown[0],
            "Invalid field definition for bookdat: amount,N,25,20. Will use corrected definition: amount,N,20,18");
  EXPECT_EQ(notes.shown[1],
            "Invalid field definition for bookdat: pic,B,0,0. Will use corrected definition: pic,M,0,0");
  // amount,N,20,18 maps to Float because it has decimals. The memo field is 10 wide even though
  // its corrected definition says 0.
  ASSERT_EQ(t->fieldCount(), 2);
  EXPECT_EQ(t->fields()[0]->type(), FieldType::Float);
  EXPECT_EQ(t->fields()[0]->width(), 20);
  EXPECT_EQ(t->fields()[1]->type(), FieldType::Memo);
  EXPECT_EQ(t->fields()[1]->width(), 10);
  t->close();

  notes.shown.clear();
  // A table with no field lines makes open throw. The count message comes first and the "Could not
  // create" message names the full path; ASSERT_GE allows further messages after those two.
  auto empty = makeTable("x", "nofields.dbf", {});
  EXPECT_THROW(empty->open(), DatasetError);
  ASSERT_GE(notes.shown.size(), 2u);
  EXPECT_EQ(notes.shown[0], "FieldList.Count is <= 0 trying to create a database");
  EXPECT_EQ(notes.shown[1], "Could not create \"" + dir.path("nofields.dbf") + "\"");

  notes.shown.clear();
  // "author C 30 0" has no commas, so the line does not parse and creation stops. No file is
  // written, and the error that open throws begins with the engine's "File not found" text;
  // rfind(..., 0) == 0 checks that prefix.
  auto bad = makeTable("y", "badline.dbf", {"title, C, 30, 0", "author C 30 0"});
  try {
    bad->open();
    FAIL() << "a malformed line stops the creation";
  } catch (const DatasetError& err) {
    EXPECT_EQ(std::string(err.what()).rfind("Dataset error: Error # 2 (File not found)", 0), 0u) << err.what();
  }
  EXPECT_FALSE(platform::fileExists(dir.path("badline.dbf")));
  EXPECT_FALSE(bad->active());
}

// This table is built without makeTable, so it has no file name at all, and open throws before
// anything touches the disk.
TEST_F(ComponentTest, OpenWithoutFileNameIsRefused) {
  DbfTable t(*e.operator->(), "t");
  try {
    t.open();
    FAIL();
  } catch (const DatasetError& err) {
    EXPECT_STREQ(err.what(), "Missing DbfFilename property");
  }
}

// An N field maps to Integer with 0 decimals and to Float with any decimals, and an F field maps
// to Float as well. fieldTypeLetter reports both N and F as 'N', and a null field as ' '.
TEST_F(ComponentTest, MapsFieldTypesAndStoresTypedValues) {
  auto t = makeTable("t", "types.dbf",
                     {"name, C, 10, 0", "qty, N, 5, 0", "price, N, 8, 2", "ratio, F, 6, 3", "born, D, 8, 0",
                      "ok, L, 1, 0", "notes, M, 10, 0"});
  t->open();
  const FieldType expected[] = {FieldType::String, FieldType::Integer, FieldType::Float, FieldType::Float,
                                FieldType::Date,   FieldType::Boolean, FieldType::Memo};
  ASSERT_EQ(t->fieldCount(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(t->fields()[i]->type(), expected[i]) << i;
  const char letters[] = {'C', 'N', 'N', 'N', 'D', 'L', 'M'};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(DbfTable::fieldTypeLetter(t->fields()[i].get()), letters[i]);
  EXPECT_EQ(DbfTable::fieldTypeLetter(nullptr), ' ');

  t->append();
  // fieldByName matches "Name", "QTY" and "price" alike, so the lookup ignores case.
  t->fieldByName("Name").setAsString("Widget");
  t->fieldByName("QTY").setAsInteger(42);
  t->fieldByName("price").setAsFloat(3.14159);
  t->fieldByName("born").setAsDate(CalendarDate{1999, 12, 31});
  t->fieldByName("ok").setAsBoolean(true);
  t->post();
  EXPECT_EQ(t->recordCount(), 1);
  EXPECT_EQ(t->recNo(), 1);
  // raw is the stored text, right-aligned to the field width. 42 in N,5,0 gives "   42", and
  // 3.14159 in N,8,2 is rounded to "3.14" and padded to 8 characters. A date is stored as YYYYMMDD
  // and shown as MM/DD/YYYY, and fieldStr pads character fields to their width ("Widget" becomes
  // 10 characters).
  EXPECT_EQ(t->fieldByName("qty").raw(), "   42");
  EXPECT_EQ(t->fieldByName("price").raw(), "    3.14");
  EXPECT_EQ(t->fieldByName("born").raw(), "19991231");
  EXPECT_EQ(t->fieldByName("born").asString(), "12/31/1999");
  EXPECT_EQ(t->fieldStr("qty"), "   42");
  EXPECT_EQ(t->fieldStr("name"), "Widget    ");
  EXPECT_EQ(t->fieldStr("ok"), "T");
  EXPECT_EQ(t->fieldStr("born"), "12/31/1999");
  EXPECT_THROW(t->fieldStr("nosuch"), DatasetError);

  // A date that cannot be stored becomes empty after a warning.
  t->edit();
  // February 30 is not a date, so the notifier shows the padded warning and the field becomes
  // null. fieldStr then gives the empty date pattern.
  t->fieldByName("born").setAsString("02/30/2001");
  EXPECT_EQ(notes.shown.back(), "        Invalid date       ");
  t->post();
  EXPECT_TRUE(t->fieldByName("born").isNull());
  EXPECT_EQ(t->fieldStr("born"), "  /  /    ");
  // After post the table is in Browse, so setting a value without edit throws.
  EXPECT_THROW(t->fieldByName("qty").setAsInteger(1), DatasetError) << "not in edit mode";
}

// The four records A to D sit in record order, numbered 1 to 4, and every navigation expectation
// below relies on that.
class Navigation : public ComponentTest {
 protected:
  void SetUp() override {
    t = makeTable("nav", "nav.dbf", {"name, C, 10, 0"});
    t->open();
    for (const char* n : {"A", "B", "C", "D"}) add(*t, {n});
  }
  std::string name() { return t->fieldByName("name").asString(); }
  std::unique_ptr<DbfTable> t;
};

// last sets eof while the cursor stays on D, and next at the last record does the same. moveBy
// returns how far it actually moved: -10 from D stops at A, so it returns -3. A bookmark past the
// end, 99, goes to eof on D without a trapped error.
TEST_F(Navigation, BeginAndEndFlagsFollowTheDatasetRules) {
  t->first();
  EXPECT_TRUE(t->bof());
  EXPECT_EQ(name(), "A");
  t->next();
  EXPECT_FALSE(t->bof());
  EXPECT_EQ(name(), "B");
  t->last();
  EXPECT_TRUE(t->eof());
  EXPECT_EQ(name(), "D");
  t->prior();
  EXPECT_FALSE(t->eof());
  EXPECT_EQ(name(), "C");
  t->next();
  t->next();
  EXPECT_TRUE(t->eof()) << "next at the last record";
  EXPECT_EQ(name(), "D") << "the cursor stays on the last record";
  EXPECT_EQ(t->moveBy(-10), -3);
  EXPECT_TRUE(t->bof());
  EXPECT_EQ(name(), "A");
  EXPECT_EQ(t->moveBy(2), 2);
  EXPECT_EQ(name(), "C");
  t->gotoBookmark(2);
  EXPECT_EQ(name(), "B");
  t->gotoBookmark(99);
  EXPECT_TRUE(t->eof());
  EXPECT_EQ(name(), "D");
  EXPECT_TRUE(e.trapped.empty());
}

// cancel restores A. next while editing posts first, so AA is stored and the state goes back to
// Browse. The observer gets Field, State and Record changes, and after unsubscribe a move reaches
// it no more.
TEST_F(Navigation, EditPostCancelAndObservers) {
  std::vector<DatasetChange> seen;
  int handle = t->subscribe([&](DatasetChange c, const Field*) { seen.push_back(c); });
  t->first();
  t->edit();
  EXPECT_EQ(t->state(), DatasetState::Edit);
  t->fieldByName("name").setAsString("Changed");
  t->cancel();
  EXPECT_EQ(name(), "A");
  t->edit();
  t->fieldByName("name").setAsString("AA");
  t->next();  // moving posts the pending edit
  EXPECT_EQ(t->state(), DatasetState::Browse);
  t->first();
  EXPECT_EQ(name(), "AA");
  EXPECT_NE(std::find(seen.begin(), seen.end(), DatasetChange::Field), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), DatasetChange::State), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), DatasetChange::Record), seen.end());
  t->unsubscribe(handle);
  seen.clear();
  t->next();
  EXPECT_TRUE(seen.empty());
}

// remove marks the current record, and setDeletedFlag(false) unmarks it. Once hiding is turned on,
// the cursor leaves B, now hidden, for C. Deleting D, the last visible record, moves back to C, so
// a walk sees only A and C. pack then drops B and D, leaving 2 records with the cursor on A.
TEST_F(Navigation, DeleteRecallAndHiddenRecords) {
  t->gotoBookmark(2);
  t->remove();
  EXPECT_TRUE(t->deleted());
  EXPECT_TRUE(t->deletedFlag()) << "deleted records stay visible by default";
  t->setDeletedFlag(false);
  EXPECT_FALSE(t->deleted());
  t->remove();
  t->setHideDeletedRecs(true);
  EXPECT_EQ(name(), "C") << "moved off the record that became hidden";
  t->last();
  t->remove();
  EXPECT_EQ(name(), "C") << "deleting the last visible record moves back";
  t->first();
  std::vector<std::string> names;
  while (!t->eof()) {
    names.push_back(name());
    t->next();
    if (t->eof()) break;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A", "C"}));
  t->setExclusive(true);  // Pack needs the table to itself
  EXPECT_TRUE(t->pack());
  EXPECT_EQ(t->recordCount(), 2);
  EXPECT_EQ(name(), "A");
}

// Starting from the last record, a case-insensitive "c" is found at record 3. lookup returns the
// values of the result fields without moving the cursor, and an empty result, which tests false,
// when nothing matches.
TEST_F(Navigation, LocateAndLookup) {
  t->last();
  EXPECT_TRUE(t->locate({"name"}, {"c"}, {.caseInsensitive = true}));
  EXPECT_EQ(t->recNo(), 3);
  EXPECT_FALSE(t->locate({"name"}, {"Z"}));
  EXPECT_EQ(t->recNo(), 3) << "not found: the cursor stays";
  auto v = t->lookup({"name"}, {"B"}, {"name"});
  ASSERT_TRUE(v);
  EXPECT_EQ((*v)[0], "B");
  EXPECT_EQ(t->recNo(), 3);
  EXPECT_FALSE(t->lookup({"name"}, {"Q"}, {"name"}));
}

// Go, Search and Pack move the cursor, so a record being edited or inserted is
// posted first, as the dataset's own moves do: its buffer would otherwise take
// the record moved to, and a later post would store that one instead.
TEST_F(Navigation, OperationsThatMovePostThePendingRecordFirst) {
  // Each case edits record 1 or inserts, types TYPED, then runs an operation that moves. Editing
  // must replace A at record 1, and inserting must add record 5; either way the table must be back
  // in Browse.
  struct Case {
    const char* name;
    bool inserting;
    std::function<void(DbfTable&)> operation;
    std::vector<std::string> file;  // names in record order afterwards
  };
  const auto search = [](const char* text) {
    return [text](DbfTable& table) {
      int field = 0;
      table.search(text, field, true);
    };
  };
  const Case cases[] = {
      {"go, editing", false, [](DbfTable& table) { table.go(3); }, {"TYPED", "B", "C", "D"}},
      {"go, inserting", true, [](DbfTable& table) { table.go(3); }, {"A", "B", "C", "D", "TYPED"}},
      {"search that finds, editing", false, search("C"), {"TYPED", "B", "C", "D"}},
      {"search that finds nothing, inserting", true, search("ZZZ"), {"A", "B", "C", "D", "TYPED"}},
      {"pack, editing", false, [](DbfTable& table) { table.pack(); }, {"TYPED", "B", "C", "D"}},
      {"pack, inserting", true, [](DbfTable& table) { table.pack(); }, {"A", "B", "C", "D", "TYPED"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Closing, deleting the file and opening again recreates an empty table, so each case starts
    // from the same A to D.
    t->close();
    std::filesystem::remove(dir.path("nav.dbf"));
    t->setExclusive(true);  // Pack needs the table to itself; the rest do not mind
    t->open();
    for (const char* n : {"A", "B", "C", "D"}) add(*t, {n});
    t->first();
    // insert adds a new record, and the expected lists put it at the end, record 5, rather than
    // before A.
    c.inserting ? t->insert() : t->edit();
    t->fieldByName("name").setAsString("TYPED");
    c.operation(*t);
    EXPECT_EQ(t->state(), DatasetState::Browse);
    std::vector<std::string> names;
    // Reading by bookmark from 1 to recordCount gives the file's record order, whatever the
    // operation left current.
    for (int r = 1; r <= t->recordCount(); ++r) {
      t->gotoBookmark(r);
      names.push_back(name());
    }
    EXPECT_EQ(names, c.file);
    EXPECT_TRUE(e.trapped.empty());
  }
}

// RecallRec during an edit unmarks the record in the file and keeps what is
// being typed; the post that follows stores both and is no change of another's.
TEST_F(Navigation, RecallWhileEditingKeepsTheTypedValues) {
  // B is marked and then edited. The record lock is held around recallRec, and the post that
  // follows must call onEditConflict zero times, leave the record unmarked and keep TYPED.
  t->gotoBookmark(2);
  t->remove();
  t->edit();
  t->fieldByName("name").setAsString("TYPED");
  int asked = 0;
  t->events().onEditConflict = [&](Dataset&, bool&) { ++asked; };
  ASSERT_TRUE(t->rLock());
  t->recallRec();
  t->unlock();
  EXPECT_EQ(t->state(), DatasetState::Edit);
  EXPECT_EQ(name(), "TYPED");
  EXPECT_FALSE(t->deletedFlag());
  EXPECT_TRUE(t->post());
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(t->deleted());
  EXPECT_EQ(name(), "TYPED");
  EXPECT_TRUE(e.trapped.empty());
}

// When that post fails, the operation leaves everything as it was: the edit
// with what was typed, and the cursor.
TEST_F(ComponentTest, OperationsThatMoveStayWhenThePostFails) {
  auto mine = makeTable("mine", "held.dbf", {"name, C, 10, 0"});
  mine->open();
  for (const char* n : {"A", "B", "C"}) add(*mine, {n});
  // A second TestEngine acts as another program; its lock on record 1 is what makes every post by
  // mine fail.
  TestEngine other;
  DbfTable theirs(other.engine, "theirs");
  theirs.setDbfFileName(dir.path("held.dbf"));
  theirs.open();
  ASSERT_TRUE(theirs.rLock());  // record 1, which mine edits
  const struct {
    const char* name;
    std::function<bool(DbfTable&)> operation;  // false when it did nothing
  } cases[] = {
      {"go", [](DbfTable& table) { return (table.go(3), table.recNo() == 3); }},
      {"search",
       [](DbfTable& table) {
         int field = 0;
         table.search("C", field, true);
         return field != 0;
       }},
      {"pack", [](DbfTable& table) { return table.pack(); }},
  };
  mine->first();
  mine->edit();
  mine->fieldByName("name").setAsString("TYPED");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A failed post must leave each operation undone: still in Edit, on record 1, with TYPED kept.
    // Because the cases run one after another, each starts from the edit the previous one left.
    EXPECT_FALSE(c.operation(*mine));
    EXPECT_EQ(mine->state(), DatasetState::Edit);
    EXPECT_EQ(mine->recNo(), 1);
    EXPECT_EQ(mine->fieldByName("name").asString(), "TYPED");
  }
  theirs.unlock();
  // Once the lock is released the post succeeds, and the count stays 3 because this was an edit,
  // not an insert.
  EXPECT_TRUE(mine->post());
  EXPECT_EQ(mine->recordCount(), 3);
}

// rLock on a closed table returns false and goes through the trap with code 1103. The context ends
// with the table name and method in brackets. next and fieldByName throw instead.
TEST_F(Navigation, ClosedComponentReportsThroughTheTrap) {
  t->close();
  EXPECT_FALSE(t->rLock());
  ASSERT_EQ(e.trapped.size(), 1u);
  EXPECT_EQ(e.trapped[0].code, 1103);
  EXPECT_EQ(e.trapped[0].context, "Database is not open [nav.RLock]");
  EXPECT_THROW(t->next(), DatasetError);
  try {
    t->fieldByName("name");
    FAIL();
  } catch (const DatasetError& err) {
    EXPECT_STREQ(err.what(), "nav.DbfFields undefined. Set Active to TRUE");
  }
}

// A refused post keeps everything typed, also memo text and a new record, and
// says why through onPostError; a retry from that event stores it.
TEST_F(ComponentTest, AFailedPostKeepsTheEditAndTellsWhy) {
  const std::vector<std::string> fields{"name, C, 10, 0", "body, M, 10, 0"};
  auto mine = makeTable("mine", "keep.dbf", fields);
  mine->open();
  add(*mine, {"A", "old memo"});
  auto theirs = makeTable("theirs", "keep.dbf", fields);
  theirs->open();
  struct Case {
    const char* name;
    bool inserting;
    std::function<bool()> lock;  // what the other program holds
  };
  const Case cases[] = {
      {"edit under another's record lock", false, [&] { return theirs->rLock(); }},
      {"insert under another's append lock", true, [&] { return theirs->engine().aLock(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // refresh lets theirs read the current file, so the before-values include what the previous
    // case stored.
    theirs->refresh();
    const std::int32_t countBefore = theirs->recordCount();
    const std::string memoBefore = theirs->fieldByName("body").asString();
    // For an edit the other side holds the record lock; for an insert it holds the engine's append
    // lock.
    ASSERT_TRUE(c.lock());
    mine->first();
    c.inserting ? mine->append() : mine->edit();
    mine->fieldByName("name").setAsString("typed");
    mine->fieldByName("body").setAsString("typed memo");
    std::vector<std::string> errors;
    mine->events().onPostError = [&](Dataset&, const std::string& error, bool&) { errors.push_back(error); };
    // The refused post calls onPostError exactly once, keeps the state and both typed values, memo
    // included. The file's record count and memo stay as they were.
    EXPECT_FALSE(mine->post());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(mine->state(), c.inserting ? DatasetState::Insert : DatasetState::Edit);
    EXPECT_EQ(mine->fieldByName("name").asString(), "typed");
    EXPECT_EQ(mine->fieldByName("body").asString(), "typed memo");
    theirs->refresh();
    EXPECT_EQ(theirs->recordCount(), countBefore);
    EXPECT_EQ(theirs->fieldByName("body").asString(), memoBefore);

    // Releasing the other side's lock and setting retry inside onPostError lets the same post call
    // store the record.
    mine->events().onPostError = [&](Dataset&, const std::string&, bool& retry) {
      theirs->unlock();
      retry = true;
    };
    EXPECT_TRUE(mine->post());
    EXPECT_EQ(mine->state(), DatasetState::Browse);
    EXPECT_EQ(mine->fieldByName("body").asString(), "typed memo");
    mine->events().onPostError = nullptr;
    EXPECT_EQ(mine->recordCount(), countBefore + (c.inserting ? 1 : 0));
  }
}

TEST_F(ComponentTest, PostingWhileAnotherHoldsTheLock) {
  auto mine = makeTable("mine", "shared.dbf", {"name, C, 10, 0"});
  mine->open();
  add(*mine, {"A"});
  auto theirs = makeTable("theirs", "shared.dbf", {"name, C, 10, 0"});
  theirs->open();
  ASSERT_TRUE(theirs->rLock());  // another program holds record 1

  std::vector<std::string> postErrors;
  mine->events().onPostError = [&](Dataset&, const std::string& error, bool&) { postErrors.push_back(error); };
  mine->first();
  mine->edit();
  mine->fieldByName("name").setAsString("Mine");
  // The lock failure reaches the notifier and onPostError with the same text, "Lock failed
  // [Post]".
  EXPECT_FALSE(mine->post());
  EXPECT_EQ(notes.shown.back(), "Lock failed [Post]");
  EXPECT_EQ(postErrors, std::vector<std::string>{"Lock failed [Post]"});
  // Nothing was stored, and nothing typed is lost: the edit goes on.
  EXPECT_EQ(mine->state(), DatasetState::Edit);
  EXPECT_EQ(mine->fieldByName("name").asString(), "Mine");
  theirs->refresh();
  EXPECT_EQ(theirs->fieldByName("name").asString(), "A");
  // A move posts first; while the post fails the cursor stays.
  mine->next();
  EXPECT_EQ(mine->state(), DatasetState::Edit);
  EXPECT_EQ(mine->fieldByName("name").asString(), "Mine");

  int asked = 0;
  // onRLockFailedOnPost is asked each time the record lock fails. The first retry still meets the
  // lock, and the second releases it first, so the hook runs twice.
  mine->onRLockFailedOnPost = [&](DbfTable&, bool& retry) {
    if (++asked == 2) theirs->unlock();
    retry = true;
  };
  EXPECT_TRUE(mine->post());
  EXPECT_EQ(mine->state(), DatasetState::Browse);
  EXPECT_EQ(asked, 2);
  theirs->refresh();
  EXPECT_EQ(theirs->fieldByName("name").asString(), "Mine");

  // A second copy sees appends of the first without reopening.
  add(*mine, {"B"});
  theirs->last();
  EXPECT_EQ(theirs->fieldByName("name").asString(), "B");
  EXPECT_EQ(theirs->recordCount(), 2);
}

}  // namespace
}  // namespace shelvix::storage::testing
