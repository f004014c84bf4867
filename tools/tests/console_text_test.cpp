// Engine messages carry UTF-8 file names among table text (the engine's ANSI):
// both must reach the console readable.
#include <gtest/gtest.h>

#include "tools/dbf_tool/console_text.h"
#include "tools/dbf_tool/halt.h"

namespace shelvix::tools {
namespace {

TEST(ConsoleText, MessagesKeepNamesAndShowTableText) {
  const struct {
    std::string engine, console;
  } cases[] = {
      {"Failure to open dir \xE2\x98\x83/x.dbf [USE/OpenDbf]", "Failure to open dir ☃/x.dbf [USE/OpenDbf]"},
      {"Type mismatch in expression \"Caf\xE9\"", "Type mismatch in expression \"Café\""},
      {"Caf\xC3\xA9.dbf: \"\xC4rger\" [Replace]", "Café.dbf: \"Ärger\" [Replace]"},
      // A byte that starts no complete UTF-8 sequence is table text.
      {"cut \xC4", "cut Ä"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(messageToConsole(c.engine), c.console) << c.console;
}

TEST(ConsoleText, RefusedTextSaysWhereItCameFrom) {
  EXPECT_EQ(tableText("Café"), "Caf\xE9");
  try {
    tableText("Ω", "KEY");
    ADD_FAILURE() << "accepted";
  } catch (const Rejected& e) {
    EXPECT_EQ(std::string(e.what()).rfind("KEY: the character \"Ω\" (U+03A9) cannot be stored", 0), 0u) << e.what();
  }
  EXPECT_EQ(tableName("Ω"), "") << "no field can have that name";
}

}  // namespace
}  // namespace shelvix::tools
