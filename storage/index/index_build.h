// Building the trees of an index file from the records of a table (used by
// makeIndex, reindex and the rebuild after Pack), and the key of a record.
#pragma once

#include <string>
#include <vector>

#include "storage/engine/engine.h"
#include "storage/index/index_ops.h"
#include "storage/index/work_area_index.h"

namespace shelvix::storage {

// The key bytes of the record in the work area's buffer: C text in the table's
// code page cut or padded to the key length, D and N in their stored forms.
std::string computeKey(Engine& engine, const WorkArea& wa, expr::CompiledExpr& key, const TagDefinition& def,
                       int decimals);
// The same into `out`, whose room is reused from one record to the next.
void computeKeyInto(Engine& engine, const WorkArea& wa, expr::CompiledExpr& key, const TagDefinition& def, int decimals,
                    std::string& out);

// Compiles a tag's key and FOR expressions against the current work area and
// works out its key type and length. Throws EngineFailure with the tag's errors.
WorkAreaIndex::Tag compileTag(Engine& engine, const WorkArea& wa, const TagSpec& spec, TagDefinition& def);

// Creates `path` anew and builds every tag of `specs` from the table's records,
// read straight from the file in large blocks. `compiled` receives each tag's
// compiled key and FOR expressions (their tree pointers are left null: the file
// is closed again). Throws EngineFailure.
void buildIndexFile(Engine& engine, const WorkArea& wa, const std::string& path, const std::vector<TagSpec>& specs,
                    std::vector<WorkAreaIndex::Tag>& compiled, const IndexProgress& progress,
                    const IndexBuildOptions& options = {});

// The kilobytes a tag of `records` keys needs: its items plus one block per
// node of every level and a header block.
std::uint64_t neededKBytes(std::uint64_t records, int keysPerNode, int itemLength);

}  // namespace shelvix::storage
