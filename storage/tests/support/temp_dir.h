// Test helpers: a private folder per test, whole-file reads and writes, and an
// engine whose error trap records instead of ending the program.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "storage/engine/engine.h"
#include "storage/memo/table_memo.h"

namespace shelvix::storage::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // A path inside the folder (UTF-8).
  std::string path(const std::string& name) const;

 private:
  std::string root_;
};

std::vector<std::uint8_t> readFile(const std::string& path);
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// An engine with the memo layer whose trapped errors are collected in `trapped`.
struct TestEngine {
  Engine engine;
  std::vector<EngineError> trapped;
  TestEngine() {
    memo::installMemoLayer(engine);
    engine.callbacks().errorHandler = [this](const EngineError& e) { trapped.push_back(e); };
  }
  Engine* operator->() { return &engine; }
};

// The fields of a small table used across the tests: NAME C20, QTY N8.2, WHEN D, OK L.
std::vector<FieldDef> sampleFields();

}  // namespace shelvix::storage::testing
