/*
 * Builds every tag of a new index file from the table's records and gives the key bytes of a
 * record. buildIndexFile compiles all tags with compileTag, then for each tag checks disk room
 * through neededKBytes, scans the records into a PairSorter using keys from computeKeyInto, and
 * hands the sorted pairs to the file. Each expression is evaluated against the work area's buffer,
 * which loadRecord fills with each stored record in turn. inRoutine adds the name of the failing
 * routine to the context of index-file failures.
 */
#include "storage/index/index_build.h"

#include <algorithm>
#include <cstring>

#include "storage/engine/error_trap_scope.h"
#include "storage/engine/record_scan.h"
#include "storage/engine/saved_record.h"
#include "storage/index/pair_sorter.h"
#include "storage/platform/file.h"
#include "storage/platform/text.h"

namespace shelvix::storage {

void computeKeyInto(Engine& engine, const WorkArea& wa, expr::CompiledExpr& key, const TagDefinition& def, int decimals,
                    std::string& out) {
  const expr::ExprValue v = key.evaluate();
  switch (def.keyType) {
    case KeyType::Date: out = encodeDateKey(v.number); return;
    case KeyType::Numeric: out = encodeNumericKey(v.number, decimals); return;
    case KeyType::Character: break;
  }
  // Character keys are converted to OEM for an OEM table, then padded with spaces or cut to the
  // key length: "AB" in a 5-byte tag becomes "AB   ".
  out.assign(v.text);
  if (wa.oem) engine.codePage().ansiToOem(out.data(), out.size());
  out.resize(static_cast<std::size_t>(def.keyLength), ' ');
}

std::string computeKey(Engine& engine, const WorkArea& wa, expr::CompiledExpr& key, const TagDefinition& def,
                       int decimals) {
  std::string s;
  computeKeyInto(engine, wa, key, def, decimals, s);
  return s;
}

namespace {
std::string upperName(std::string_view s) {
  return platform::upperAscii(s.substr(0, 10));
}
}  // namespace

WorkAreaIndex::Tag compileTag(Engine& engine, const WorkArea& wa, const TagSpec& spec, TagDefinition& def) {
  const std::string where = " [AddIndexTag()]";
  WorkAreaIndex::Tag tag{nullptr, nullptr, nullptr, 0};
  ErrorTrapScope quiet(engine);
  // The FOR condition is validated as a logical expression before the key is compiled, so a bad
  // condition is reported with its own code.
  if (!spec.forCondition.empty()) {
    if (int code = expr::validLogicalExpr(engine, spec.forCondition))
      throw EngineFailure{code, "Invalid FOR expression for " + spec.name + where};
    tag.condition = expr::CompiledExpr::compile(engine, spec.forCondition);
  }
  tag.key = expr::CompiledExpr::compile(engine, spec.keyExpression);
  if (!tag.key) throw EngineFailure{engine.dbfError(), engine.lastError().context + where};
  // def is filled only after both compiles succeed; a later type or length failure leaves it
  // partly filled.
  def = TagDefinition{};
  def.name = upperName(spec.name);
  def.keyExpression = spec.keyExpression;
  def.forCondition = spec.forCondition;
  def.descending = spec.descending;
  def.unique = spec.unique;
  switch (tag.key->type()) {
    case 'C': {
      def.keyType = KeyType::Character;
      // The length comes from one evaluation on the record now in the buffer; computeKeyInto pads
      // or cuts every later key to it.
      def.keyLength = static_cast<int>(tag.key->evaluate().text.size());
      break;
    }
    case 'D': def.keyType = KeyType::Date, def.keyLength = kDateKeyLength; break;
    case 'N':
    case 'F': def.keyType = KeyType::Numeric, def.keyLength = kNumericKeyLength; break;
    default: throw EngineFailure{errc::kInternal, "Wrong parser return type" + where};
  }
  if (def.keyLength < 1 || def.keyLength > 100)
    throw EngineFailure{errc::kInvalidSize, "Incorrect key length: Must be 1 to 100." + where};
  tag.decimals = tag.key->decimals();
  (void)wa;
  return tag;
}

// e.g. 1000 records, 50 keys per node, 20-byte items: 20000 bytes, level 20 adds 21504, level 0
// adds 1024, 42528 bytes, 41 KB after the integer division.
std::uint64_t neededKBytes(std::uint64_t records, int keysPerNode, int itemLength) {
  std::uint64_t bytes = static_cast<std::uint64_t>(itemLength) * records;
  std::uint64_t level = records;
  // A fan-out of at least 2 makes the level reach 0, so the loop ends.
  const auto fanOut = static_cast<std::uint64_t>(std::max(2, keysPerNode));
  do {
    level /= fanOut;
    bytes += 1024 * level + 1024;
  } while (level > 0);
  return bytes / 1024;
}

namespace {
// Runs one step of a build; a failure of the index file (or of the sort's run
// files) gets the build's routine added to its context.
template <class Step>
decltype(auto) inRoutine(const char* routine, Step&& step) {
  try {
    return step();
  } catch (EngineFailure& f) {
    // The source becomes Engine so an outer inRoutine adds no second routine; the bare throw
    // rethrows the same object, changes included.
    if (f.source == FailureSource::IndexFile) {
      f.context += routine;
      f.source = FailureSource::Engine;
    }
    throw;
  }
}

void checkDiskSpace(const std::string& path, const TagDefinition& def, std::int32_t records,
                    const IndexBuildOptions& options, platform::FaultPlan* faults) {
  // Key plus 4 bytes, rounded up to a multiple of 4: a 10-byte key gives 16, and 1012 / 16 = 63
  // items per node.
  const int itemLength = (def.keyLength + 4 + 3) / 4 * 4;
  const std::uint64_t need = neededKBytes(static_cast<std::uint64_t>(records), 1012 / itemLength, itemLength);
  std::uint64_t free = 0;
  const int code = options.freeSpace ? options.freeSpace(path, free) : platform::freeDiskKBytes(path, free, faults);
  if (code != 0) return;  // a drive that cannot tell is not refused
  if (free < need)
    throw EngineFailure{errc::kNoDiskSpace, "Available disk space: " + std::to_string(free) + " KBytes;" + "needed: " +
                                                std::to_string(need) + " KBytes [MakeIndex]" + " [AddIndexTag()]"};
}
}  // namespace

void buildIndexFile(Engine& engine, const WorkArea& wa, const std::string& path, const std::vector<TagSpec>& specs,
                    std::vector<WorkAreaIndex::Tag>& compiled, const IndexProgress& progress,
                    const IndexBuildOptions& options) {
  std::unique_ptr<MdxFile> file = inRoutine(
      " [MakeIndex]", [&] { return MdxFile::create(path, platform::baseName(wa.fileName), engine.faultPlan()); });
  // The keys are computed in the work area's buffer: it is given back as it was.
  const SavedRecord saved(engine, wa);

  std::vector<WorkAreaIndex::Tag> tags;
  std::vector<TagDefinition> defs(specs.size());
  // All tags compile before any record is read, so a bad expression in the last spec fails the
  // build before any scan.
  for (std::size_t i = 0; i < specs.size(); ++i) tags.push_back(compileTag(engine, wa, specs[i], defs[i]));

  const std::int32_t count = wa.recCount;
  std::vector<char> block;
  for (std::size_t t = 0; t < tags.size(); ++t) {
    const TagDefinition& def = defs[t];
    checkDiskSpace(path, def, count, options, engine.faultPlan());
    PairSorter pairs(path, def.keyLength, options.sortMemoryBytes, PairOrder{def.keyType, def.descending},
                     engine.faultPlan());
    pairs.reserve(static_cast<std::size_t>(std::max(count, 0)));
    std::string key;  // one buffer for every record's key
    // Progress every 2% of the records: 1000 records give 20; under 100 records count/100*2 is 0
    // and the floor of 2 applies.
    const std::int32_t every = std::max<std::int32_t>(2, count / 100 * 2);
    int steps = 0;
    bool matched = false;
    // Each tag rescans all records; matched tells addTag whether any record passed the FOR
    // condition.
    scanRecords(wa, 1, count, "GetDbfRecord", block, [&](RecordBlock& records) {
      return records.find([&](std::int32_t rec, const char* stored) {
        engine.loadRecord(wa.number, stored);
        if (tags[t].condition && !tags[t].condition->evaluate().logical) return false;
        matched = true;
        computeKeyInto(engine, wa, *tags[t].key, def, tags[t].decimals, key);
        inRoutine(" [AddIndexTag()]", [&] { pairs.add(key, rec); });
        // At most 99 steps during the scan; the loop below brings each tag to exactly 100.
        if (progress && rec % every == 0 && steps < 99) progress(def.name, ++steps);
        return false;
      });
    });
    inRoutine(" [AddIndexTag()]", [&] { file->addTag(def, pairs.sorted(), matched); });
    if (progress)
      while (steps < 100) progress(def.name, ++steps);
  }
  inRoutine(" [MakeIndex]", [&] { file->flush(); });
  for (auto& t : tags) t.tree = nullptr;
  // compiled is written only after the flush, so a throw anywhere leaves the caller's vector as it
  // was.
  compiled = std::move(tags);
}

}  // namespace shelvix::storage
