// Taking options out of a subcommand's arguments.
#include <gtest/gtest.h>

#include "tools/dbf_tool/args.h"
#include "tools/dbf_tool/halt.h"

namespace shelvix::tools {
namespace {

// Options may come before, between or after the positional arguments, in both the "--set VALUE"
// and "--set=VALUE" forms. positional() sees only what the options left.
TEST(Args, TakesOptionsAnywhereAndLeavesThePositionalOnes) {
  Args a({"--set", "A=1", "file.dbf", "--deleted", "--set=B=2", "--field", "3", "text"});
  EXPECT_EQ(a.all("set"), (std::vector<std::string>{"A=1", "B=2"}));
  EXPECT_TRUE(a.flag("deleted"));
  EXPECT_FALSE(a.flag("json"));
  EXPECT_EQ(a.option("field"), "3");
  EXPECT_EQ(a.option("order"), std::nullopt);
  EXPECT_EQ(a.positional(2, 2, "x"), (std::vector<std::string>{"file.dbf", "text"}));
}

// After "--", even "--deleted" and "-3" count as positional arguments.
TEST(Args, DoubleDashEndsTheOptions) {
  Args a({"file.dbf", "--", "--deleted", "-3"});
  EXPECT_FALSE(a.flag("deleted"));
  EXPECT_EQ(a.positional(3, 3, "x"), (std::vector<std::string>{"file.dbf", "--deleted", "-3"}));
}

TEST(Args, RefusesWhatNobodyTook) {
  const struct {
    std::vector<std::string> args;
    std::size_t min, max;
  } cases[] = {
      {{"file.dbf", "--sideways"}, 1, 1},  // an unknown option
      {{}, 1, 1},                          // too few
      {{"a", "b"}, 1, 1},                  // too many
  };
  // Each case fails only when positional() runs: an unclaimed option, too few arguments or too
  // many.
  for (const auto& c : cases) {
    Args a(c.args);
    EXPECT_THROW(a.positional(c.min, c.max, "x"), UsageError);
  }
  // An option given without the value it needs throws when that option is read.
  Args missing({"--set"});
  EXPECT_THROW(missing.all("set"), UsageError);
}

}  // namespace
}  // namespace shelvix::tools
