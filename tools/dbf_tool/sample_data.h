// The demo's sample CSV files (tools/dbf_tool/sample/), built into the program
// so that the demo runs from any folder and on any machine.
#pragma once

#include <string_view>

namespace shelvix::tools {

extern const std::string_view kSampleBooksCsv;
extern const std::string_view kSampleDvdsCsv;

}  // namespace shelvix::tools
