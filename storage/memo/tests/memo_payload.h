// The memo contents that the shared-use worker writes, so that the test can tell
// what each record must hold afterwards.
#pragma once

#include <string>

namespace shelvix::storage::testing {

// Round `round` of worker `worker` on record `recNo`: 50 to 3049 bytes of a
// pattern that names all three.
inline std::string workerPayload(int worker, int recNo, int round) {
  std::size_t size = 50 + static_cast<std::size_t>((worker * 7919 + recNo * 104729 + round * 613) % 3000);
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    s[i] = static_cast<char>(
        (i * (worker + 3) + static_cast<std::size_t>(recNo) * 17 + static_cast<std::size_t>(round) * 101) & 0xFF);
  return s;
}

}  // namespace shelvix::storage::testing
