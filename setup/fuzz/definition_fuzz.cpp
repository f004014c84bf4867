// libFuzzer target: any bytes as a definition file, plain or (with the marker line
// put in front) encoded. Loading, decoding, both readings and the line pass must end
// with settings or a message, never a crash, a hang or an out-of-bounds read.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "setup/core/definition_session.h"
#include "setup/platform/sim/sim_platform.h"

using namespace shelvix::setup;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto root =
      std::filesystem::temp_directory_path() / ("shelvix-setup-fuzz-" + std::to_string(::getpid()));
  static auto sim = std::make_unique<platform::sim::SimPlatform>(platform::sim::SimMachine::windows7x64(), root);
  static const CipherSettings cipher = CipherSettings::fromBuild();
  std::string text(reinterpret_cast<const char*>(data), size);
  // Half the inputs go through the decoder.
  if (size > 0 && (data[0] & 1)) text = cipher.marker + "\r\n" + text.substr(1);
  RecordedNotices notices;
  DefinitionRunInput in;
  in.platform = sim.get();
  in.notices = &notices;
  in.setupFolder = "C:\\Setup";
  in.bytes = text;
  DefinitionRun run = runDefinitionReadings(in);
  if (!run.ended) replaceProgramFolder(run.lists, run.settings, "C:\\Program Files\\App", run.folders.system);
  (void)decodeDefinition(text, cipher);
  return 0;
}
