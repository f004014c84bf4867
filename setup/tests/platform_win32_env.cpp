// The shared platform tests against the Win32 API (under Wine in the build). Each
// run works in a sandbox folder of its own under the temporary folder, uses
// registry keys of its own under Software\ShelvixTest, and puts back the one
// system value it changes (the pending renames), so the machine is left as found.
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "setup/platform/win32/win32_platform.h"
#include "setup/tests/platform_under_test.h"

namespace shelvix::setup::testing {

namespace {

constexpr const char* kSessionManager = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr const char* kPendingValue = "PendingFileRenameOperations";

// Removes HKEY_xxx\<parent>\<child> and all below it in one view.
void deleteTree(HKEY root, const std::string& parent, const std::string& child, REGSAM view) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, parent.c_str(), 0, KEY_ALL_ACCESS | view, &key) != ERROR_SUCCESS) return;
  RegDeleteTreeA(key, child.c_str());
  RegCloseKey(key);
  // The shared parent key goes too once no run uses it (it fails while one does).
  RegDeleteKeyExA(root, parent.c_str(), view, 0);
}

struct Win32UnderTest : PlatformUnderTest {
  Win32UnderTest() {
    platform = &win;
    const std::string unique = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
    std::string temp = win.tempPath();
    if (!temp.empty() && temp.back() == '\\') temp.pop_back();
    scratchFolder = temp + "\\ShelvixPlatformTest-" + unique;
    CreateDirectoryA(scratchFolder.c_str(), nullptr);
    versionedFile = win.programPath();
    versionDescription = "Shelvix platform tests";
    run = "Run-" + unique;
    userTestKey = "HKEY_CURRENT_USER\\Software\\ShelvixTest\\" + run;
    machineTestKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\ShelvixTest\\" + run;
    exitSevenCommand = "\"" + win.systemDirectory() + "\\cmd.exe\" /c exit 7";
    mutexName = "ShelvixTestMutex-" + unique;
    longRunningCommand = "\"" + win.programPath() +
                         "\" --gtest_also_run_disabled_tests --gtest_filter=PlatformChild.DISABLED_StaysAWhile";
    is32BitProgram = sizeof(void*) == 4;
    resourceFive = "Shelvix resource five";
    pendingBefore = win.registryQueryValue(kSessionManager, kPendingValue, platform::RegistryView::Default);
  }

  // The helper process of a real machine is played by a handle of this one that
  // shares nothing: Windows checks sharing per handle, so the effect is the same.
  bool holdOpen(const std::string& path) override {
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    held.push_back(h);
    return true;
  }
  void releaseHeld() override {
    for (HANDLE h : held) CloseHandle(h);
    held.clear();
  }
  // Another handle of this process plays the other process: Windows tells the
  // creator of a name apart from later openers, whichever process they are.
  bool holdMutexElsewhere(const std::string& name) override {
    mutexElsewhere = CreateMutexA(nullptr, TRUE, name.c_str());
    return mutexElsewhere != nullptr && GetLastError() != ERROR_ALREADY_EXISTS;
  }
  void releaseMutexElsewhere() override {
    if (!mutexElsewhere) return;
    ReleaseMutex(mutexElsewhere);
    CloseHandle(mutexElsewhere);
    mutexElsewhere = nullptr;
  }

  ~Win32UnderTest() override {
    releaseHeld();
    releaseMutexElsewhere();
    for (REGSAM view : {REGSAM(KEY_WOW64_32KEY), REGSAM(KEY_WOW64_64KEY)}) {
      deleteTree(HKEY_CURRENT_USER, "Software\\ShelvixTest", run, view);
      deleteTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\ShelvixTest", run, view);
    }
    if (pendingBefore)
      win.registrySetValue(kSessionManager, kPendingValue, *pendingBefore, platform::RegistryView::Default);
    else
      win.registryDeleteValue(kSessionManager, kPendingValue, platform::RegistryView::Default);
    // Files a failed test left behind may be read-only.
    std::error_code ec;
    const std::filesystem::path sandbox(scratchFolder);
    for (auto it = std::filesystem::recursive_directory_iterator(sandbox, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      SetFileAttributesA(it->path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
    std::filesystem::remove_all(sandbox, ec);
  }

  platform::win32::Win32Platform win;
  std::string run;
  std::optional<platform::RegistryValue> pendingBefore;
  std::vector<HANDLE> held;
  HANDLE mutexElsewhere = nullptr;
};

}  // namespace

std::unique_ptr<PlatformUnderTest> makePlatformUnderTest() {
  return std::make_unique<Win32UnderTest>();
}

}  // namespace shelvix::setup::testing
