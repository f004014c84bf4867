// libFuzzer target: any bytes as a table file. Opening must either fail with an
// engine error or give a table whose every record and field can be walked; never a
// crash or an out-of-bounds read (run with AddressSanitizer).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "storage/engine/engine.h"
#include "storage/memo/table_memo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("shelvix-fuzz-" + std::to_string(::getpid()) + ".dbf")).string();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  shelvix::storage::Engine e;
  shelvix::storage::memo::installMemoLayer(e);
  e.errorTrapOff();
  e.settings().readOnlyOverride = true;
  if (e.use(path)) {
    e.goTop();
    for (int steps = 0; steps < 64 && !e.eof() && e.dbfError() == 0; ++steps) {
      for (int f = 1; f <= e.fieldCount(); ++f) (void)e.fieldText(f);
      e.skip(1);
    }
    e.goBottom();
    e.go(e.recCount());
    e.closeDbf();
  }
  return 0;
}
