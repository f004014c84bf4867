// Two programs editing one record: no lock is held while a record is on the
// screen, so the post compares, under the record lock, the file's version with
// the one the edit began from and asks onEditConflict when another program
// changed it. Each program here is an Engine of its own on the same folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "storage/component/tests/component_fixture.h"

namespace shelvix::storage::testing {
namespace {

const std::vector<std::string> kFields{"name, C, 12, 0", "price, N, 7, 2", "body, M, 10, 0"};

// One copy of the program: its own engine and its table on the shared file.
struct Copy {
  TestEngine e;
  RecordingNotifier notes;
  DbfTable table{e.engine, "book"};
  explicit Copy(const std::string& file) {
    table.setNotifier(&notes);
    table.setDbfFileName(file);
    table.setDbfFields(kFields);
    table.open();
  }
  void set(const char* field, const std::string& value) { table.fieldByName(field).setAsString(value); }
  std::string get(const char* field) {
    std::string v = table.fieldByName(field).asString();
    while (!v.empty() && v.back() == ' ') v.pop_back();
    return v;
  }
};

class EditConflict : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  // Both copies on a new table with one record, which B has on its screen.
  void start() {
    a.reset();
    b.reset();
    for (const char* f : {"book.dbf", "book.dbt"}) std::filesystem::remove(dir.path(f));
    a = std::make_unique<Copy>(dir.path("book.dbf"));
    b = std::make_unique<Copy>(dir.path("book.dbf"));
    a->table.append();
    a->set("name", "DUNE");
    a->set("price", "9.25");
    a->set("body", "first memo");
    ASSERT_TRUE(a->table.post());
    b->table.first();
  }
  // What a third, fresh reader finds in record `recNo`.
  std::vector<std::string> onFile(int recNo = 1) {
    Copy reader(dir.path("book.dbf"));
    reader.table.gotoBookmark(recNo);
    return {reader.get("name"), reader.get("price"), reader.get("body"), reader.table.deleted() ? "*" : ""};
  }
  TempDir dir;
  std::unique_ptr<Copy> a, b;
};

TEST_F(EditConflict, AskedOnlyWhenAnotherProgramChangedTheRecord) {
  struct Case {
    const char* name;
    std::function<void(Copy& other)> meanwhile;  // what B does while A edits (nothing: no question)
    bool answer;                                 // A's answer: overwrite?
    bool asked;
    bool stored;
    std::vector<std::string> file;   // record 1 afterwards
    std::vector<std::string> shown;  // what A shows afterwards: name, price
  };
  const auto newPublisherName = [](Copy& other) {
    other.table.edit();
    other.set("name", "DUNE MESSIAH");
    ASSERT_TRUE(other.table.post());
  };
  const Case cases[] = {
      {"nobody else changed it", nullptr, false, false, true, {"DUNE", "12.25", "first memo", ""}, {"DUNE", "12.25"}},
      {"another saved a change; No keeps theirs and shows it",
       newPublisherName,
       false,
       true,
       false,
       {"DUNE MESSIAH", "9.25", "first memo", ""},
       {"DUNE MESSIAH", "9.25"}},
      {"another saved a change; Yes writes ours over it",
       newPublisherName,
       true,
       true,
       true,
       {"DUNE", "12.25", "first memo", ""},
       {"DUNE", "12.25"}},
      {"another marked it for deletion; No keeps the mark",
       [](Copy& other) { other.table.remove(); },
       false,
       true,
       false,
       {"DUNE", "9.25", "first memo", "*"},
       {"DUNE", "9.25"}},
      {"another's edit that changed nothing is no change",
       [](Copy& other) {
         other.table.edit();
         other.set("name", "DUNE");
         ASSERT_TRUE(other.table.post());
       },
       false,
       false,
       true,
       {"DUNE", "12.25", "first memo", ""},
       {"DUNE", "12.25"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    // A has the record on the screen before B saves; A starts typing after.
    a->table.first();
    if (c.meanwhile) c.meanwhile(*b);
    a->table.edit();
    a->set("price", "12.25");
    int asked = 0;
    a->table.events().onEditConflict = [&](Dataset&, bool& overwrite) {
      ++asked;
      overwrite = c.answer;
    };
    EXPECT_EQ(a->table.post(), c.stored);
    EXPECT_EQ(asked, c.asked ? 1 : 0);
    EXPECT_EQ(a->table.state(), DatasetState::Browse) << "the edit ends either way";
    EXPECT_EQ(onFile(), c.file);
    EXPECT_EQ((std::vector<std::string>{a->get("name"), a->get("price")}), c.shown);
    EXPECT_TRUE(a->e.trapped.empty());
    EXPECT_TRUE(b->e.trapped.empty());
  }
}

TEST_F(EditConflict, WithoutAHandlerTheEditIsStoredOverTheChange) {
  a->table.first();
  b->table.edit();
  b->set("name", "CHILDREN");
  ASSERT_TRUE(b->table.post());
  a->table.edit();
  a->set("price", "1.25");
  EXPECT_TRUE(a->table.post());
  EXPECT_EQ(onFile(), (std::vector<std::string>{"DUNE", "1.25", "first memo", ""}));
}

// The question is asked without the record lock held, so the other program is
// not kept waiting on a person; a change made while it is open is asked about too.
TEST_F(EditConflict, TheLockIsFreeWhileAskingAndALaterChangeIsAskedAgain) {
  a->table.first();
  b->table.edit();
  b->set("name", "FIRST CHANGE");
  ASSERT_TRUE(b->table.post());
  a->table.edit();
  a->set("price", "3.25");
  std::vector<bool> lockFree;
  a->table.events().onEditConflict = [&](Dataset&, bool& overwrite) {
    lockFree.push_back(b->table.rLock());
    b->table.unlock();
    if (lockFree.size() == 1) {
      b->table.edit();
      b->set("name", "SECOND CHANGE");
      ASSERT_TRUE(b->table.post());
    }
    overwrite = true;
  };
  EXPECT_TRUE(a->table.post());
  EXPECT_EQ(lockFree, (std::vector<bool>{true, true}));
  EXPECT_EQ(onFile(), (std::vector<std::string>{"DUNE", "3.25", "first memo", ""}));
}

// Where the system converts (Windows), text the OEM page lacks is stored as a
// look-alike and reads back otherwise than typed; an edit that follows the
// program's own post must not take that for a change by someone else. (Off
// Windows the pages pair every byte, and the euro sign comes back as typed.)
TEST_F(EditConflict, OurOwnPostIsNoChangeBySomeoneElse) {
  a->table.first();
  for (const char* name : {"5 \x80 OFF", "PLAIN"}) {  // code page 850 has no euro sign
    a->table.edit();
    a->set("name", name);
    int asked = 0;
    a->table.events().onEditConflict = [&](Dataset&, bool&) { ++asked; };
    ASSERT_TRUE(a->table.post());
    a->table.edit();
    a->set("price", "4.25");
    EXPECT_TRUE(a->table.post());
    EXPECT_EQ(asked, 0) << name;
  }
}

// Memo contents live in blocks that the record names. Written over a change,
// the record must name blocks that are really its own: a block the edit began
// with may have been freed by the other program, and freeing it again would
// hand one block to two memos.
TEST_F(EditConflict, MemosStayWholeWhenOursIsWrittenOverTheirs) {
  struct Case {
    const char* name;
    std::function<void(Copy& mine)> ourMemo;  // what A does to the memo (nothing: leaves it)
    std::string expected;                     // record 1's memo afterwards
  };
  const std::string longText(700, 'L');  // more than one block: reused blocks would show
  const Case cases[] = {
      {"A left the memo alone: the record keeps theirs", nullptr, "their new memo " + longText},
      {"A typed memo text", [](Copy& mine) { mine.set("body", "our typed memo"); }, "our typed memo"},
      {"A wrote a memo of known length",
       [](Copy& mine) { ASSERT_TRUE(mine.table.writeBlob("body", "our written memo")); }, "our written memo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    a->table.first();
    a->table.edit();
    a->set("price", "5.25");
    if (c.ourMemo) c.ourMemo(*a);
    // B replaces the memo meanwhile (its post frees the block the edit began
    // with) and adds a record with a memo of its own.
    b->table.edit();
    b->set("body", "their new memo " + longText);
    ASSERT_TRUE(b->table.post());
    b->table.append();
    b->set("name", "SHORT");
    b->set("body", "short memo");
    ASSERT_TRUE(b->table.post());
    a->table.events().onEditConflict = [](Dataset&, bool& overwrite) { overwrite = true; };
    ASSERT_TRUE(a->table.post());
    // Later memos of both programs take free blocks; none may land in another's.
    for (Copy* writer : {b.get(), a.get(), b.get()}) {
      writer->table.append();
      writer->set("name", "LATER");
      writer->set("body", "later memo " + longText);
      ASSERT_TRUE(writer->table.post());
    }
    EXPECT_EQ(onFile()[2], c.expected);
    EXPECT_EQ(onFile(2)[2], "short memo");
    for (int r = 3; r <= 5; ++r) EXPECT_EQ(onFile(r)[2], "later memo " + longText) << r;
    EXPECT_TRUE(a->e.trapped.empty());
    EXPECT_TRUE(b->e.trapped.empty());
  }
}

}  // namespace
}  // namespace shelvix::storage::testing
