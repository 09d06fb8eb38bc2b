/*
 * Wraps an SQLite database file in a connection, prepared statements and typed values.
 * TDbConnection opens the file and caches statements by their SQL text; a caller gets one from
 * Prepare, binds its parameters, calls Step for each row and reads the columns as TDbValue.
 * Failures to open, prepare, bind or step are thrown as EDatabaseError. The connection is opened
 * without SQLite's own mutex, so two threads must not use it at the same time.
 */
#include "platform/data/SqliteDriver.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>

// TDbValue ------------------------------------------------------------------------------------

Int64 TDbValue::AsInt64() const {
  switch (FKind) {
    case vkInteger: return FInt;
    case vkFloat: return std::isfinite(FFloat) ? static_cast<Int64>(std::llround(FFloat)) : 0;
    default: return 0;
  }
}

double TDbValue::AsFloat() const {
  switch (FKind) {
    case vkInteger: return static_cast<double>(FInt);
    case vkFloat: return FFloat;
    default: return 0;
  }
}

String TDbValue::AsText() const {
  switch (FKind) {
    case vkInteger: return IntToStr(FInt);
    case vkFloat: return FloatToStr(FFloat);
    case vkText:
    case vkBlob: return FBytes;
    default: return {};
  }
}

// Values of different kinds are never equal, so integer 1 differs from float 1.0, and text from a
// blob with the same bytes. Unlike in SQL, two nulls are equal.
bool TDbValue::operator==(const TDbValue& other) const {
  if (FKind != other.FKind) return false;
  switch (FKind) {
    case vkNull: return true;
    case vkInteger: return FInt == other.FInt;
    case vkFloat: return FFloat == other.FFloat;
    default: return FBytes == other.FBytes;
  }
}

// TDbStatement --------------------------------------------------------------------------------

TDbStatement::TDbStatement(TDbConnection& connection, const String& sql)
    : FConnection(connection) {
  int rc = sqlite3_prepare_v2(connection.Handle(), sql.c_str(), static_cast<int>(sql.size()),
                              &FStmt, nullptr);
  if (rc != SQLITE_OK) {
    // The destructor does not run when a constructor throws, so cleanup happens here;
    // sqlite3_finalize accepts a null statement.
    sqlite3_finalize(FStmt);
    FStmt = nullptr;
    connection.RaiseError("Cannot prepare a statement on " + connection.FileName());
  }
}

TDbStatement::~TDbStatement() { sqlite3_finalize(FStmt); }

// sqlite3_reset alone keeps the old bindings; clearing them makes any parameter that is not bound
// again read as NULL.
void TDbStatement::Reset() {
  sqlite3_reset(FStmt);
  sqlite3_clear_bindings(FStmt);
}

// Parameter indexes start at 1, while column indexes start at 0. SQLITE_TRANSIENT makes SQLite
// copy the bytes, so value need not outlive the call.
void TDbStatement::Bind(int index, const TDbValue& value) {
  int rc = SQLITE_OK;
  switch (value.Kind()) {
    case TDbValue::vkNull: rc = sqlite3_bind_null(FStmt, index); break;
    case TDbValue::vkInteger: rc = sqlite3_bind_int64(FStmt, index, value.AsInt64()); break;
    case TDbValue::vkFloat: rc = sqlite3_bind_double(FStmt, index, value.AsFloat()); break;
    case TDbValue::vkText:
      rc = sqlite3_bind_text64(FStmt, index, value.Bytes().data(), value.Bytes().size(),
                               SQLITE_TRANSIENT, SQLITE_UTF8);
      break;
    case TDbValue::vkBlob:
      // A zero-length blob must stay a blob, not become NULL: bind it as zeroblob(0).
      if (value.Bytes().empty())
        rc = sqlite3_bind_zeroblob(FStmt, index, 0);
      else
        rc = sqlite3_bind_blob64(FStmt, index, value.Bytes().data(), value.Bytes().size(),
                                 SQLITE_TRANSIENT);
      break;
  }
  if (rc != SQLITE_OK) FConnection.RaiseError("Cannot bind a value");
}

void TDbStatement::BindInt(int index, Int64 value) {
  if (sqlite3_bind_int64(FStmt, index, value) != SQLITE_OK)
    FConnection.RaiseError("Cannot bind a value");
}

bool TDbStatement::Step() {
  int rc = sqlite3_step(FStmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The message belongs to this failure; read it before reset can replace it.
  String message = FConnection.ErrorMessage();
  sqlite3_reset(FStmt);
  throw EDatabaseError(message);
}

void TDbStatement::Execute() {
  while (Step()) {
  }
}

TDbValue TDbStatement::Column(int index) const {
  switch (sqlite3_column_type(FStmt, index)) {
    case SQLITE_INTEGER: return TDbValue::FromInt(sqlite3_column_int64(FStmt, index));
    case SQLITE_FLOAT: return TDbValue::FromFloat(sqlite3_column_double(FStmt, index));
    case SQLITE_TEXT: {
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, index));
      // Must follow sqlite3_column_text, which may convert the value and so change its byte count.
      // Using the size keeps embedded zero bytes.
      int size = sqlite3_column_bytes(FStmt, index);
      return TDbValue::FromText(String(text ? text : "", static_cast<size_t>(size)));
    }
    case SQLITE_BLOB: {
      auto data = static_cast<const char*>(sqlite3_column_blob(FStmt, index));
      int size = sqlite3_column_bytes(FStmt, index);
      return TDbValue::FromBlob(data ? String(data, static_cast<size_t>(size)) : String());
    }
    default: return {};
  }
}

