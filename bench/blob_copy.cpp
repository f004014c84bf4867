/*
 * Times moving a generated file into the memo field of a one-record table and back out, beside a
 * shell `cp` of the same file. Each figure is the best of kRuns runs, and any failed run gives -1.
 * Engine errors print and end the process, and all four files are removed at the end.
 */
#include "bench/blob_copy.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/stopwatch.h"
#include "storage/component/dbf_table.h"
#include "storage/engine/engine.h"
#include "storage/platform/console.h"

namespace shelvix::bench {

namespace {
constexpr int kRuns = 5;

template <class Body>
double best(Body body) {
  // 1e9 stands in until the first run; a false from body abandons the rest and returns -1.
  double t = 1e9;
  for (int i = 0; i < kRuns; ++i) {
    Stopwatch sw;
    sw.start();
    if (!body()) return -1;
    t = std::min(t, sw.seconds());
  }
  return t;
}
}  // namespace

BlobCopyTimes timeBlobCopy(const std::string& dir, std::size_t bytes) {
  namespace fs = std::filesystem;
  const std::string source = (fs::path(dir) / "picture.jpg").string();
  const std::string copy = (fs::path(dir) / "picture-out.jpg").string();
  {
    std::vector<char> data(bytes);
    unsigned x = 12345;
    // A fixed-seed congruential sequence, so every call writes the same bytes.
    for (char& c : data) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read.
    std::ofstream(source, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  storage::Engine engine;
  engine.callbacks().errorHandler = [](const storage::EngineError& err) {
    std::fprintf(stderr, "shelvix-bench: %s\n", err.fullText().c_str());
    std::exit(1);
  };
  storage::DbfTable table(engine, "pictures");
  table.setDbfFileName((fs::path(dir) / "pictures.dbf").string());
  table.setDbfFields({"name, C, 10, 0", "pic, M, 10, 0"});
  table.open();
  // One posted record gives the blob calls a current record to work on.
  table.append();
  table.fieldByName("name").setAsString("cover");
  table.post();

  BlobCopyTimes t;
  // A run counts only when the byte count returned equals the file's size.
  t.fileToBlob = best([&] { return table.fileToBlob(source, "pic") == static_cast<std::int64_t>(bytes); });
  t.blobToFile = best([&] { return table.blobToFile("pic", copy) == static_cast<std::int64_t>(bytes); });
  table.close();
  // Without a POSIX shell `cp` is not run and t.cp stays -1.
  if (storage::platform::hasPosixShell()) {
    const std::string cmd = "cp '" + source + "' '" + copy + "'";
    t.cp = best([&] { return std::system(cmd.c_str()) == 0; });
  }
  // Passing an error_code means a file that is not there is skipped rather than throwing.
  std::error_code ec;
  for (const char* name : {"picture.jpg", "picture-out.jpg", "pictures.dbf", "pictures.dbt"})
    fs::remove(fs::path(dir) / name, ec);
  return t;
}

}  // namespace shelvix::bench
