// Test program for the memo interop checks: writes a table whose memos other
// dBase readers must read back byte for byte, and dumps the memos of any table
// as the engine reads them.
// Usage: memo_interop_tool write TABLE OUTDIR   (OUTDIR gets the expected memos)
//        memo_interop_tool dump TABLE OUTDIR    (OUTDIR gets the memos as read)
// Each memo goes to OUTDIR/<record>_<FIELD>.bin; empty memos are left out.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "storage/engine/engine.h"
#include "storage/memo/memo_ops.h"
#include "storage/memo/table_memo.h"

namespace {

using namespace shelvix::storage;

int halt(Engine& e) {
  std::fprintf(stderr, "Program halted.\n%s\n", e.lastError().fullText().c_str());
  return 1;
}

void save(const std::string& dir, int recNo, const std::string& field, const std::string& bytes) {
  std::ofstream out(dir + "/" + std::to_string(recNo) + "_" + field + ".bin", std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Picture-like bytes: a JPEG start, then every byte value, zeros and 0x1A included.
std::string picture(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  unsigned x = seed * 2654435761u + 1;
  for (std::size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    s[i] = static_cast<char>(x >> 16);
  }
  const char head[] = "\xFF\xD8\xFF\xE0\x00\x10JFIF";
  for (std::size_t i = 0; i < sizeof head - 1 && i < n; ++i) s[i] = head[i];
  return s;
}

std::string text(int recNo, int lines) {
  std::string s;
  for (int i = 0; i < lines; ++i)
    s += "Record " + std::to_string(recNo) + ", line " + std::to_string(i) + ": the quick brown fox.\r\n";
  return s;
}

// Every memo of every record, as the engine reads it.
int dump(Engine& e, memo::MemoOps& ops, const std::string& dir) {
  std::vector<std::string> memoFields;
  for (int f = 1; f <= e.fieldCount(); ++f)
    if (e.fieldType(f) == 'M') memoFields.push_back(e.field(f));
  for (int r = 1; r <= e.recCount(); ++r) {
    if (!e.go(r)) return halt(e);
    for (const std::string& name : memoFields) {
      std::string bytes;
      if (!ops.readMemo(name, bytes)) return halt(e);
      if (!bytes.empty()) save(dir, r, name, bytes);
    }
  }
  return e.closeDbf() ? 0 : halt(e);
}

int write(const std::string& table, const std::string& dir) {
  Engine e;
  memo::installMemoLayer(e);
  e.errorTrapOff();
  memo::MemoOps ops(e);
  if (!e.createDbf(table, {{"NAME", 'C', 10}, {"PIC", 'M'}, {"NOTE", 'M'}})) return halt(e);
  if (!e.use(table + " EXCLUSIVE")) return halt(e);
  const std::size_t sizes[] = {30000, 200000, 504, 120000, 0, 75000};
  for (int r = 1; r <= 6; ++r) {
    e.clearRecord();
    e.setFieldText(1, "R" + std::to_string(r));
    std::string pic = picture(sizes[r - 1], r), note = text(r, r * 7);
    if (!ops.setBlobField("PIC", pic.data(), pic.size())) return halt(e);
    if (!ops.setBlobField("NOTE", note.data(), note.size())) return halt(e);
    if (!e.append()) return halt(e);
  }
  // Rewrites that exercise reuse in place, freeing and the free chain.
  struct Change {
    int recNo;
    const char* field;
    std::string bytes;
  };
  const Change changes[] = {{2, "PIC", picture(40000, 22)}, {4, "NOTE", ""},           {1, "NOTE", text(1, 90)},
                            {5, "PIC", picture(9000, 55)},  {3, "PIC", std::string()}, {6, "NOTE", text(6, 2)}};
  for (const Change& c : changes) {
    if (!e.go(c.recNo)) return halt(e);
    if (!ops.setBlobField(c.field, c.bytes.data(), c.bytes.size())) return halt(e);
    if (!e.replace()) return halt(e);
  }
  return dump(e, ops, dir);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: memo_interop_tool write|dump TABLE OUTDIR\n");
    return 2;
  }
  std::string command = argv[1];
  if (command == "write") return write(argv[2], argv[3]);
  if (command != "dump") return 2;
  Engine e;
  memo::installMemoLayer(e);
  e.errorTrapOff();
  memo::MemoOps ops(e);
  if (!e.use(std::string(argv[2]))) return halt(e);
  return dump(e, ops, argv[3]);
}
