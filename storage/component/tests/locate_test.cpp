// Locate and Lookup: how a wanted value is compared with each type of field
// (the record scan), the seek on an active tag, and Lookup's scan in record
// order that leaves the cursor where it was.
#include <gtest/gtest.h>

#include "storage/component/tests/component_fixture.h"
#include "storage/index/index_ops.h"

namespace shelvix::storage::testing {
namespace {

class Locate : public ComponentTest {
 protected:
  void SetUp() override {
    t = makeTable("loc", "loc.dbf",
                  {"name, C, 10, 0", "qty, N, 8, 2", "count, N, 5, 0", "born, D, 8, 0", "ok, L, 1, 0"});
    t->setIndexList(indexList());
    t->open();
    add(*t, {"Pear", "2.5", "3", "12/31/1999", "T"});
    add(*t, {"apple", "10", "12", "02/29/2020", "F"});
    add(*t, {"Apple pie", "10.25", "7", "", ""});
    add(*t, {"Janet", "1", "1", "01/01/2001", "T"});
    add(*t, {"Jan Eyre", "", "", "01/02/2001", "F"});
    add(*t, {"\xC9"
             "clair",
             "3", "3", "", "T"});  // É in Windows-1252
  }
  virtual std::vector<std::string> indexList() { return {}; }
  // The record Locate moves to, or 0 when it reports no match.
  std::int32_t located(std::vector<std::string> fields, std::vector<std::string> values, LocateOptions o) {
    t->go(6);
    return t->locate(fields, values, o) ? t->recNo() : 0;
  }
  std::unique_ptr<DbfTable> t;
};

constexpr LocateOptions kExact{}, kPartial{.partialKey = true}, kNoCase{.caseInsensitive = true},
    kBoth{.caseInsensitive = true, .partialKey = true};

TEST_F(Locate, ComparesValuesAsTheFieldsText) {
  struct Case {
    std::string field, value;
    LocateOptions options;
    std::int32_t want;
  };
  const Case cases[] = {
      // Character fields: padded to the width, so trailing blanks do not count.
      {"name", "apple", kExact, 2},
      {"name", "apple     ", kExact, 2},
      {"name", "APPLE", kExact, 0},
      {"name", "APPLE", kNoCase, 2},
      {"name", "Pear      x", kExact, 0},
      {"name", " Pear", kExact, 0},
      {"name", "Apple", kPartial, 3},
      {"name", "apple", kBoth, 2},
      {"name", "Jan ", kPartial, 5},  // a partial value keeps its blank: not Janet
      {"name", "Jan", kPartial, 4},
      {"name",
       "\xE9"
       "CLAIR",
       kNoCase, 6},  // upper case of Windows-1252, not only ASCII
      // Numbers: written in the field's width and decimals.
      {"qty", "10", kExact, 2},
      {"qty", "10.00", kExact, 2},
      {"qty", "1e1", kExact, 2},
      {"qty", " 2.50 ", kExact, 1},
      {"qty", "10.25", kExact, 3},
      {"qty", "10.2", kExact, 0},
      {"qty", "10.2", kPartial, 3},
      {"qty", "", kExact, 5},
      {"qty", "ten", kExact, 0},
      {"count", "012", kExact, 2},
      {"count", "7", kExact, 3},
      // Dates: in the date format or as stored; blank for no date.
      {"born", "12/31/1999", kExact, 1},
      {"born", "2/29/2020", kExact, 2},
      {"born", "19991231", kExact, 1},
      {"born", "", kExact, 3},
      {"born", "01/0", kPartial, 4},
      // Logical values: T or F, however they are spelt.
      {"ok", "T", kExact, 1},
      {"ok", "False", kExact, 2},
      {"ok", ".f.", kExact, 2},
      {"ok", "F", kExact, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + " = [" + c.value + "]");
    EXPECT_EQ(located({c.field}, {c.value}, c.options), c.want);
  }
}

TEST_F(Locate, SeveralFieldsMustAllMatch) {
  EXPECT_EQ(located({"name;qty"}, {"apple", "10"}, kExact), 2);
  EXPECT_EQ(located({"name", "count"}, {"Janet", "1"}, kExact), 4);
  EXPECT_EQ(located({"name", "count"}, {"Janet", "2"}, kExact), 0);
  EXPECT_THROW(located({"name;qty"}, {"apple"}, kExact), DatasetError);
}

TEST_F(Locate, NoMatchLeavesTheCursor) {
  t->go(3);
  EXPECT_FALSE(t->locate({"name"}, {"Quince"}));
  EXPECT_EQ(t->recNo(), 3);
  EXPECT_EQ(t->fieldByName("name").asString(), "Apple pie");
}

TEST_F(Locate, LookupIsExactAndKeepsTheCursor) {
  t->go(4);
  auto v = t->lookup({"qty"}, {"10"}, {"name;count"});
  ASSERT_TRUE(v);
  EXPECT_EQ(*v, (std::vector<std::string>{"apple", "12"}));
  EXPECT_FALSE(t->lookup({"name"}, {"APPLE"}, {"name"})) << "case counts";
  EXPECT_FALSE(t->lookup({"name"}, {"Jan"}, {"name"})) << "no partial keys";
  EXPECT_EQ(t->recNo(), 4);
  EXPECT_EQ(t->fieldByName("name").asString(), "Janet");
}

// With a unique descending tag on the logical field: only one T and one F
// record are in it.
class LocateOnTag : public Locate {
 protected:
  std::vector<std::string> indexList() override { return {"NAME,F,F,name", "", "OK,T,T,IIF(ok, 'T', 'F')", ""}; }
};

TEST_F(LocateOnTag, SeeksTheValuesAsOneKey) {
  EXPECT_EQ(located({"name"}, {"apple"}, kExact), 2);
  EXPECT_EQ(located({"name"}, {"Jan"}, kExact), 0) << "FindExact pads to the key length";
  EXPECT_EQ(located({"name"}, {"Jan"}, kPartial), 5) << "Find: the first key in tag order";
  EXPECT_EQ(located({"qty", "count"}, {"Jan", "et"}, kExact), 4) << "values joined, whatever fields are named";
  EXPECT_EQ(located({"name"}, {"APPLE"}, kNoCase), 0) << "keys keep their case";
  EXPECT_EQ(t->recNo(), 6) << "not found: the cursor stays";
}

TEST_F(LocateOnTag, LookupScansRecordOrderAndKeepsTheTag) {
  ASSERT_TRUE(setOrderToTag(*e.operator->(), "OK"));
  t->go(1);
  // Record 4 is a T record the unique tag leaves out; the scan still finds it.
  auto v = t->lookup({"name"}, {"Janet"}, {"count"});
  ASSERT_TRUE(v);
  EXPECT_EQ(*v, (std::vector<std::string>{"1"}));
  v = t->lookup({"ok"}, {"T"}, {"name"});
  ASSERT_TRUE(v);
  EXPECT_EQ((*v)[0], "Pear") << "the lowest record number";
  EXPECT_EQ(t->recNo(), 1);
  EXPECT_EQ(currentOrder(*e.operator->()), 2);
  t->next();
  EXPECT_EQ(t->fieldByName("name").asString(), "apple") << "the walk goes on in the OK tag";
  EXPECT_TRUE(e.trapped.empty());
}

}  // namespace
}  // namespace shelvix::storage::testing
