// Helpers the data benchmarks share: a scratch folder, and filling a large table straight through
// SQLite so the setup costs seconds, not the minutes a dataset's Append would. A benchmark that
// includes this links SQLite in its bench/<name>.cmake.
#pragma once

#include <sqlite3.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

// A new, empty folder under the system's temporary folder, named <prefix>-XXXXXX.
inline std::string MakeScratchFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("Cannot create a folder from " + pattern);
  return pattern;
}

// A folder under the system's temporary folder that keeps its contents between runs, so a large
// table is built once, not on every run.
inline std::string CacheFolder(const std::string& name) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(folder);
  return folder.string();
}

// The processor seconds one call of work takes. Processor time, not the wall clock: on a shared
// machine the wall clock mostly measures the other programs.
inline double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <typename Work>
double Seconds(Work&& work) {
  const double start = ProcessSeconds();
  work();
  return ProcessSeconds() - start;
}

// Ours against the reference on a busy machine: both run in every round, alternately, and the
// figure is the median over the rounds of ours over the reference. Which side goes first
// alternates, so neither always finds the caches warmed by the other. Each side returns the
// seconds of the part it times.
template <typename Ours, typename Reference>
double MedianTimedRatio(int rounds, Ours&& ours, Reference&& reference) {
  std::vector<double> ratios;
  for (int round = 0; round < rounds; ++round) {
    double ourSeconds = 0, referenceSeconds = 0;
    if (round % 2 == 0) {
      ourSeconds = ours();
      referenceSeconds = reference();
    } else {
      referenceSeconds = reference();
      ourSeconds = ours();
    }
    ratios.push_back(ourSeconds / referenceSeconds);
  }
  std::sort(ratios.begin(), ratios.end());
  return ratios[ratios.size() / 2];
}

// The same, each side timed whole.
template <typename Ours, typename Reference>
double MedianRatio(int rounds, Ours&& ours, Reference&& reference) {
  return MedianTimedRatio(
      rounds, [&] { return Seconds(ours); }, [&] { return Seconds(reference); });
}

// This process's resident memory in kilobytes: "VmRSS" now, or "VmHWM" at its peak.
inline long StatusKilobytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + std::strlen(key) + 1, nullptr, 10);
  return 0;
}

// How far work lifts the process's resident memory above what it held before, in megabytes.
template <typename Work>
double PeakRiseMegabytes(Work&& work) {
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts anew from what is resident
  const long before = StatusKilobytes("VmRSS:");
  work();
  return static_cast<double>(StatusKilobytes("VmHWM:") - before) / 1024.0;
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
