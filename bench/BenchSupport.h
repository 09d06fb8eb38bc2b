// Helpers the data benchmarks share: a scratch folder, and filling a large table straight through
// SQLite so the setup costs seconds, not the minutes a dataset's Append would. A benchmark that
// includes this links SQLite in its bench/<name>.cmake.
#pragma once

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace bench {

// A new, empty folder under the system's temporary folder, named <prefix>-XXXXXX.
inline std::string MakeScratchFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("Cannot create a folder from " + pattern);
  return pattern;
}

// Runs `insertSql` once per record 1..records in one transaction; bindRow(statement, record)
// binds that record's values.
template <typename BindRow>
void FillTable(const std::string& databaseFile, const std::string& insertSql, int records, BindRow bindRow) {
  sqlite3* db = nullptr;
  if (sqlite3_open(databaseFile.c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("Cannot open " + databaseFile);
  }
  sqlite3_stmt* insert = nullptr;
  if (sqlite3_prepare_v2(db, insertSql.c_str(), -1, &insert, nullptr) != SQLITE_OK) {
    std::string message = sqlite3_errmsg(db);
    sqlite3_close(db);
    throw std::runtime_error("Cannot prepare the insert: " + message);
  }
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (int record = 1; record <= records; ++record) {
    bindRow(insert, record);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

}  // namespace bench
