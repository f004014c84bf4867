// Test support: a simulated Windows 7 x64 machine in a private temporary folder, and
// a one-call reading of a definition text on it, recording every notice.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "setup/core/definition_session.h"
#include "setup/platform/sim/sim_platform.h"

namespace shelvix::setup::testing {

inline std::filesystem::path freshFolder(const std::string& tag) {
  static std::mt19937_64 rng{std::random_device{}()};
  auto p = std::filesystem::temp_directory_path() / ("shelvix-" + tag + "-" + std::to_string(rng()));
  std::filesystem::create_directories(p);
  return p;
}

// Lines joined with CR LF.
inline std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// A definition text with a name and one install line, plus the given lines placed
// at the start of <PROGRAMINFO> and after the install section.
inline std::string minimalDefinition(const std::vector<std::string>& programInfo = {},
                                     const std::vector<std::string>& after = {}) {
  std::vector<std::string> lines{"<PROGRAMINFO>"};
  lines.insert(lines.end(), programInfo.begin(), programInfo.end());
  lines.insert(lines.end(),
               {"NAME:Shelvix", "</PROGRAMINFO>", "<INSTALL>", "app.exe <TO> <PROGRAMFOLDER>", "</INSTALL>"});
  lines.insert(lines.end(), after.begin(), after.end());
  return crlf(lines);
}

struct Reading {
  DefinitionRun run;
  std::vector<Notice> notices;
  std::vector<std::string> texts() const {
    std::vector<std::string> t;
    for (const auto& n : notices) t.push_back(n.text);
    return t;
  }
};

class SimMachineTest : public ::testing::Test {
 protected:
  void SetUp() override { useMachine(platform::sim::SimMachine::windows7x64()); }
  void TearDown() override {
    sim_.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  void useMachine(platform::sim::SimMachine m) {
    sim_.reset();
    if (!root_.empty()) std::filesystem::remove_all(root_);
    root_ = freshFolder("sim");
    sim_ = std::make_unique<platform::sim::SimPlatform>(std::move(m), root_);
  }
  Reading read(const std::string& text, const std::string& switches = "") {
    Reading r;
    RecordedNotices notices;
    DefinitionRunInput in;
    in.platform = sim_.get();
    in.notices = &notices;
    in.setupFolder = "C:\\Setup";
    in.switches = switches;
    in.bytes = text;
    r.run = runDefinitionReadings(in);
    r.notices = notices.shown;
    return r;
  }
  std::filesystem::path root_;
  std::unique_ptr<platform::sim::SimPlatform> sim_;
};

}  // namespace shelvix::setup::testing
