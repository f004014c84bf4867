// The platform the shared platform tests run against: the simulated machine in the
// Linux build, the real Win32 API in the Windows build (under Wine).
#pragma once

#include <memory>
#include <string>

#include "setup/platform/platform.h"

namespace shelvix::setup::testing {

struct PlatformUnderTest {
  virtual ~PlatformUnderTest() = default;
  platform::Platform* platform = nullptr;
  std::string scratchFolder;       // an existing, writable, empty folder (Windows path)
  std::string versionedFile;       // a file with a version resource
  std::string versionDescription;  // its FileDescription
};

std::unique_ptr<PlatformUnderTest> makePlatformUnderTest();

}  // namespace shelvix::setup::testing
