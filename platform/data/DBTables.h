#pragma once
// The database engine (its session with the aliases) and TTable, a dataset on one table of an
// aliased database. The engine's driver stores every database in one SQLite file.
//
// Aliases. A DatabaseName is an alias of the engine or, when it holds a '/', a path. An alias
// names a SQLite file; an alias whose path is a folder names the file "tables.sqlite" in it.
// The engine reads its aliases from its settings file the first time it needs one:
//   $VELMORA_DB_CONFIG when set, else $XDG_CONFIG_HOME/velmora/aliases.ini
//   (XDG_CONFIG_HOME defaulting to ~/.config), in this form:
//     [DBDEMOS]
//     DRIVER=SQLITE
//     PATH=/usr/share/velmora/dbdemos.sqlite
// Lines starting with ';' or '#' are comments. Any other line that is neither a [NAME] header
// nor a KEY=value inside a section, and an alias named twice, make the file unreadable:
// EDatabaseError naming the file and the line.
// Session().AddStandardAlias adds (or replaces) an alias at run time, for tests and for the
// demo's sample data; SaveConfigFile writes the current aliases back.
//
// Creating a database never creates folders: a path whose folder does not exist, or a missing
// path without a file extension (taken as a folder), raises EDatabaseError naming the folder.
//
// Tables. A TableName may carry a desktop database's extension: "BioLife.DB" is the table
// "BioLife" (either spelling opens it; CreateTable stores the name without the extension).
// Names of tables and fields must pass IsSafeIdentifier and are always quoted; every value
// goes to the engine as a bound parameter. Field types, sizes and required flags are kept in
// the table's own column declarations, so they survive closing and reopening.

#include <map>
#include <memory>

#include "platform/data/Db.h"

class TDbConnection;
class TDbStatement;

class TSession : public TComponent {
 public:
  TSession();
  ~TSession() override;
  String ClassName() const override { return "TSession"; }

  // The settings file this engine reads (see above).
  static String ConfigFileName();
  // Replaces the aliases by those in FileName (a missing file gives none).
  void LoadConfigFile(const String& FileName);
  // Writes every alias to FileName (the settings file when empty), creating its folder.
  void SaveConfigFile(const String& FileName = String());

  void AddStandardAlias(const String& Name, const String& Path, const String& DefaultDriver = "SQLITE");
  void DeleteAlias(const String& Name);
  bool IsAlias(const String& Name);
  void GetAliasNames(TStrings* List);
  // The alias's path; EDatabaseError "Unknown database alias 'X'".
  String GetAliasPath(const String& Name);
  // The tables of a database, by name.
  void GetTableNames(const String& DatabaseName, TStrings* List);

  // How long a write waits for another writer's lock before it fails.
  Integer BusyTimeout() const { return FBusyTimeoutMs; }
  void SetBusyTimeout(Integer Milliseconds);

  // The file a DatabaseName stands for, and a connection to it shared by every table open on
  // it (while the file at that path is the one it opened: a replaced file gets a connection of
  // its own). Without Create a missing file raises EDatabaseError naming the database.
  String DatabaseFileName(const String& DatabaseName);
  std::shared_ptr<TDbConnection> OpenDatabase(const String& DatabaseName, bool Create);

 private:
  struct TAlias {
    String Name;
    String Driver;
    String Path;
  };
  void EnsureConfigLoaded();
  // The aliases of a settings file (none for a missing file); EDatabaseError on a malformed line.
  static std::vector<TAlias> ReadConfigFile(const String& fileName);
  TAlias* FindAlias(const String& name);

  std::vector<TAlias> FAliases;
  bool FConfigLoaded = false;
  Integer FBusyTimeoutMs = 2000;
  std::map<String, std::weak_ptr<TDbConnection>> FConnections;
};

// The engine's one session, as the framework's unit-level `Session`.
TSession& Session();

enum TIndexOption { ixPrimary, ixUnique, ixDescending, ixCaseInsensitive };
using TIndexOptions = TSet<TIndexOption>;

class TIndexDef {
 public:
  TIndexDef(const String& Name, const String& Fields, TIndexOptions Options)
      : FName(Name), FFields(Fields), FOptions(Options) {}
  const String& Name() const { return FName; }
  const String& Fields() const { return FFields; }  // ';'-separated
  TIndexOptions Options() const { return FOptions; }

 private:
  String FName;
  String FFields;
  TIndexOptions FOptions;
};

// Indexes CreateTable makes: ixPrimary gives the primary key (the table's default order).
class TIndexDefs {
 public:
  TIndexDef* Add(const String& Name, const String& Fields, TIndexOptions Options);
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TIndexDef* Items(Integer Index) const;
  void Clear() { FItems.clear(); }

 private:
  std::vector<std::unique_ptr<TIndexDef>> FItems;
};

