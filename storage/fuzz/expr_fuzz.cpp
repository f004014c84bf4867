// libFuzzer target: any text as an expression, compiled against a small table
// with a field of every type (and a second table under an alias) and evaluated
// on each of its records and past its end. Compiling must either fail with an
// engine error or give code whose evaluation stays inside its texts and returns
// a value of the compiled type; never a crash, a hang or a leak.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "storage/engine/engine.h"
#include "storage/expr/expression.h"
#include "storage/memo/table_memo.h"

namespace {

using shelvix::storage::Engine;
using shelvix::storage::FieldDef;
namespace expr = shelvix::storage::expr;

// Book table in work area 1 (three records, the second deleted), genre table
// under the alias G in work area 2 (empty: its fields read blank).
Engine& fixture() {
  static Engine* engine = [] {
    auto* e = new Engine;
    shelvix::storage::memo::installMemoLayer(*e);
    e->errorTrapOff();
    e->settings().multiUser = false;
    std::string dir =
        (std::filesystem::temp_directory_path() / ("shelvix-expr-fuzz-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    e->createDbf(dir + "/book.dbf", {{"TITLE", 'C', 30, 0},
                                     {"AUTHOR", 'C', 20, 0},
                                     {"PRICE", 'N', 8, 2},
                                     {"QTY", 'N', 5, 0},
                                     {"RATE", 'F', 10, 4},
                                     {"WHEN", 'D', 8, 0},
                                     {"OK", 'L', 1, 0},
                                     {"NOTES", 'M', 10, 0},
                                     {"PRICETXT", 'C', 6, 0}});
    e->createDbf(dir + "/genre.dbf", {{"NAME", 'C', 10, 0}, {"CODE", 'N', 3, 0}});
    e->select(2);
    e->use(dir + "/genre.dbf ALIAS G");
    e->select(1);
    e->use(dir + "/book.dbf");
    const char* rows[][7] = {{"The Secret Garden", "Robert Smith", "12.5", "3", "1.2345", "20000101", "T"},
                             {"the night", "Rupert Jones", "-4.25", "0", "0", "", "N"},
                             {"", "", "99999.99", "-9999", "-0.0001", "99991231", "y"}};
    for (const auto& row : rows) {
      e->clearRecord();
      e->setFieldText(1, row[0]);
      e->setFieldText(2, row[1]);
      e->setFieldNumber(3, std::stod(row[2]));
      e->setFieldNumber(4, std::stod(row[3]));
      e->setFieldNumber(5, std::stod(row[4]));
      e->setFieldText(6, row[5]);
      e->setFieldText(7, row[6]);
      e->setFieldText(9, row[2]);
      e->append();
    }
    e->go(2);
    e->deleteRec();
    return e;
  }();
  return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Engine& e = fixture();
  e.select(1);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  expr::ExprSettings settings;
  // The first byte picks a date format, so every name table and order gets used.
  if (!text.empty()) {
    static constexpr int kCodes[] = {0, 1, 2, 3, 5};
    unsigned char pick = static_cast<unsigned char>(text[0]);
    settings.dateFormat = expr::DateFormat{kCodes[pick % 5], (pick & 0x80) != 0};
  }
  auto compiled = expr::CompiledExpr::compile(e, text, settings);
  if (!compiled) {
    if (e.dbfError() == 0) __builtin_trap();  // a failed compile always reports
    return 0;
  }
  (void)expr::validLogicalExpr(e, text, settings);
  for (int r = 1; r <= 4; ++r) {
    if (r <= 3) e.go(r);
    expr::ExprValue v = compiled->evaluate();
    if (v.type != compiled->type() || v.text.size() > 255) __builtin_trap();
    (void)expr::displayText(v, compiled->decimals());
  }
  return 0;
}
