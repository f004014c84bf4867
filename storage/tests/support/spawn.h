// Starting helper programs that live beside the test program, for tests in which
// several processes share a table.
#pragma once

#include <string>
#include <vector>

namespace shelvix::storage::testing {

// Starts every command at once (program name first, found beside the running
// test program) and waits for all. Returns how many did not exit with 0.
int runConcurrently(const std::vector<std::vector<std::string>>& commands);

}  // namespace shelvix::storage::testing
