// Controls bound to a real table: the navigator's enabled buttons and actions,
// field links (auto-edit, text, notifications) and the lookup edit's list and key.
#include <gtest/gtest.h>

#include "catalog/controls/data_source.h"
#include "catalog/controls/lookup.h"
#include "catalog/controls/navigator.h"
#include "catalog/tables/collection_tables.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::catalog::controls {
namespace {

using storage::DatasetState;
using storage::testing::TempDir;
using storage::testing::TestEngine;

// Builds the collection tables in a temporary directory through the test engine. Members are built
// in declaration order, so dir and e exist before tables uses e.engine. The tables are opened in
// the constructor.
struct Tables {
  TempDir dir;
  TestEngine e;
  CollectionTables tables{e.engine, nullptr};
  Tables() { tables.open(dir.path("")); }
  // Appends one record with one field set as text: insert, set the field by name, post.
  static void add(storage::DbfTable& t, const char* field, const char* value) {
    t.insert();
    t.fieldByName(field).setAsString(value);
    t.post();
  }
};

TEST(Navigator, EnabledButtonsFollowTheState) {
  using B = NavButton;
  struct Case {
    const char* name;
    NavContext c;
    std::vector<B> enabled;
  };
  // Each case gives state, bof, eof and readOnly in NavContext's field order, then the buttons
  // expected to be enabled. They are listed in kAllNavButtons order, because got is built in that
  // order and compared as a whole vector. In "closed", Inactive turns every button off, Refresh
  // included.
  const Case cases[] = {
      {"closed", {DatasetState::Inactive, true, true, false}, {}},
      {"empty table", {DatasetState::Browse, true, true, false}, {B::Insert, B::Refresh}},
      {"first record",
       {DatasetState::Browse, true, false, false},
       {B::Next, B::Last, B::Insert, B::Delete, B::Edit, B::Refresh}},
      {"middle",
       {DatasetState::Browse, false, false, false},
       {B::First, B::Prior, B::Next, B::Last, B::Insert, B::Delete, B::Edit, B::Refresh}},
      {"last record",
       {DatasetState::Browse, false, true, false},
       {B::First, B::Prior, B::Insert, B::Delete, B::Edit, B::Refresh}},
      // A move posts the record first, so the moves stay enabled while editing.
      {"editing",
       {DatasetState::Edit, false, false, false},
       {B::First, B::Prior, B::Next, B::Last, B::Post, B::Cancel}},
      {"editing the first record", {DatasetState::Edit, true, false, false}, {B::Next, B::Last, B::Post, B::Cancel}},
      {"editing the last record", {DatasetState::Edit, false, true, false}, {B::First, B::Prior, B::Post, B::Cancel}},
      {"inserting into an empty table",
       {DatasetState::Insert, true, true, false},
       {B::First, B::Prior, B::Next, B::Last, B::Post, B::Cancel}},
      {"inserting after the last record",
       {DatasetState::Insert, false, true, false},
       {B::First, B::Prior, B::Next, B::Last, B::Post, B::Cancel}},
      {"read-only", {DatasetState::Browse, false, false, true}, {B::First, B::Prior, B::Next, B::Last, B::Refresh}},
  };
  for (const auto& c : cases) {
    std::vector<B> got;
    for (B b : kAllNavButtons)
      if (navEnabled(b, c.c)) got.push_back(b);
    EXPECT_EQ(got, c.enabled) << c.name;
  }
}

// all() sets the low ten bits, one for each button. editingOnly() clears the four move bits, First
// to Last.
TEST(Navigator, ButtonSets) {
  auto all = NavButtonSet::all();
  auto editing = NavButtonSet::editingOnly();
  for (NavButton b : kAllNavButtons) EXPECT_TRUE(all.has(b));
  EXPECT_FALSE(editing.has(NavButton::First));
  EXPECT_FALSE(editing.has(NavButton::Last));
  EXPECT_TRUE(editing.has(NavButton::Insert));
  EXPECT_TRUE(editing.has(NavButton::Refresh));
  EXPECT_FALSE(all.without(NavButton::Delete).has(NavButton::Delete));
  EXPECT_TRUE(NavButtonSet().with(NavButton::Post).has(NavButton::Post));
}

TEST(Navigator, ButtonsActOnTheTable) {
  Tables t;
  auto& g = t.tables.genredat();
  // Adds three GENRE records numbered 1 to 3, inserted already in alphabetical order.
  for (const char* v : {"FANTASY", "HISTORY", "POETRY"}) Tables::add(g, "GENRE", v);
  struct Step {
    NavButton button;
    int recNo;
    DatasetState state;
  };
  // Each step presses one button and then checks the record number and the state. Edit followed by
  // Cancel returns to Browse on record 2. Delete and Refresh both leave the cursor on record 2.
  const Step steps[] = {
      {NavButton::First, 1, DatasetState::Browse},  {NavButton::Next, 2, DatasetState::Browse},
      {NavButton::Last, 3, DatasetState::Browse},   {NavButton::Prior, 2, DatasetState::Browse},
      {NavButton::Edit, 2, DatasetState::Edit},     {NavButton::Cancel, 2, DatasetState::Browse},
      {NavButton::Delete, 2, DatasetState::Browse}, {NavButton::Refresh, 2, DatasetState::Browse},
  };
  for (const auto& s : steps) {
    navPerform(s.button, g);
    EXPECT_EQ(g.recNo(), s.recNo) << navHint(s.button);
    EXPECT_EQ(g.state(), s.state) << navHint(s.button);
  }
  // The record deleted in the steps is still the current one and now carries the deleted mark.
  EXPECT_TRUE(g.deletedFlag()) << "Delete marks the record; the table shows deleted records";
  navPerform(NavButton::Insert, g);
  EXPECT_EQ(g.state(), DatasetState::Insert);
  g.fieldByName("GENRE").setAsString("SCIENCE");
  navPerform(NavButton::Post, g);
  // Posting the inserted record raises the count from 3 to 4. The marked record is still counted.
  EXPECT_EQ(g.recordCount(), 4);
}

TEST(FieldLink, ShowsFollowsAndWrites) {
  Tables t;
  auto& books = t.tables.bookdat();
  DataSource source(books);
  int changes = 0;
  // title repaints through its callback when its own field changes. other has no callback and is
  // used only to write a second field.
  FieldLink title(source, "title", [&] { ++changes; });
  FieldLink other(source, "author", nullptr);
  EXPECT_EQ(title.text(), "");
  // 30 is the TITLE field's width in bookdat.
  EXPECT_EQ(title.width(), 30);
  EXPECT_TRUE(title.canModify());

  // Typing into an empty table starts a new record.
  ASSERT_TRUE(title.setText("DUNE"));
  EXPECT_EQ(books.state(), DatasetState::Insert);
  EXPECT_EQ(title.text(), "DUNE");
  int before = changes;
  ASSERT_TRUE(other.setText("HERBERT"));
  EXPECT_EQ(changes, before) << "a change of another field does not repaint this control";
  books.post();
  // Posting the record does reach title's callback, unlike the change to the author field.
  EXPECT_GT(changes, before);

  // Walk the two records in record order, whatever the tags say.
  books.closeIndexes();
  Tables::add(books, "TITLE", "EMMA");
  books.first();
  EXPECT_EQ(title.text(), "DUNE");
  ASSERT_TRUE(title.setText("DUNE MESSIAH"));
  EXPECT_EQ(books.state(), DatasetState::Edit) << "auto-edit on a browsing record";
  books.post();
  books.next();
  EXPECT_EQ(title.text(), "EMMA");

  // With auto-edit off, a browsing record can no longer be changed through a link, and setText
  // reports false.
  source.setAutoEdit(false);
  EXPECT_FALSE(title.canModify());
  EXPECT_FALSE(title.setText("X"));
  // A field name the table lacks leaves the link with no field, and text() then gives "" rather
  // than failing.
  FieldLink missing(source, "nosuch", nullptr);
  EXPECT_EQ(missing.field(), nullptr);
  EXPECT_EQ(missing.text(), "");
}

TEST(Lookup, ListAndKeyCutToTheFieldWidth) {
  Tables t;
  auto& rates = t.tables.ratedat();
  const std::string longRate = "PG-13 PARENTS STRONGLY CAUTIONED XXXXXX";  // 39 characters
  // The second RATE value is longer than dvddat's 20-character RATING field.
  for (const std::string& v : {std::string("G"), longRate, std::string("R")}) Tables::add(rates, "RATE", v.c_str());
  // Stands on record 2 so that the next check can show lookupValues returning the cursor after
  // reading every record.
  rates.gotoBookmark(2);
  EXPECT_EQ(lookupValues(rates, "RATE"), (std::vector<std::string>{"G", longRate, "R"}));
  EXPECT_EQ(rates.recNo(), 2) << "position restored";

  LookupSpec spec{"RATING", "RATE", "RATE"};
  int width = t.tables.dvddat().fieldByName("RATING").width();
  ASSERT_EQ(width, 20);
  // A list value wider than the key field matches, and its key is its first 20 characters.
  EXPECT_EQ(lookupKeyFor(rates, spec, longRate, width), longRate.substr(0, 20));
  EXPECT_EQ(lookupKeyFor(rates, spec, "G", width), "G");
  // A value that no record holds gives no key.
  EXPECT_EQ(lookupKeyFor(rates, spec, "NC-17", width), std::nullopt);
  EXPECT_EQ(cutToWidth("ABCDEF", 3), "ABC");
  EXPECT_EQ(cutToWidth("AB", 3), "AB");
}

}  // namespace
}  // namespace shelvix::catalog::controls