class TTable : public TDataSet {
 public:
  explicit TTable(TComponent* AOwner);
  ~TTable() override;
  String ClassName() const override { return "TTable"; }
  static void DeclareProperties(TPublished<TTable, TDataSet>& P);
  // The engine counts the records before the current one, and all of them.
  bool IsSequenced() const override { return true; }

  const String& DatabaseName() const { return FDatabaseName; }
  void SetDatabaseName(const String& value);
  const String& TableName() const { return FTableName; }
  void SetTableName(const String& value);
  // The order of the records: fields separated by ';'; empty is the primary key's order
  // (or the order the records were added in, for a table without one).
  const String& IndexFieldNames() const { return FIndexFieldNames; }
  void SetIndexFieldNames(const String& value);
  TIndexDefs& IndexDefs() { return FIndexDefs; }

  bool Exists();
  // Makes the table from FieldDefs and IndexDefs; an existing table is left alone
  // (EDatabaseError "Table 'X' already exists").
  void CreateTable();
  // Deletes every record.
  void EmptyTable();
  // False too when the database file can only be read.
  bool CanModify() const override;
  // Drops the table (closed tables only).
  void DeleteTable();

 protected:
  std::vector<TRecordPtr> FetchRecords(TFetchFrom from, const TRecordData* boundary,
                                       Integer count, Integer skip) override;
  TRecordPtr FetchRecord(Int64 key) override;
  Int64 InternalPost(const TRecordData& record, const std::vector<bool>& changed,
                     bool inserting) override;
  void InternalDelete(const TRecordData& record) override;
  Integer InternalRecordCount() override;
  Integer InternalKnownRecordCount() const override;
  Integer InternalRecNo(const TRecordData& record) override;
  void InternalOpen() override;
  void InternalClose() override;
  void InternalRefresh() override;
  void InitFieldDefs() override;
  TRecordPtr FindRecord(const std::vector<TField*>& fields, const std::vector<TDbValue>& values,
                        TLocateOptions options) override;

 private:
  struct TColumn {
    String Name;
    TFieldType Type = ftUnknown;
    Integer Size = 0;
    bool Required = false;
    Integer PrimaryKeyPosition = 0;  // 1.. in the key, 0 when not part of it
  };

  void CheckTableName() const;
  void Connect(bool create);
  // The stored table name for TableName, or empty when the database has no such table.
  String ResolveTableName();
  // The same, raising EDatabaseError when the table does not exist.
  String RequireTableName();
  // FieldDefs from the columns read last.
  void FillFieldDefs();
  void ReadColumns();
  void BuildOrder();
  void InvalidateCache();
  String Quoted() const;
  std::vector<TRecordPtr> Query(const String& where, const std::vector<TDbValue>& args,
                                bool descending, Integer count, Integer skip);
  TRecordPtr ReadRow(TDbStatement& statement);
  void ReplaceCache(std::vector<TRecordPtr> rows);
  // Records after boundary read by their row ids from the order read once (OrderKeys), or
  // false when that order does not serve: see FetchRecords.
  bool FetchFromOrderKeys(const TRecordData& boundary, std::vector<TRecordPtr>& rows);
  void ReadOrderKeysPage(std::vector<TRecordPtr>& rows);
  bool OrderNeedsSort();
  // The condition for records after (or before) boundary in the current order.
  String BoundaryCondition(const TRecordData& boundary, bool after, std::vector<TDbValue>& args) const;
  [[noreturn]] void RaiseEngineError(const String& action, const EDatabaseError& error) const;

  String FDatabaseName;
  String FTableName;
  String FIndexFieldNames;
  TIndexDefs FIndexDefs;

  std::shared_ptr<TDbConnection> FConnection;
  String FStoredName;
  String FRowidName = "rowid";
  std::vector<TColumn> FColumns;
  std::vector<Integer> FOrderColumns;  // indexes into FColumns, before the row id
  String FSelectList;
  String FOrderAscending;
  String FOrderDescending;
  Integer FRecordCount = -1;

  // The last rows read, consecutive in the current order, so that walking the table reads it
  // a page at a time.
  std::vector<TRecordPtr> FCache;
  bool FCacheAtStart = false;
  bool FCacheAtEnd = false;
  size_t FCacheHint = 0;
  // Rows the cache let go that nothing else held: the next rows read are read into them.
  std::vector<std::shared_ptr<TRecordData>> FSpareRows;

  // A forward walk in an order no index gives: the row ids in that order, sorted by the
  // database once, so each page is read by row id instead of sorting the whole table again.
  std::vector<Int64> FOrderKeys;
  size_t FOrderKeysNext = 0;  // where the page after the last one read starts
  int FOrderNeedsSort = -1;   // -1 until asked
  int FAfterMisses = 0;        // pages read after a boundary in a row
};
