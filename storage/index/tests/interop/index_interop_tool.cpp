// The engine's side of the index interop checks.
//   write DIR          people.dbf with a production index (tags NAME, QTY, CITY)
//   order TABLE TAG    the records in the tag's order: "recno|field value"
//   check TABLE        whether every tag of the production index is in step
//   tags TABLE         the tags of the production index in the file's order
// Exit codes: 0 done (check: in step), 1 failure or out of step, 2 usage.
#include <cstdio>
#include <string>

#include "storage/engine/engine.h"
#include "storage/index/index_ops.h"
#include "storage/index/tag_check.h"
#include "storage/memo/table_memo.h"

namespace {

using shelvix::storage::Engine;
namespace st = shelvix::storage;

std::string trimmed(std::string_view s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

// 1200 records: names with repeats and mixed case, signed amounts with
// decimals, and cities of which a unique tag keeps one record each.
int write(Engine& e, const std::string& dir) {
  const std::string table = dir + "/people.dbf";
  if (!e.createDbf(table, {{"NAME", 'C', 12}, {"QTY", 'N', 9, 2}, {"CITY", 'C', 10}})) return 1;
  if (!e.use(table + " EXCLUSIVE")) return 1;
  static const char* kGiven[] = {"Anna", "bert", "Carl", "Dora", "Emil", "fritz", "Gina", "Hans", "Ida", "Jan"};
  static const char* kCity[] = {"Bonn", "Aachen", "Celle", "Dresden", "Essen", "Fulda", "Gera"};
  std::uint32_t s = 2463534242u;
  auto rnd = [&](std::uint32_t n) {
    s ^= s << 13, s ^= s >> 17, s ^= s << 5;
    return s % n;
  };
  for (int i = 1; i <= 1200; ++i) {
    e.clearRecord();
    e.setFieldText(1, std::string(kGiven[rnd(10)]) + std::to_string(rnd(200)));
    e.setFieldNumber(2, (static_cast<double>(rnd(2000000)) - 1000000) / 100);
    e.setFieldText(3, kCity[rnd(7)]);
    if (!e.append()) return 1;
  }
  return st::makeIndex(
             e,
             {{"NAME", "NAME", "", false, false}, {"QTY", "QTY", "", false, false}, {"CITY", "CITY", "", false, true}},
             "")
             ? 0
             : 1;
}

int order(Engine& e, const std::string& table, const std::string& tag) {
  if (!e.use(table + " EXCLUSIVE") || !st::setIndexTo(e, "") || !st::setOrderToTag(e, tag)) return 1;
  const int field = e.fieldNo(tag);
  for (bool ok = e.goTop(); ok && !e.eof(); ok = e.skip(1))
    std::printf("%d|%s\n", e.recNo(), trimmed(e.fieldText(field)).c_str());
  return e.dbfError() == 0 ? 0 : 1;
}

int check(Engine& e, const std::string& table) {
  if (!e.use(table + " EXCLUSIVE")) return 1;
  const std::string mdx = table.substr(0, table.find_last_of('.')) + (table.back() == 'f' ? ".mdx" : ".MDX");
  const st::IndexCheck c = st::checkIndexFile(e, mdx);
  if (!c.failure.empty()) std::printf("%s\n", c.failure.c_str());
  for (const auto& t : c.tags) {
    std::printf("%s: %d entries, %d problems\n", t.tag.c_str(), t.entries, t.problemCount);
    for (const auto& p : t.problems) std::printf("  %s\n", p.c_str());
  }
  return c.inStep() ? 0 : 1;
}

int tags(Engine& e, const std::string& table) {
  if (!e.use(table + " EXCLUSIVE") || !st::setIndexTo(e, "")) return 1;
  for (const auto& t : st::openTags(e))
    std::printf("%s|%s|%s\n", t.name.c_str(), t.keyExpression.c_str(), t.descending ? "desc" : "asc");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Engine e;
  st::memo::installMemoLayer(e);
  e.callbacks().errorHandler = [](const shelvix::storage::EngineError& err) {
    std::fprintf(stderr, "%s\n", err.fullText().c_str());
  };
  const std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "write" && argc == 3) return write(e, argv[2]);
  if (cmd == "order" && argc == 4) return order(e, argv[2], argv[3]);
  if (cmd == "check" && argc == 3) return check(e, argv[2]);
  if (cmd == "tags" && argc == 3) return tags(e, argv[2]);
  std::fprintf(stderr, "usage: index_interop_tool write DIR | order TABLE TAG | check TABLE | tags TABLE\n");
  return 2;
}
