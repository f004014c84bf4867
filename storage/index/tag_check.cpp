/*
 * Checks each tag of a multiple-index file against the records of the table in the current work
 * area. checkIndexFile opens the file and compiles every tag's key expression and FOR condition.
 * expectedKeys then reads the table once to compute each tag's key per record. A TagChecker walks
 * each usable tag's entries in order, compares them with those keys, and finally seeks every
 * distinct key. Problems are counted per tag, with only the first few texts kept; failures of the
 * file as a whole go into IndexCheck::failure instead.
 */
#include "storage/index/tag_check.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "storage/engine/error_trap_scope.h"
#include "storage/engine/record_scan.h"
#include "storage/engine/saved_record.h"
#include "storage/expr/date_format.h"
#include "storage/index/index_build.h"
#include "storage/index/mdx_file.h"

namespace shelvix::storage {

// True only when the file could be read and every tag reported zero problems.
bool IndexCheck::inStep() const {
  if (!failure.empty()) return false;
  for (const TagCheck& t : tags)
    if (t.problemCount != 0) return false;
  return true;
}

namespace {

// What the records say a tag should hold: per record (index = record number)
// its key, or nothing when the FOR condition is false.
using ExpectedKeys = std::vector<std::optional<std::string>>;

class TagChecker {
 public:
  TagChecker(Engine& engine, const WorkArea& wa, MdxTag& tag) : engine_(engine), wa_(wa), tag_(tag) {
    result_.tag = tag.definition().name;
  }

  TagCheck run(const ExpectedKeys& expected) {
    const TagDefinition& def = tag_.definition();
    // Slot 0 of expected is unused, so record numbers index it directly: a table of 3 records
    // gives a size of 4.
    const std::int32_t records = static_cast<std::int32_t>(expected.size()) - 1;
    // Counts the entries found for each record number, indexed like expected.
    std::vector<int> seen(expected.size(), 0);
    // Keys that compare equal in the tag's order are one key to every seek,
    // whatever their bytes (other programs write numeric keys' digit-count bits
    // differently), so keys are told apart by that order, not by bytes.
    auto inTagOrder = [this](const std::string& a, const std::string& b) { return tag_.compare(a, b) < 0; };
    // emplace keeps the first record seen for each key. Because the walk runs in tag order, that
    // is the key's first entry, which the seek check below expects to reach.
    std::map<std::string, std::int32_t, decltype(inTagOrder)> firstOfKey(inTagOrder);  // in walk order
    bool ordered = true;
    std::string previousKey;
    std::int32_t previousRec = 0;
    try {
      for (std::int32_t r = tag_.first(); r != 0; r = tag_.next()) {
        const std::string key = tag_.currentKey();
        // A damaged tree can lead the walk in circles: far more entries than
        // records ends it.
        if (++result_.entries > 2 * records + 1000) {
          problem("the walk along the entries does not end; it stops after " + std::to_string(result_.entries - 1));
          ordered = false;
          break;
        }
        // previousRec is 0 only before the first entry, because the loop ends as soon as the walk
        // returns 0.
        if (previousRec != 0) {
          const int order = tag_.compare(previousKey, key);
          if (order > 0) {
            ordered = false;
            problem("entries out of order: " + shown(previousKey) + " (record " + std::to_string(previousRec) +
                    ") comes before " + shown(key) + " (record " + std::to_string(r) + ")");
          } else if (order == 0 && def.unique) {
            problem("key " + shown(key) + " twice in a unique tag (records " + std::to_string(previousRec) + " and " +
                    std::to_string(r) + ")");
          }
        }
        previousKey = key;
        previousRec = r;
        // Recorded before the range check, so keys of entries for nonexistent records are seeked
        // as well.
        firstOfKey.emplace(key, r);
        // An out-of-range record number would index seen and expected out of bounds, so nothing
        // more is checked for it.
        if (r < 1 || r > records) {
          problem("an entry for record " + std::to_string(r) + ", which does not exist");
          continue;
        }
        // Reported once per record, on its second entry; a third entry adds nothing.
        if (++seen[static_cast<std::size_t>(r)] == 2)
          problem("record " + std::to_string(r) + " has more than one entry");
        const auto& want = expected[static_cast<std::size_t>(r)];
        if (!want)
          problem("record " + std::to_string(r) + " has an entry, but its FOR condition is false");
        else if (tag_.compare(*want, key) != 0)
          problem("record " + std::to_string(r) + ": the entry's key is " + shown(key) + ", the record's " +
                  shown(*want));
      }
      // A unique tag keeps only the first entry of each key, so records sharing a key may rightly
      // have no entry.
      if (!def.unique) {
        for (std::int32_t r = 1; r <= records; ++r) {
          const auto& want = expected[static_cast<std::size_t>(r)];
          if (want && seen[static_cast<std::size_t>(r)] == 0)
            problem("record " + std::to_string(r) + " (key " + shown(*want) + ") has no entry");
        }
      }
      // A walk along the leaves never looks at the keys of the interior nodes:
      // a seek of each key must also arrive at that key's first entry.
      if (ordered) {
        // Runs only over an ordered walk. The seek must return the key's first record and leave
        // the cursor on an equal key.
        for (const auto& [key, first] : firstOfKey) {
          const std::int32_t found = tag_.seek(key);
          if (found != first || tag_.compare(tag_.currentKey(), key) != 0)
            problem("a seek of " + shown(key) + " does not arrive at its first entry (record " + std::to_string(first) +
                    ")");
        }
      }
    } catch (const EngineFailure& f) {
      // A read failure ends the check of this tag; the problems found before it stay in the
      // result.
      problem("the tree cannot be read: " + f.context);
    }
    return result_;
  }

