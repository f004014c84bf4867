// The machine's own limit for three workloads, measured in the same run over
// the same bytes the plainest way there is: a workload's ratio to its baseline
// says how far our figure is from what the hardware and the system allow, where
// the peer benchmark only says how far it is from another engine.
#pragma once

#include <cstdint>
#include <string>

#include "bench/stopwatch.h"
#include "bench/workloads.h"

namespace shelvix::bench {

// W1a's bytes (records 1..n as appended, each 10th one's memo after it), written
// once in order through a buffered stream to `file`, which is then closed and
// removed. Returns seconds; `bytes` gets how many were written.
double sequentialWriteBaseline(const BenchContext& ctx, const std::string& file, std::uint64_t& bytes);

// W4b's reads: every record of book.dbf visited through a plain read-only
// mapping of the file, its ISBN bytes read. Returns seconds (mapping excluded,
// as W4b's open is); `count` gets the records visited.
double mappedScanBaseline(const BenchContext& ctx, std::uint32_t& count);

// W6's bytes: every memo of the table copied with memcpy from memory, in the
// 4 KB pieces W6 reads them in. Returns seconds; `bytes` gets the bytes copied.
double memoCopyBaseline(const BenchContext& ctx, std::uint64_t& bytes);

// "<workload>_ratio": the workload's time over its baseline's (1.0 = the
// machine's limit).
inline void emitRatio(const std::string& workload, double workloadSeconds, double baselineSeconds) {
  emit(workload + "_ratio", baselineSeconds > 0 ? workloadSeconds / baselineSeconds : -1.0, "x", 2);
}

}  // namespace shelvix::bench
