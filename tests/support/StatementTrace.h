#pragma once
// The statements this process runs on a database alias, as SQLite itself reports them: the
// trace holds the session's connection to the file, so the tables opened meanwhile use it.
// Needs velmora_data and SQLite.

#include <sqlite3.h>

#include <memory>
#include <vector>

#include "platform/data/DBTables.h"
#include "platform/data/SqliteDriver.h"

namespace vtest {

class StatementTrace {
 public:
  explicit StatementTrace(const String& databaseName) : FConnection(Session().OpenDatabase(databaseName, false)) {
    sqlite3_trace_v2(FConnection->Handle(), SQLITE_TRACE_STMT, &StatementTrace::Record, this);
  }
  ~StatementTrace() { sqlite3_trace_v2(FConnection->Handle(), 0, nullptr, nullptr); }
  StatementTrace(const StatementTrace&) = delete;
  StatementTrace& operator=(const StatementTrace&) = delete;

  // The statements run since the last Clear, in their text as prepared.
  const std::vector<String>& Statements() const { return FStatements; }
  void Clear() { FStatements.clear(); }
  // How many of them hold `text`.
  size_t Holding(const String& text) const {
    size_t n = 0;
    for (const String& statement : FStatements)
      if (statement.find(text) != String::npos) ++n;
    return n;
  }

 private:
  static int Record(unsigned, void* context, void* statement, void*) {
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    static_cast<StatementTrace*>(context)->FStatements.push_back(sql ? sql : "");
    return 0;
  }

  std::shared_ptr<TDbConnection> FConnection;
  std::vector<String> FStatements;
};

}  // namespace vtest