 private:
  void problem(std::string text) {
    // Texts stop at kMaxListed, but the count goes on, so problemCount can exceed the list.
    if (result_.problems.size() < TagCheck::kMaxListed) result_.problems.push_back(std::move(text));
    ++result_.problemCount;
  }

  // A key as a person reads it: text in quotes, a date, or the bytes of a number.
  std::string shown(const std::string& key) const {
    switch (tag_.definition().keyType) {
      case KeyType::Character: {
        std::string text = key;
        // The key is converted from OEM for display only; trailing blanks are then trimmed.
        if (wa_.oem) engine_.codePage().oemToAnsi(text.data(), text.size());
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return "\"" + text + "\"";
      }
      case KeyType::Date: {
        // civilDate yields nothing for a key that is no valid date, shown as "(no date)".
        const auto d = expr::civilDate(decodeDateKey(key));
        if (!d) return "(no date)";
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d->year, d->month, d->day);
        return buf;
      }
      case KeyType::Numeric: break;
    }
    // Numeric keys, and any other type, are shown as hex bytes: bytes 0A FF give "<0AFF>".
    std::string hex = "<";
    for (unsigned char c : key) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%02X", c);
      hex += buf;
    }
    return hex + ">";
  }

  Engine& engine_;
  const WorkArea& wa_;
  MdxTag& tag_;
  TagCheck result_;
};

struct CompiledTag {
  std::unique_ptr<expr::CompiledExpr> key;
  std::unique_ptr<expr::CompiledExpr> condition;
};

