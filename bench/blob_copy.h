// A picture-sized file moved into a memo and back (FileToBlob, BlobToFile),
// beside the system's own copy of the same file: both should run at the speed
// of copying a file.
#pragma once

#include <cstddef>
#include <string>

namespace shelvix::bench {

struct BlobCopyTimes {
  double fileToBlob = -1;  // seconds, the best of a few runs
  double blobToFile = -1;
  double cp = -1;  // `cp` of the same file; -1 where there is none
};

// Works in `dir` with a file of `bytes` bytes.
BlobCopyTimes timeBlobCopy(const std::string& dir, std::size_t bytes);

}  // namespace shelvix::bench