// Maps types as Column does but fills the caller's value in place. SQLite returns a null pointer
// for a zero-length blob, so that case is stored as empty bytes of kind vkBlob and stays distinct
// from NULL.
void TDbStatement::ReadColumn(int index, TDbValue& into) const {
  switch (sqlite3_column_type(FStmt, index)) {
    case SQLITE_INTEGER: into.SetInt(sqlite3_column_int64(FStmt, index)); break;
    case SQLITE_FLOAT: into.SetFloat(sqlite3_column_double(FStmt, index)); break;
    case SQLITE_TEXT: {
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, index));
      const int size = sqlite3_column_bytes(FStmt, index);
      into.SetBytes(TDbValue::vkText, text ? text : "", text ? static_cast<size_t>(size) : 0);
      break;
    }
    case SQLITE_BLOB: {
      auto data = static_cast<const char*>(sqlite3_column_blob(FStmt, index));
      const int size = sqlite3_column_bytes(FStmt, index);
      into.SetBytes(TDbValue::vkBlob, data ? data : "", data ? static_cast<size_t>(size) : 0);
      break;
    }
    default: into.SetNull(); break;
  }
}

Int64 TDbStatement::ColumnInt(int index) const { return sqlite3_column_int64(FStmt, index); }

// TDbConnection -------------------------------------------------------------------------------

TDbConnection::TDbConnection(const String& fileName, int busyTimeoutMs) : FFileName(fileName) {
  int rc = sqlite3_open_v2(fileName.c_str(), &FDb,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still returns a handle, which holds the message and must be closed, so
    // the text is copied first.
    String message = FDb ? sqlite3_errmsg(FDb) : "out of memory";
    sqlite3_close(FDb);
    FDb = nullptr;
    throw EDatabaseError("Cannot open database file " + fileName + ": " + message);
  }
  sqlite3_extended_result_codes(FDb, 1);
  sqlite3_busy_timeout(FDb, busyTimeoutMs);
  struct stat info {};
  if (stat(fileName.c_str(), &info) == 0) {
    FDevice = info.st_dev;
    FInode = info.st_ino;
  }
}

// SQLite opens a write-protected file read-only, even though the constructor asks for write
// access.
bool TDbConnection::ReadOnly() const { return sqlite3_db_readonly(FDb, "main") == 1; }

// Compares device and inode rather than names, so a link to the same file matches, and a path
// whose file was replaced or removed does not.
bool TDbConnection::IsFileAt(const String& path) const {
  struct stat info {};
  return FInode != 0 && stat(path.c_str(), &info) == 0 && info.st_dev == FDevice && info.st_ino == FInode;
}

TDbConnection::~TDbConnection() {
  // sqlite3_close refuses to close while statements are unfinalized, so the cache has to go first.
  FStatements.clear();
  sqlite3_close(FDb);
}

// Compiles a SQL text on first use and returns the cached statement, reset and unbound. The
// connection keeps ownership. Asking again for the same text resets a statement that an earlier
// caller may still be stepping through.
TDbStatement& TDbConnection::Prepare(const String& sql) {
  auto found = FStatements.find(sql);
  if (found == FStatements.end())
    found = FStatements.emplace(sql, std::make_unique<TDbStatement>(*this, sql)).first;
  found->second->Reset();
  return *found->second;
}

void TDbConnection::Execute(const String& sql) { Prepare(sql).Execute(); }

Int64 TDbConnection::LastInsertRowId() const { return sqlite3_last_insert_rowid(FDb); }

int TDbConnection::Changes() const { return sqlite3_changes(FDb); }

void TDbConnection::SetBusyTimeout(int milliseconds) { sqlite3_busy_timeout(FDb, milliseconds); }

String TDbConnection::ErrorMessage() const { return sqlite3_errmsg(FDb); }

// Reads the connection's latest error, so call it before another SQLite call on this handle
// replaces the message.
void TDbConnection::RaiseError(const String& context) const {
  throw EDatabaseError(context + ": " + ErrorMessage());
}

// Identifiers ---------------------------------------------------------------------------------

String QuoteIdentifier(const String& name) {
  String quoted = "\"";
  for (char c : name) {
    // A quote inside the name is doubled: a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

bool IsSafeIdentifier(const String& name) {
  if (name.empty() || name.size() > 128) return false;
  // Unsigned, so that UTF-8 bytes from 0x80 up pass; as signed chars they would be negative and
  // fail the test against 0x20.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return false;
    switch (c) {
      case '"': case '\'': case '`': case ';': case '[': case ']': return false;
      default: break;
    }
  }
  return true;
}