// Each tag's expected keys, from one pass over the table file in large blocks.
std::vector<ExpectedKeys> expectedKeys(Engine& engine, const WorkArea& wa, MdxFile& file,
                                       std::vector<CompiledTag>& tags) {
  const std::int32_t count = wa.recCount;
  // Every tag gets count + 1 empty slots. A slot stays empty when the tag is unusable or its FOR
  // condition is false for that record.
  std::vector<ExpectedKeys> out(tags.size(), ExpectedKeys(static_cast<std::size_t>(count) + 1));
  std::vector<char> block;
  scanRecords(wa, 1, count, "CheckIndex", block, [&](RecordBlock& records) {
    return records.find([&](std::int32_t rec, const char* stored) {
      // Makes the stored record current, so the compiled expressions below evaluate against it.
      engine.loadRecord(wa.number, stored);
      for (std::size_t t = 0; t < tags.size(); ++t) {
        // A null key marks a tag found unusable during compilation.
        if (!tags[t].key || (tags[t].condition && !tags[t].condition->evaluate().logical)) continue;
        const TagDefinition& def = file.tag(static_cast<int>(t)).definition();
        out[t][static_cast<std::size_t>(rec)] = computeKey(engine, wa, *tags[t].key, def, tags[t].key->decimals());
      }
      // The callback answers false for every record; the pass is only for the keys it fills in.
      return false;
    });
  });
  return out;
}

char keyLetter(KeyType t) {
  // The enumerator's value is compared with the expression's type letter in checkIndexFile.
  return static_cast<char>(t);
}

}  // namespace

IndexCheck checkIndexFile(Engine& engine, const std::string& path) {
  IndexCheck result;
  result.file = path;
  const WorkArea* wa = engine.area();
  if (!wa) {
    result.failure = "No database in use [CheckIndex]";
    return result;
  }
  std::unique_ptr<MdxFile> file;
  try {
    file = MdxFile::open(path, platform::ShareMode::DenyNone);
  } catch (const EngineFailure& f) {
    result.failure = EngineError{static_cast<std::uint16_t>(f.code), f.context}.fullText();
    return result;
  }
  // Refreshes the record count before the table is read.
  engine.recCount();  // another program may have added records since the last look
  // Held until return, across the loads of every record that expectedKeys performs.
  const SavedRecord saved(engine, *wa);

  std::vector<CompiledTag> compiled;
  std::vector<std::string> unusable(static_cast<std::size_t>(file->tagCount()));
  {
    ErrorTrapScope quiet(engine);
    for (int i = 0; i < file->tagCount(); ++i) {
      const TagDefinition& def = file->tag(i).definition();
      CompiledTag c;
      c.key = expr::CompiledExpr::compile(engine, def.keyExpression);
      if (!def.forCondition.empty()) c.condition = expr::CompiledExpr::compile(engine, def.forCondition);
      const char type = c.key ? c.key->type() : '?';
      // A numeric tag also accepts an expression of type 'F'.
      const bool fits = type == keyLetter(def.keyType) || (def.keyType == KeyType::Numeric && type == 'F');
      // A tag is unusable when its key does not compile or has the wrong type, or when a FOR
      // condition is given but does not compile. Resetting the key makes expectedKeys skip the
      // tag.
      if (!c.key || !fits || (!def.forCondition.empty() && !c.condition)) {
        unusable[static_cast<std::size_t>(i)] = "the key expression or FOR condition does not fit the table";
        c.key.reset();
      }
      compiled.push_back(std::move(c));
    }
  }
  std::vector<ExpectedKeys> expected;
  try {
    expected = expectedKeys(engine, *wa, *file, compiled);
  } catch (const EngineFailure& f) {
    result.failure = EngineError{static_cast<std::uint16_t>(f.code), f.context}.fullText();
    return result;
  }
  for (int i = 0; i < file->tagCount(); ++i) {
    // An unusable tag is reported with the single reason found above, and its tree is not walked.
    if (!unusable[static_cast<std::size_t>(i)].empty()) {
      TagCheck t;
      t.tag = file->tag(i).definition().name;
      t.problems.push_back(unusable[static_cast<std::size_t>(i)]);
      t.problemCount = 1;
      result.tags.push_back(std::move(t));
      continue;
    }
    result.tags.push_back(TagChecker(engine, *wa, file->tag(i)).run(expected[static_cast<std::size_t>(i)]));
  }
  return result;
}

}  // namespace shelvix::storage
