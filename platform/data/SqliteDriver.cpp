#include "platform/data/SqliteDriver.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>

// TDbValue ------------------------------------------------------------------------------------

Int64 TDbValue::AsInt64() const {
  switch (kind_) {
    case vkInteger: return int_;
    case vkFloat: return std::isfinite(float_) ? static_cast<Int64>(std::llround(float_)) : 0;
    default: return 0;
  }
}

double TDbValue::AsFloat() const {
  switch (kind_) {
    case vkInteger: return static_cast<double>(int_);
    case vkFloat: return float_;
    default: return 0;
  }
}

String TDbValue::AsText() const {
  switch (kind_) {
    case vkInteger: return IntToStr(int_);
    case vkFloat: return FloatToStr(float_);
    case vkText:
    case vkBlob: return bytes_;
    default: return {};
  }
}

bool TDbValue::operator==(const TDbValue& other) const {
  if (kind_ != other.kind_) return false;
  switch (kind_) {
    case vkNull: return true;
    case vkInteger: return int_ == other.int_;
    case vkFloat: return float_ == other.float_;
    default: return bytes_ == other.bytes_;
  }
}

// TDbStatement --------------------------------------------------------------------------------

TDbStatement::TDbStatement(TDbConnection& connection, const String& sql)
    : connection_(connection) {
  int rc = sqlite3_prepare_v2(connection.Handle(), sql.c_str(), static_cast<int>(sql.size()),
                              &stmt_, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    connection.RaiseError("Cannot prepare a statement on " + connection.FileName());
  }
}

TDbStatement::~TDbStatement() { sqlite3_finalize(stmt_); }

void TDbStatement::Reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

void TDbStatement::Bind(int index, const TDbValue& value) {
  int rc = SQLITE_OK;
  switch (value.Kind()) {
    case TDbValue::vkNull: rc = sqlite3_bind_null(stmt_, index); break;
    case TDbValue::vkInteger: rc = sqlite3_bind_int64(stmt_, index, value.AsInt64()); break;
    case TDbValue::vkFloat: rc = sqlite3_bind_double(stmt_, index, value.AsFloat()); break;
    case TDbValue::vkText:
      rc = sqlite3_bind_text64(stmt_, index, value.Bytes().data(), value.Bytes().size(),
                               SQLITE_TRANSIENT, SQLITE_UTF8);
      break;
    case TDbValue::vkBlob:
      // A zero-length blob must stay a blob, not become NULL: bind it as zeroblob(0).
      if (value.Bytes().empty())
        rc = sqlite3_bind_zeroblob(stmt_, index, 0);
      else
        rc = sqlite3_bind_blob64(stmt_, index, value.Bytes().data(), value.Bytes().size(),
                                 SQLITE_TRANSIENT);
      break;
  }
  if (rc != SQLITE_OK) connection_.RaiseError("Cannot bind a value");
}

void TDbStatement::BindInt(int index, Int64 value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK)
    connection_.RaiseError("Cannot bind a value");
}

bool TDbStatement::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The message belongs to this failure; read it before reset can replace it.
  String message = connection_.ErrorMessage();
  sqlite3_reset(stmt_);
  throw EDatabaseError(message);
}

void TDbStatement::Execute() {
  while (Step()) {
  }
}

TDbValue TDbStatement::Column(int index) const {
  switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER: return TDbValue::FromInt(sqlite3_column_int64(stmt_, index));
    case SQLITE_FLOAT: return TDbValue::FromFloat(sqlite3_column_double(stmt_, index));
    case SQLITE_TEXT: {
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
      int size = sqlite3_column_bytes(stmt_, index);
      return TDbValue::FromText(String(text ? text : "", static_cast<size_t>(size)));
    }
    case SQLITE_BLOB: {
      auto data = static_cast<const char*>(sqlite3_column_blob(stmt_, index));
      int size = sqlite3_column_bytes(stmt_, index);
      return TDbValue::FromBlob(data ? String(data, static_cast<size_t>(size)) : String());
    }
    default: return {};
  }
}

Int64 TDbStatement::ColumnInt(int index) const { return sqlite3_column_int64(stmt_, index); }

// TDbConnection -------------------------------------------------------------------------------

TDbConnection::TDbConnection(const String& fileName, int busyTimeoutMs) : file_name_(fileName) {
  int rc = sqlite3_open_v2(fileName.c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    String message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw EDatabaseError("Cannot open database file " + fileName + ": " + message);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, busyTimeoutMs);
  struct stat info {};
  if (stat(fileName.c_str(), &info) == 0) {
    device_ = info.st_dev;
    inode_ = info.st_ino;
  }
}

bool TDbConnection::ReadOnly() const { return sqlite3_db_readonly(db_, "main") == 1; }

bool TDbConnection::IsFileAt(const String& path) const {
  struct stat info {};
  return inode_ != 0 && stat(path.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_;
}

TDbConnection::~TDbConnection() {
  statements_.clear();
  sqlite3_close(db_);
}

TDbStatement& TDbConnection::Prepare(const String& sql) {
  auto found = statements_.find(sql);
  if (found == statements_.end())
    found = statements_.emplace(sql, std::make_unique<TDbStatement>(*this, sql)).first;
  found->second->Reset();
  return *found->second;
}

void TDbConnection::Execute(const String& sql) { Prepare(sql).Execute(); }

Int64 TDbConnection::LastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

int TDbConnection::Changes() const { return sqlite3_changes(db_); }

void TDbConnection::SetBusyTimeout(int milliseconds) { sqlite3_busy_timeout(db_, milliseconds); }

String TDbConnection::ErrorMessage() const { return sqlite3_errmsg(db_); }

void TDbConnection::RaiseError(const String& context) const {
  throw EDatabaseError(context + ": " + ErrorMessage());
}

// Identifiers ---------------------------------------------------------------------------------

String QuoteIdentifier(const String& name) {
  String quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

bool IsSafeIdentifier(const String& name) {
  if (name.empty() || name.size() > 128) return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return false;
    switch (c) {
      case '"': case '\'': case '`': case ';': case '[': case ']': return false;
      default: break;
    }
  }
  return true;
}
