// The table the crash tests change and check: its fields and tags, and the
// contents a record holds at each version, so that a checker can tell a whole
// record from a torn one without keeping copies.
#pragma once

#include <cstdio>
#include <random>
#include <string>

#include "storage/component/dbf_table.h"

namespace shelvix::storage::testing::crash {

inline void describe(DbfTable& t, const std::string& path) {
  t.setDbfFileName(path);
  t.setDbfFields({"ID, N, 8, 0", "TITLE, C, 30, 0", "NOTE, M, 10, 0"});
  t.setIndexList({"ID,F,F,STR(ID,8)", "", "TITLE,F,F,UPPER(TITLE)", ""});
  t.setCreateIfNotFound(true);
  t.setCreateIndex(CreateIndexMode::NotFound);
  t.setHideDeletedRecs(false);
}

inline std::string title(int id, int version) {
  char text[48];
  std::snprintf(text, sizeof text, "record %06d version %04d", id, version);
  return text;
}

// The version a title names; -1 when it is no title of ours.
inline int versionOf(const std::string& title) {
  int id = 0, version = 0;
  return std::sscanf(title.c_str(), "record %d version %d", &id, &version) == 2 ? version : -1;
}

// Memo text of 0 to about 2,500 letters (none, one block or several).
inline std::string memo(int id, int version) {
  std::mt19937 rng(static_cast<unsigned>(id) * 7919u + static_cast<unsigned>(version));
  const std::size_t length = rng() % 4 == 0 ? 0 : rng() % 2500;
  std::string text(length, ' ');
  for (char& c : text) c = static_cast<char>('a' + rng() % 26);
  return text;
}

}  // namespace shelvix::storage::testing::crash
