#pragma once
// The engine's SQLite driver: one connection per database file, prepared statements with
// every value bound as a parameter, and identifier quoting. Errors raise EDatabaseError
// carrying SQLite's own message.

#include <map>
#include <memory>
#include <vector>

#include "platform/data/DbValue.h"

struct sqlite3;
struct sqlite3_stmt;

class TDbConnection;

// A prepared statement. Bind values by position (from 1), step through rows, read columns
// (from 0). The statement is reset when a new execution starts.
class TDbStatement {
 public:
  TDbStatement(TDbConnection& connection, const String& sql);
  ~TDbStatement();
  TDbStatement(const TDbStatement&) = delete;
  TDbStatement& operator=(const TDbStatement&) = delete;

  void Reset();  // clears bindings too
  void Bind(int index, const TDbValue& value);
  void BindInt(int index, Int64 value);
  // True while a row is available; raises with the engine's message on failure.
  bool Step();
  // Runs to completion, for statements without rows.
  void Execute();

  TDbValue Column(int index) const;
  // The same, into a value that is there already.
  void ReadColumn(int index, TDbValue& into) const;
  Int64 ColumnInt(int index) const;

 private:
  TDbConnection& FConnection;
  sqlite3_stmt* FStmt = nullptr;
};

// An open database file. Statements are prepared once and kept while the connection lives.
class TDbConnection {
 public:
  // Opens (creating when missing) the SQLite file; EDatabaseError naming the file otherwise.
  TDbConnection(const String& fileName, int busyTimeoutMs);
  ~TDbConnection();
  TDbConnection(const TDbConnection&) = delete;
  TDbConnection& operator=(const TDbConnection&) = delete;

  const String& FileName() const { return FFileName; }
  // The engine opened the file for reading only (the file or its folder refuses writes).
  bool ReadOnly() const;
  // Whether the file now at path is the very file this connection opened (not one put there
  // since, under the same name).
  bool IsFileAt(const String& path) const;
  // A cached statement for sql, reset and ready to bind. Only one user at a time per text:
  // callers finish with it before preparing the same text again.
  TDbStatement& Prepare(const String& sql);
  void Execute(const String& sql);
  Int64 LastInsertRowId() const;
  int Changes() const;
  void SetBusyTimeout(int milliseconds);
  // The engine's message for the last failure.
  String ErrorMessage() const;
  sqlite3* Handle() const { return FDb; }
  // Raised when a result code is an error: "<context>: <engine message>".
  [[noreturn]] void RaiseError(const String& context) const;

 private:
  String FFileName;
  sqlite3* FDb = nullptr;
  // The opened file's identity (device and inode); the open connection keeps the inode alive,
  // so no other file can take its number meanwhile.
  unsigned long long FDevice = 0;
  unsigned long long FInode = 0;
  std::map<String, std::unique_ptr<TDbStatement>> FStatements;
};

// "name" with embedded quotes doubled, for use as an identifier in a statement.
String QuoteIdentifier(const String& name);
// True for names the engine accepts for tables and fields: not empty, at most 128 bytes,
// no control characters and none of  " ' ` ; [ ]  (so a name can never read as SQL, even
// to someone pasting it into a shell).
bool IsSafeIdentifier(const String& name);
