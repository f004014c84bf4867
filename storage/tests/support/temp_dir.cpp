/*
 * TempDir makes a folder with a new name under the system temporary folder and deletes the whole
 * tree when it goes away. Names pass through the platform's UTF-8 path conversion in both
 * directions. readFile and writeFile move a whole file as raw bytes, and sampleFields gives the
 * four-field layout that the table tests create.
 */
#include "storage/tests/support/temp_dir.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "storage/platform/utf8_path.h"

namespace shelvix::storage::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
  // The process-wide counter keeps two folders made in one run apart even when random_device
  // repeats a value.
  static std::atomic<int> counter{0};
  std::random_device rd;
  auto name = "shelvix-test-" + std::to_string(rd()) + "-" + std::to_string(counter++);
  root_ = platform::utf8Name(fs::temp_directory_path() / name);
  fs::create_directories(platform::utf8Path(root_));
}

TempDir::~TempDir() {
  std::error_code ec;
  // Uses the error_code overload, so a folder that cannot be removed never throws from the
  // destructor.
  fs::remove_all(platform::utf8Path(root_), ec);
}

std::string TempDir::path(const std::string& name) const {
  // UTF-8, as the engine takes names.
  return platform::utf8Name(platform::utf8Path(root_) / platform::utf8Path(name));
}

std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(platform::utf8Path(path), std::ios::binary);
  // A file that cannot be opened yields an empty vector.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // trunc replaces the old contents, so the file ends up exactly as long as `bytes`.
  std::ofstream out(platform::utf8Path(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<FieldDef> sampleFields() {
  return {{"name", 'C', 20, 0}, {"QTY", 'N', 8, 2}, {"WHEN", 'D', 0, 0}, {"OK", 'L', 0, 0}};
}

}  // namespace shelvix::storage::testing
