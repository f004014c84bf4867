// The main of every test program: runs GoogleTest and ends with one line
// "N passed, N failed" that CTest and CI check, so that a program which never ran
// (a broken Wine prefix exits 0 without running anything) cannot pass.
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  const auto* unit = ::testing::UnitTest::GetInstance();
  // Skipped cases are neither passed nor failed; the line names how many there were.
  if (unit->skipped_test_count() > 0)
    std::printf("%d passed, %d failed, %d skipped\n", unit->successful_test_count(), unit->failed_test_count(),
                unit->skipped_test_count());
  else
    std::printf("%d passed, %d failed\n", unit->successful_test_count(), unit->failed_test_count());
  std::fflush(stdout);
  return rc;
}
