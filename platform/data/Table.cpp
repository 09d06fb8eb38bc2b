/*
 * Presents a SQLite table as a data set: declared column types map to field types and back,
 * records are read by page in a chosen order, and changes go through prepared statements. Opening
 * resolves the stored table name, then the columns, then the select list and the order, each step
 * using the one before. A record's key is its SQLite row id, which also ends the sort order, so a
 * page can start from a record's own values. FetchRecords answers from one cached page where it
 * can; writes, refreshes and a new order drop that page and everything derived with it.
 */
#include <algorithm>
#include <unordered_map>
#include <cstdio>

#include "platform/core/ScopeGuard.h"
#include "platform/data/DBTables.h"
#include "platform/data/SqliteDriver.h"

namespace {

// Rows read per query while walking; a walk costs one query per page.
constexpr Integer kPageSize = 512;

// The comparison ignores letter case and other extensions stay: "orders.db" loses its last three
// characters and gives "orders", while "orders.txt" comes back whole.
String StripDesktopExtension(const String& name) {
  String ext = UpperCase(ExtractFileExt(name));
  if (ext == ".DB" || ext == ".DBF") return name.substr(0, name.size() - ext.size());
  return name;
}

// These are the names SQLite itself gives the row id. CreateTable refuses them as field names, so
// that the row id stays reachable in the tables it makes.
bool IsRowIdName(const String& name) {
  return SameText(name, "rowid") || SameText(name, "oid") || SameText(name, "_rowid_");
}

// The declared column type that keeps a field type (and its size) across reopening.
String DeclaredType(const TFieldDef& def) {
  Integer size = def.Size();
  switch (def.DataType()) {
    // A string field without a size is declared with 255, the same length ParseDeclaredType
    // assumes for a VARCHAR without a number.
    case ftString: return "VARCHAR(" + IntToStr(size > 0 ? size : 255) + ")";
    case ftSmallint: return "SMALLINT";
    case ftInteger: return "INT";  // not INTEGER: that would make a sole key the row id
    case ftWord: return "WORD";
    case ftBoolean: return "BOOLEAN";
    case ftFloat: return "FLOAT";
    case ftCurrency: return "CURRENCY";
    // The size is written even when it is 0, and "BCD(0)" reads back as size 0.
    case ftBCD: return "BCD(" + IntToStr(size) + ")";
    case ftDate: return "DATE";
    case ftTime: return "TIME";
    case ftDateTime: return "DATETIME";
    // Byte and BLOB kinds carry BLOB in their names so the engine never converts their data.
    case ftBytes: return "BLOB_BYTES(" + IntToStr(size > 0 ? size : 16) + ")";
    case ftVarBytes: return "BLOB_VARBYTES(" + IntToStr(size > 0 ? size : 16) + ")";
    // SQLite makes a column the row id only when its type is exactly INTEGER and it is the sole
    // primary key; CreateTable adds the key clause.
    case ftAutoInc: return "INTEGER";
    case ftBlob: return "BLOB";
    case ftMemo: return "TEXT";
    case ftGraphic: return "BLOB_GRAPHIC";
    case ftFmtMemo: return "BLOB_FMTMEMO";
    case ftParadoxOle: return "BLOB_PARADOXOLE";
    case ftDBaseOle: return "BLOB_DBASEOLE";
    case ftTypedBinary: return "BLOB_TYPEDBINARY";
    // CreateTable builds its column list before its transaction begins, so an unsupported type
    // stops it before any table is made.
    default:
      throw EDatabaseError("Field '" + def.Name() + "' has a type a table cannot store (" +
                           FieldTypeName(def.DataType()) + ")");
  }
}

// The numbers in a declared type's parentheses ("30", "10, 2"); anything else (a sign) ends
// them, and a number too long for Int64 reads as its largest value, so that the range check
// sees it as too large.
void ReadDeclaredNumbers(const String& text, Int64& first, Int64& second) {
  // Digits go to first until a comma moves the target to second. For "10, 2)" that leaves 10 and
  // 2, and the closing parenthesis ends the scan. For "-5)" the sign ends it at once and both
  // numbers keep the caller's values.
  Int64* target = &first;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      const Int64 digit = c - '0';
      *target = *target > (INT64_MAX - digit) / 10 ? INT64_MAX : *target * 10 + digit;
    } else if (c == ',' && target == &first) {
      // Only the first comma switches the target; a second one falls through to the return below.
      target = &second;
    } else if (c != ' ' && c != '\t') {
      return;
    }
  }
}

// The most digits a BCD field keeps.
constexpr Int64 kMaxBcdDigits = 32;

// A declared size taken where it fits its field's range, else none (0).
Integer DeclaredSize(Int64 value, Int64 max) { return InReadRange(value, 0, max) ? static_cast<Integer>(value) : 0; }

// Reads a declared type back; foreign tables fall back to the engine's affinity rules.
void ParseDeclaredType(const String& declared, bool soleIntegerKey, TFieldType& type, Integer& size) {
  String upper = UpperCase(Trim(declared));
  String base = upper;
  Int64 first = 0, second = 0;
  // The base name and the numbers are split at the first parenthesis: "DECIMAL(10, 2)" gives base
  // DECIMAL, first 10 and second 2. Without a parenthesis both numbers stay 0, which the branches
  // below treat as no size given.
  if (auto open = upper.find('('); open != String::npos) {
    base = Trim(upper.substr(0, open));
    ReadDeclaredNumbers(upper.substr(open + 1), first, second);
  }
  size = 0;
  if (base == "VARCHAR" || base == "CHAR" || base == "CHARACTER" || base == "NVARCHAR" ||
      base == "NCHAR" || base == "STRING") {
    // A length beyond what a string field holds declares text of any length.
    const bool fits = InReadRange(first, 0, dsMaxStringSize);
    type = fits ? ftString : ftMemo;
    // VARCHAR(30) becomes a string of 30 and a plain VARCHAR one of 255. A length above
    // dsMaxStringSize has already turned the type into a memo, which carries size 0.
    size = fits ? (first > 0 ? static_cast<Integer>(first) : 255) : 0;
  } else if (base == "TEXT" || base == "CLOB" || base == "MEMO") {
    type = ftMemo;
  } else if (base == "SMALLINT") {
    type = ftSmallint;
  } else if (base == "INTEGER") {
    // Only a sole key declared INTEGER is the row id that the engine numbers. In a key of several
    // columns, or outside the key, it is an ordinary integer.
    type = soleIntegerKey ? ftAutoInc : ftInteger;
  } else if (base == "INT" || base == "BIGINT" || base == "MEDIUMINT" || base == "TINYINT") {
    type = ftInteger;
  } else if (base == "WORD") {
    type = ftWord;
  } else if (base == "BOOLEAN" || base == "BOOL") {
    type = ftBoolean;
  } else if (base == "FLOAT" || base == "REAL" || base == "DOUBLE" || base == "DOUBLE PRECISION") {
    type = ftFloat;
  } else if (base == "CURRENCY" || base == "MONEY") {
    type = ftCurrency;
  } else if (base == "BCD") {
    type = ftBCD;
    // BCD has one number, the size that DeclaredType wrote, so first is used here.
    size = DeclaredSize(first, kMaxBcdDigits);
  } else if (base == "DECIMAL" || base == "NUMERIC") {
    type = ftBCD;
    // DECIMAL and NUMERIC put the precision first and the scale second. The field's size is the
    // scale: DECIMAL(10, 2) gives 2, and DECIMAL(10) gives 0.
    size = DeclaredSize(second, kMaxBcdDigits);
  } else if (base == "DATE") {
    type = ftDate;
  } else if (base == "TIME") {
    type = ftTime;
  } else if (base == "DATETIME" || base == "TIMESTAMP") {
    type = ftDateTime;
  } else if (base == "BLOB_BYTES") {
    // Bytes beyond what a bytes field holds are a BLOB of any length.
    type = InReadRange(first, 0, dsMaxStringSize) ? ftBytes : ftBlob;
    // The same range test decides type and size, so a length too large for a bytes field yields a
    // BLOB with size 0.
    size = DeclaredSize(first, dsMaxStringSize);
  } else if (base == "BLOB_VARBYTES") {
    // Bytes beyond what a bytes field holds are a BLOB of any length.
    type = InReadRange(first, 0, dsMaxStringSize) ? ftVarBytes : ftBlob;
    size = DeclaredSize(first, dsMaxStringSize);
  } else if (base == "BLOB" || base.empty()) {
    // SQLite allows a column without a type and does not convert what is stored in it, as with
    // BLOB.
    type = ftBlob;
  } else if (base == "BLOB_GRAPHIC") {
    type = ftGraphic;
  } else if (base == "BLOB_FMTMEMO") {
    type = ftFmtMemo;
  } else if (base == "BLOB_PARADOXOLE") {
    type = ftParadoxOle;
  } else if (base == "BLOB_DBASEOLE") {
    type = ftDBaseOle;
  } else if (base == "BLOB_TYPEDBINARY") {
    type = ftTypedBinary;
  } else if (base.find("INT") != String::npos) {
    // From here the name is searched for parts, in the order of SQLite's affinity rules, so INT
    // wins over CHAR when a name holds both. The exact names have to be tested before this.
    type = ftInteger;
  } else if (base.find("CHAR") != String::npos || base.find("CLOB") != String::npos ||
             base.find("TEXT") != String::npos) {
    type = ftMemo;
  } else if (base.find("BLOB") != String::npos) {
    type = ftBlob;
  } else {
    // What is left has REAL or NUMERIC affinity in SQLite; a float field serves for both.
    type = ftFloat;
  }
}

// "?n", the n-th bound parameter.
String Placeholder(Int64 n) {
  String place = "?";
  place += IntToStr(n);
  return place;
}

// Splits a field list at semicolons, trims each name and drops empty ones: "Last; First;" gives
// Last and First. An empty text, or one of semicolons alone, gives an empty list.
std::vector<String> SplitNames(const String& names) {
  std::vector<String> list;
  size_t start = 0;
  while (start <= names.size()) {
    size_t end = names.find(';', start);
    if (end == String::npos) end = names.size();
    String name = Trim(names.substr(start, end - start));
    if (!name.empty()) list.push_back(name);
    // When no semicolon was found, end is the text's size, so start passes it and the loop ends.
    start = end + 1;
  }
  return list;
}

}  // namespace

// TIndexDefs ---------------------------------------------------------------------------------

TIndexDef* TIndexDefs::Add(const String& Name, const String& Fields, TIndexOptions Options) {
  // CreateTable puts these names between parentheses in its SQL, and an empty list there would be
  // a syntax error, so it is refused at this point.
  if (SplitNames(Fields).empty()) throw EDatabaseError("Index '" + Name + "' names no fields");
  FItems.push_back(std::make_unique<TIndexDef>(Name, Fields, Options));
  // The list owns the definition. Each one is allocated separately, so the returned pointer stays
  // good when the vector grows.
  return FItems.back().get();
}

TIndexDef* TIndexDefs::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FItems[static_cast<size_t>(Index)].get();
}

// TTable -------------------------------------------------------------------------------------

TTable::TTable(TComponent* AOwner) : TDataSet(AOwner) {}

TTable::~TTable() {
  Destroying();
  // Closing has to happen in this body, while the connection and the cache that InternalClose
  // works on still exist; they are destroyed once it ends.
  Close();
}

void TTable::SetDatabaseName(const String& value) {
  CheckInactive();
  FDatabaseName = value;
}

void TTable::SetTableName(const String& value) {
  CheckInactive();
  FTableName = value;
  // The field definitions described the table named before and would be wrong for the new one.
  FieldDefs().Clear();
}

void TTable::SetIndexFieldNames(const String& value) {
  if (value == FIndexFieldNames) return;
  if (!Active()) {
    // While closed the names are only stored. BuildOrder checks them against the real columns when
    // the table opens.
    FIndexFieldNames = value;
    return;
  }
  CheckBrowseMode();
  String previous = FIndexFieldNames;
  // BuildOrder reads the member, so the new value has to be in place before the call.
  FIndexFieldNames = value;
  try {
    BuildOrder();
  } catch (...) {
    // BuildOrder clears the order columns before it can fail on an unknown or BLOB field. Putting
    // the old names back and building again returns the open table to a usable order before the
    // error goes on.
    FIndexFieldNames = previous;
    BuildOrder();
    throw;
  }
  // The cached page and the sorted key list follow the old order, so neither may serve another
  // fetch.
  InvalidateCache();
  Refresh();
}

// Uses the name as the database stores it, not as the caller typed it, so FStoredName has to be
// resolved before any SQL is built with this.
String TTable::Quoted() const { return QuoteIdentifier(FStoredName); }

void TTable::CheckTableName() const {
  if (FTableName.empty()) DatabaseError("No table name given");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  // SQLite reserves names beginning with "sqlite_" for its own tables.
  if (!IsSafeIdentifier(FTableName) || FTableName.rfind("sqlite_", 0) == 0)
    DatabaseError("Invalid table name '" + FTableName + "'");
}

void TTable::Connect(bool create) {
  // An existing connection is kept and create is then ignored. Methods that can run on an open
  // table therefore note its state first, so that they drop only a connection they opened
  // themselves.
  if (!FConnection) FConnection = Session().OpenDatabase(FDatabaseName, create);
}

// Returns the table's name in its stored spelling, or an empty string when there is none. For
// "customer.db" it looks first for a table of exactly that name, ignoring case, then for
// "customer".
String TTable::ResolveTableName() {
  TDbStatement& statement = FConnection->Prepare(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
  for (const String& candidate : {FTableName, StripDesktopExtension(FTableName)}) {
    // The second candidate reuses the same prepared statement, which has to be reset after a step
    // before it can be bound again.
    statement.Reset();
    statement.Bind(1, TDbValue::FromText(candidate));
    if (statement.Step()) {
      String name = statement.Column(0).AsText();
      // The name is copied out first, as the reset gives up the current row.
      statement.Reset();
      return name;
    }
  }
  statement.Reset();
  return {};
}

String TTable::RequireTableName() {
  String name = ResolveTableName();
  if (name.empty())
    DatabaseError("Table '" + FTableName + "' does not exist in database '" + FDatabaseName + "'");
  return name;
}

void TTable::FillFieldDefs() {
  FieldDefs().Clear();
  for (const TColumn& column : FColumns)
    FieldDefs().Add(column.Name, column.Type, column.Size, column.Required);
}

bool TTable::Exists() {
  CheckTableName();
  if (Active()) return true;
  try {
    Connect(false);
  } catch (const EDatabaseError&) {
    // A database that cannot be opened counts as one without the table, so the caller gets false
    // and no error.
    return false;
  }
  bool found = !ResolveTableName().empty();
  FConnection.reset();
  return found;
}

// Works in two passes. Whether an INTEGER column is an AutoInc depends on how many columns form
// the key, which is known only after all rows are read, so the declared types wait in a list
// parallel to FColumns.
void TTable::ReadColumns() {
  FColumns.clear();
  TDbStatement& statement =
      FConnection->Prepare("SELECT name, type, \"notnull\", pk, dflt_value FROM pragma_table_info(?1)");
  statement.Bind(1, TDbValue::FromText(FStoredName));
  std::vector<String> types;
  while (statement.Step()) {
    TColumn column;
    column.Name = statement.Column(0).AsText();
    types.push_back(statement.Column(1).AsText());
    column.PrimaryKeyPosition = static_cast<Integer>(statement.ColumnInt(3));
    // A NOT NULL column with a default of its own is filled by the engine when left out.
    TDbValue defaultValue = statement.Column(4);
    // The default arrives as SQL text, so a declared DEFAULT NULL shows up as the word NULL. It
    // fills nothing and counts as no default.
    bool hasDefault = !defaultValue.IsNull() && !SameText(Trim(defaultValue.AsText()), "NULL");
    column.Required = statement.ColumnInt(2) != 0 && !hasDefault;
    FColumns.push_back(column);
  }
  statement.Reset();
  Integer keyColumns = 0;
  for (const TColumn& column : FColumns)
    if (column.PrimaryKeyPosition > 0) ++keyColumns;
  for (size_t i = 0; i < FColumns.size(); ++i) {
    bool soleKey = keyColumns == 1 && FColumns[i].PrimaryKeyPosition > 0;
    ParseDeclaredType(types[i], soleKey, FColumns[i].Type, FColumns[i].Size);
    // The engine numbers an AutoInc left null, so the user need not supply it even where the
    // column is declared NOT NULL.
    if (FColumns[i].Type == ftAutoInc) FColumns[i].Required = false;
  }
  // A column may take the name of the row id; use one of its other names then.
  FRowidName.clear();
  for (const char* candidate : {"rowid", "_rowid_", "oid"}) {
    bool taken = std::any_of(FColumns.begin(), FColumns.end(),
                             [&](const TColumn& c) { return SameText(c.Name, candidate); });
    if (!taken) {
      FRowidName = candidate;
      break;
    }
  }
  // Reading, ordering, updating and deleting all address a record by its row id, so a table whose
  // columns take all three names cannot be used.
  if (FRowidName.empty()) DatabaseError("Table '" + FTableName + "' has no usable row identifier");
}

// Fills the field definitions without opening the table. On an open table the columns already read
// are used again, and its connection stays.
void TTable::InitFieldDefs() {
  CheckTableName();
  bool connected = FConnection != nullptr;
  if (!connected) Connect(false);
  try {
    if (!Active()) {
      FStoredName = RequireTableName();
      ReadColumns();
    }
  } catch (...) {
    // Only a connection made by this call is dropped; one that was there before belongs to the
    // open table.
    if (!connected) FConnection.reset();
    throw;
  }
  FillFieldDefs();
  if (!connected && !Active()) FConnection.reset();
}

// FOrderColumns receives positions in FColumns. They come from the index field names when given,
// otherwise from the primary key, and with neither the row id alone orders the records.
void TTable::BuildOrder() {
  FOrderColumns.clear();
  if (!FIndexFieldNames.empty()) {
    for (const String& name : SplitNames(FIndexFieldNames)) {
      auto it = std::find_if(FColumns.begin(), FColumns.end(),
                             [&](const TColumn& c) { return SameText(c.Name, name); });
      if (it == FColumns.end()) DatabaseError("Field '" + name + "' not found");
      // This range test relies on the BLOB kinds standing together in TFieldType, from ftBlob to
      // ftTypedBinary.
      if (it->Type >= ftBlob && it->Type <= ftTypedBinary)
        DatabaseError("Field '" + name + "' cannot order the records (it is a BLOB)");
      FOrderColumns.push_back(static_cast<Integer>(it - FColumns.begin()));
    }
  } else {
    std::vector<std::pair<Integer, Integer>> key;
    for (size_t i = 0; i < FColumns.size(); ++i)
      if (FColumns[i].PrimaryKeyPosition > 0 && FColumns[i].Type != ftAutoInc)
        key.emplace_back(FColumns[i].PrimaryKeyPosition, static_cast<Integer>(i));
    // The pairs sort by key position first. For a key declared (B, A) in a table whose columns run
    // A, B, the pairs (2, 0) and (1, 1) become (1, 1), (2, 0), so B leads. An AutoInc key was left
    // out, being the row id itself.
    std::sort(key.begin(), key.end());
    for (auto& [position, index] : key) FOrderColumns.push_back(index);
  }
  String ascending, descending;
  for (Integer index : FOrderColumns) {
    String name = QuoteIdentifier(FColumns[static_cast<size_t>(index)].Name);
    ascending += name + ", ";
    descending += name + " DESC, ";
  }
  // The row id breaks ties between equal values, so no two records share a place.
  // BoundaryCondition depends on this and has to name the same columns in the same sequence.
  // Ordering by Last gives "Last", rowid and, reversed, "Last" DESC, rowid DESC.
  FOrderAscending = ascending + FRowidName;
  FOrderDescending = descending + FRowidName + " DESC";
}

void TTable::InternalOpen() {
  CheckTableName();
  Connect(false);
  try {
    FStoredName = RequireTableName();
    ReadColumns();
    // The row id is result column 0 and the fields follow from 1 in the order of FColumns. ReadRow
    // counts on this layout.
    FSelectList = "SELECT " + FRowidName;
    for (const TColumn& column : FColumns) FSelectList += ", " + QuoteIdentifier(column.Name);
    FSelectList += " FROM " + Quoted();
    BuildOrder();
    FillFieldDefs();
    InvalidateCache();
  } catch (...) {
    // A failed open leaves no connection behind, so a later attempt starts afresh.
    FConnection.reset();
    throw;
  }
}

bool TTable::CanModify() const {
  return TDataSet::CanModify() && FConnection != nullptr && !FConnection->ReadOnly();
}

void TTable::InternalClose() {
  InvalidateCache();
  FConnection.reset();
}

// Nothing is read here; the next fetch finds no cache and queries the table.
void TTable::InternalRefresh() { InvalidateCache(); }

// A row that someone else still holds is left alone, since reading into it would change a record
// in use. The incoming rows are already read, so the spares collected here serve the next query.
// At most kPageSize of them are kept.
void TTable::ReplaceCache(std::vector<TRecordPtr> rows) {
  // A row only the cache holds can be read into again: a walk then reuses its rows' memory.
  for (TRecordPtr& row : FCache)
    if (row.use_count() == 1 && FSpareRows.size() < static_cast<size_t>(kPageSize))
      FSpareRows.push_back(std::const_pointer_cast<TRecordData>(std::move(row)));
  FCache = std::move(rows);
}

// Resets everything that depends on the table's contents or its order. The value -1 means not yet
// known, both for the record count and for whether the order needs a sort.
void TTable::InvalidateCache() {
  FCache.clear();
  FSpareRows.clear();
  FCacheAtStart = FCacheAtEnd = false;
  FCacheHint = 0;
  FRecordCount = -1;
  FOrderKeys.clear();
  // Clearing a vector keeps its memory, and this list can hold a key for every record of the
  // table.
  FOrderKeys.shrink_to_fit();
  FOrderKeysNext = 0;
  FOrderNeedsSort = -1;
  FAfterMisses = 0;
}

void TTable::RaiseEngineError(const String& action, const EDatabaseError& error) const {
  throw EDatabaseError(action + " table '" + FTableName + "': " + error.Message());
}

// Builds one record from the statement's current row, which must come from FSelectList. A spare
// record keeps its old values until ReadColumn overwrites each of them, so no column may be
// skipped.
TRecordPtr TTable::ReadRow(TDbStatement& statement) {
  std::shared_ptr<TRecordData> row;
  if (FSpareRows.empty()) {
    row = std::make_shared<TRecordData>();
  } else {
    row = std::move(FSpareRows.back());
    FSpareRows.pop_back();
  }
  row->Key = statement.ColumnInt(0);
  row->Values.resize(FColumns.size());
  for (size_t i = 0; i < FColumns.size(); ++i) statement.ReadColumn(static_cast<int>(i) + 1, row->Values[i]);
  return row;
}

// Builds the WHERE text for records after or before a boundary, one OR term per order column plus
// one for the row id. Ordered by Last, with boundary Smith and key 7, after gives ("Last" > ?1) OR
// ("Last" = ?1 AND rowid > ?2). The terms have no parentheses around the whole, so adding an AND
// to the result needs them.
String TTable::BoundaryCondition(const TRecordData& boundary, bool after,
                                 std::vector<TDbValue>& args) const {
  // Lexicographic over the order columns and the row id, with nulls first, as ORDER BY sorts.
  std::vector<String> terms;
  String equalPrefix;
  for (size_t i = 0; i <= FOrderColumns.size(); ++i) {
    if (i == FOrderColumns.size()) {
      // All order columns are equal here, so the row id decides. This term is always added, so the
      // condition is never empty, even without order columns.
      args.push_back(TDbValue::FromInt(boundary.Key));
      terms.push_back(equalPrefix + FRowidName + (after ? " > " : " < ") + Placeholder(static_cast<Int64>(args.size())));
      break;
    }
    Integer column = FOrderColumns[i];
    String name = QuoteIdentifier(FColumns[static_cast<size_t>(column)].Name);
    const TDbValue& value = boundary.Values[static_cast<size_t>(column)];
    if (value.IsNull()) {
      // Nulls sort first, so every non-null value comes after a null one. Nothing but another null
      // can share its place, and nothing precedes it, so the before case adds no term.
      if (after) terms.push_back(equalPrefix + name + " IS NOT NULL");
      equalPrefix += name + " IS NULL AND ";
    } else {
      // The placeholder takes its number from the list's new size. The caller therefore has to
      // bind args in sequence from 1, and the equality prefix can reuse the same number.
      args.push_back(value);
      String place = Placeholder(static_cast<Int64>(args.size()));
      terms.push_back(equalPrefix + (after ? name + " > " + place
                                           : "(" + name + " < " + place + " OR " + name + " IS NULL)"));
      equalPrefix += name + " = " + place + " AND ";
    }
  }
  String condition;
  for (const String& term : terms) condition += (condition.empty() ? "(" : " OR (") + term + ")";
  return condition;
}

// Returns the rows in ascending order in either direction. With descending set it reads from the
// far end and reverses: for keys 1 to 5 and count 2 it reads 5, 4 and returns 4, 5. The
// condition's parameters come first, then the limit and the offset.
std::vector<TRecordPtr> TTable::Query(const String& where, const std::vector<TDbValue>& args,
                                      bool descending, Integer count, Integer skip) {
  String sql = FSelectList;
  if (!where.empty()) sql += " WHERE " + where;
  sql += " ORDER BY " + (descending ? FOrderDescending : FOrderAscending);
  sql += " LIMIT " + Placeholder(static_cast<Int64>(args.size()) + 1) + " OFFSET " +
         Placeholder(static_cast<Int64>(args.size()) + 2);
  std::vector<TRecordPtr> rows;
  // The reservation is capped at one page, since count may be far larger than the number of rows
  // found.
  rows.reserve(static_cast<size_t>(std::min(count, kPageSize)));
  try {
    TDbStatement& statement = FConnection->Prepare(sql);
    int index = 1;
    for (const TDbValue& arg : args) statement.Bind(index++, arg);
    statement.BindInt(index++, count);
    statement.BindInt(index, skip);
    while (statement.Step()) rows.push_back(ReadRow(statement));
    statement.Reset();
  } catch (const EDatabaseError& error) {
    RaiseEngineError("Cannot read", error);
  }
  if (descending) std::reverse(rows.begin(), rows.end());
  return rows;
}

// Each direction tries the cached page first, then reads a full page around the request and serves
// from that. The boundary is needed only for After and Before. Fewer rows than asked for means the
// table's end or start was reached.
std::vector<TRecordPtr> TTable::FetchRecords(TFetchFrom from, const TRecordData* boundary,
                                             Integer count, Integer skip) {
  if (count <= 0) return {};
  auto slice = [](const std::vector<TRecordPtr>& rows, Integer begin, Integer n) {
    // A negative begin moves to 0 but n is not shortened with it, so callers reading backwards
    // limit n themselves. With 5 rows cached, skip 1 and count 10, begin is -6 and n is min(10,
    // 4), which gives rows 0 to 3.
    begin = std::max(0, begin);
    Integer end = std::min(static_cast<Integer>(rows.size()), begin + n);
    return begin >= end ? std::vector<TRecordPtr>() : std::vector<TRecordPtr>(rows.begin() + begin, rows.begin() + end);
  };
  auto findInCache = [&](Int64 key) -> Integer {
    // Walks ask for the neighbour of the row served last, so look there first.
    for (size_t probe : {FCacheHint, FCacheHint + 1, FCacheHint ? FCacheHint - 1 : 0})
      if (probe < FCache.size() && FCache[probe]->Key == key) return static_cast<Integer>(probe);
    for (size_t i = 0; i < FCache.size(); ++i)
      if (FCache[i]->Key == key) return static_cast<Integer>(i);
    return -1;
  };
  Integer cached = static_cast<Integer>(FCache.size());
  // A request larger than a page goes straight to the database and leaves the cache as it is.
  bool cacheable = skip + count <= kPageSize;
  switch (from) {
    case TFetchFrom::First:
      // A short answer is right only when the cache also reaches the table's end; otherwise the
      // missing rows may still be in the table.
      if (FCacheAtStart && (skip + count <= cached || FCacheAtEnd)) return slice(FCache, skip, count);
      if (!cacheable) return Query({}, {}, false, count, skip);
      // Starting over at the first record ends any earlier walk, so the count that leads to the
      // sorted key list begins again.
      FAfterMisses = 0;
      ReplaceCache(Query({}, {}, false, kPageSize, 0));
      FCacheAtStart = true;
      // A page that is not full proves that the end was reached. Exactly 512 rows prove nothing,
      // so the flag stays false and a later fetch finds out.
      FCacheAtEnd = static_cast<Integer>(FCache.size()) < kPageSize;
      FCacheHint = 0;
      return slice(FCache, skip, count);
    case TFetchFrom::Last:
      if (FCacheAtEnd && (skip + count <= cached || FCacheAtStart))
        return slice(FCache, cached - skip - count, std::min(count, cached - skip));
      if (!cacheable) return Query({}, {}, true, count, skip);
      ReplaceCache(Query({}, {}, true, kPageSize, 0));
      FCacheAtEnd = true;
      FCacheAtStart = static_cast<Integer>(FCache.size()) < kPageSize;
      cached = static_cast<Integer>(FCache.size());
      FCacheHint = FCache.empty() ? 0 : FCache.size() - 1;
      return slice(FCache, cached - skip - count, std::min(count, cached - skip));
    case TFetchFrom::After: {
      Integer at = findInCache(boundary->Key);
      // The last row wanted has index at + skip + count. From index 3 with count 2 the rows are 4
      // and 5, so at least 6 have to be cached, unless the cache reaches the table's end.
      if (at >= 0 && (at + skip + count < cached || FCacheAtEnd)) {
        FCacheHint = static_cast<size_t>(std::min(at + skip + count, std::max(cached - 1, 0)));
        return slice(FCache, at + 1 + skip, count);
      }
      std::vector<TDbValue> args;
      String where = BoundaryCondition(*boundary, true, args);
      if (!cacheable) return Query(where, args, false, count, skip);
      std::vector<TRecordPtr> rows;
      bool atEnd = false;
      if (FetchFromOrderKeys(*boundary, rows)) {
        atEnd = FOrderKeysNext >= FOrderKeys.size();
      } else {
        rows = Query(where, args, false, kPageSize, 0);
        atEnd = static_cast<Integer>(rows.size()) < kPageSize;
      }
      std::vector<TRecordPtr> page;
      page.reserve(rows.size() + 1);
      // A copy of the boundary leads the page, so that a step back from the first new row, or the
      // same request repeated, is answered from the cache.
      page.push_back(std::make_shared<TRecordData>(*boundary));
      page.insert(page.end(), rows.begin(), rows.end());
      ReplaceCache(std::move(page));
      FCacheAtStart = false;
      FCacheAtEnd = atEnd;
      // The boundary holds index 0, so the last row served is at skip + count, or at the page's
      // end when fewer were found.
      FCacheHint = static_cast<size_t>(std::min<Integer>(skip + count, static_cast<Integer>(FCache.size()) - 1));
      return slice(rows, skip, count);
    }
    case TFetchFrom::Before: {
      Integer at = findInCache(boundary->Key);
      // Mirrors the After case: from index 5 with count 2 the rows are 3 and 4. A negative start
      // is accepted only when the cache begins at the table's first record.
      if (at >= 0 && (at - skip - count >= 0 || FCacheAtStart)) {
        Integer begin = at - skip - count;
        FCacheHint = static_cast<size_t>(std::max(0, begin));
        return slice(FCache, begin, std::min(count, at - skip));
      }
      std::vector<TDbValue> args;
      String where = BoundaryCondition(*boundary, false, args);
      if (!cacheable) return Query(where, args, true, count, skip);
      std::vector<TRecordPtr> rows = Query(where, args, true, kPageSize, 0);
      bool atStart = static_cast<Integer>(rows.size()) < kPageSize;
      std::vector<TRecordPtr> page = rows;
      // The boundary closes the page here, so a step forward from the last row read finds it in
      // the cache.
      page.push_back(std::make_shared<TRecordData>(*boundary));
      ReplaceCache(std::move(page));
      FCacheAtStart = atStart;
      FCacheAtEnd = false;
      Integer n = static_cast<Integer>(rows.size());
      // Walking backwards, the row served last is the first of the slice, so the next search
      // starts there.
      FCacheHint = static_cast<size_t>(std::max(0, n - skip - count));
      return slice(rows, n - skip - count, std::min(count, n - skip));
    }
  }
  return {};
}

// Asks SQLite's query plan once and keeps the answer until the cache is invalidated. A temporary
// B-tree in the plan means that no index delivers the order, so every page query would have to
// sort again.
bool TTable::OrderNeedsSort() {
  if (FOrderNeedsSort < 0) {
    FOrderNeedsSort = 0;
    try {
      TDbStatement& plan = FConnection->Prepare("EXPLAIN QUERY PLAN SELECT " + FRowidName + " FROM " + Quoted() +
                                                " ORDER BY " + FOrderAscending);
      while (plan.Step())
        if (plan.Column(3).AsText().find("TEMP B-TREE") != String::npos) FOrderNeedsSort = 1;
      plan.Reset();
    } catch (const EDatabaseError& error) {
      RaiseEngineError("Cannot read", error);
    }
  }
  return FOrderNeedsSort == 1;
}

// Serves a forward walk from a list of all row ids sorted once. A false result sends the caller to
// the boundary query. True with no rows means that nothing is left after the boundary.
bool TTable::FetchFromOrderKeys(const TRecordData& boundary, std::vector<TRecordPtr>& rows) {
  // One page after a boundary is a look; the second in a row is a walk, worth one sort.
  if (FOrderColumns.empty() || ++FAfterMisses < 2) return false;
  if (FOrderKeys.empty()) {
    if (!OrderNeedsSort()) return false;
    try {
      TDbStatement& statement =
          FConnection->Prepare("SELECT " + FRowidName + " FROM " + Quoted() + " ORDER BY " + FOrderAscending);
      while (statement.Step()) FOrderKeys.push_back(statement.ColumnInt(0));
      statement.Reset();
    } catch (const EDatabaseError& error) {
      // A list read only in part would later pass for the whole table, so it is emptied before the
      // error is raised.
      FOrderKeys.clear();
      RaiseEngineError("Cannot read", error);
    }
    FOrderKeysNext = 0;
  }
  // The walk goes on from where the last page ended; anywhere else, find the boundary.
  if (FOrderKeysNext == 0 || FOrderKeysNext > FOrderKeys.size() ||
      FOrderKeys[FOrderKeysNext - 1] != boundary.Key) {
    auto at = std::find(FOrderKeys.begin(), FOrderKeys.end(), boundary.Key);
    // A record inserted after the sort is not in the list; the boundary query can still place it
    // by its values.
    if (at == FOrderKeys.end()) return false;
    // Points to the key after the boundary: a boundary at index 0 gives 1. The value 0 therefore
    // means that no place has been set yet.
    FOrderKeysNext = static_cast<size_t>(at - FOrderKeys.begin()) + 1;
  }
  // The page's records in one statement; the page is read as the records are now, and one
  // deleted since the sort is passed over (a page of nothing but those reads the next).
  rows.clear();
  while (rows.empty() && FOrderKeysNext < FOrderKeys.size()) ReadOrderKeysPage(rows);
  return true;
}

// Reads the records for the next keys of the list, at most kPageSize. An IN list promises no order
// of results, so the rows are gathered by key and then put out in the list's order.
void TTable::ReadOrderKeysPage(std::vector<TRecordPtr>& rows) {
  const size_t begin = FOrderKeysNext;
  const size_t end = std::min(FOrderKeys.size(), begin + static_cast<size_t>(kPageSize));
  String sql = FSelectList + " WHERE " + FRowidName + " IN (";
  for (size_t i = begin; i < end; ++i) sql += (i == begin ? "" : ", ") + Placeholder(static_cast<Int64>(i - begin) + 1);
  sql += ")";
  std::unordered_map<Int64, TRecordPtr> found;
  found.reserve(end - begin);
  try {
    TDbStatement& statement = FConnection->Prepare(sql);
    for (size_t i = begin; i < end; ++i) statement.BindInt(static_cast<int>(i - begin) + 1, FOrderKeys[i]);
    while (statement.Step()) {
      TRecordPtr row = ReadRow(statement);
      found.emplace(row->Key, std::move(row));
    }
    statement.Reset();
  } catch (const EDatabaseError& error) {
    RaiseEngineError("Cannot read", error);
  }
  rows.reserve(end - begin);
  for (size_t i = begin; i < end; ++i) {
    auto row = found.find(FOrderKeys[i]);
    if (row != found.end()) rows.push_back(std::move(row->second));
  }
  // Moves on even when none of the records was found, which is what lets the caller's loop come to
  // an end.
  FOrderKeysNext = end;
}

// Reads one record straight from the table, past the cache, and returns null when the row id is no
// longer there.
TRecordPtr TTable::FetchRecord(Int64 key) {
  try {
    TDbStatement& statement = FConnection->Prepare(FSelectList + " WHERE " + FRowidName + " = ?1");
    statement.BindInt(1, key);
    TRecordPtr row = statement.Step() ? ReadRow(statement) : nullptr;
    statement.Reset();
    return row;
  } catch (const EDatabaseError& error) {
    RaiseEngineError("Cannot read", error);
  }
}

// Counts once and keeps the number until the cache is invalidated. InternalPost and InternalDelete
// carry a known count over, which saves a new count after each change.
Integer TTable::InternalRecordCount() {
  if (FRecordCount < 0) {
    try {
      TDbStatement& statement = FConnection->Prepare("SELECT count(*) FROM " + Quoted());
      statement.Step();
      FRecordCount = static_cast<Integer>(statement.ColumnInt(0));
      statement.Reset();
    } catch (const EDatabaseError& error) {
      RaiseEngineError("Cannot count", error);
    }
  }
  return FRecordCount;
}

// Never queries the table; -1 tells the caller that the number would have to be counted.
Integer TTable::InternalKnownRecordCount() const {
  if (FRecordCount >= 0) return FRecordCount;
  // A page that holds both ends holds every record.
  return FCacheAtStart && FCacheAtEnd ? static_cast<Integer>(FCache.size()) : -1;
}

// The record number is one more than the number of records sorting before this one, so three
// before it give 4. It is worked out from the record's values in the current order, with a query
// on each call.
Integer TTable::InternalRecNo(const TRecordData& record) {
  std::vector<TDbValue> args;
  String sql = "SELECT count(*) FROM " + Quoted() + " WHERE " + BoundaryCondition(record, false, args);
  try {
    TDbStatement& statement = FConnection->Prepare(sql);
    int index = 1;
    for (const TDbValue& arg : args) statement.Bind(index++, arg);
    statement.Step();
    Integer before = static_cast<Integer>(statement.ColumnInt(0));
    statement.Reset();
    return before + 1;
  } catch (const EDatabaseError& error) {
    RaiseEngineError("Cannot read", error);
  }
}

// The changed flags run parallel to FColumns, one per column. Returns the record's key, which for
// a new record is the row id the engine gave it.
Int64 TTable::InternalPost(const TRecordData& record, const std::vector<bool>& changed,
                           bool inserting) {
  // Only what was assigned is written: the engine gives every other column of a new record its
  // default (and numbers a null AutoInc).
  std::vector<size_t> written;
  for (size_t i = 0; i < FColumns.size(); ++i) {
    if (!changed[i]) continue;
    if (inserting && FColumns[i].Type == ftAutoInc && record.Values[i].IsNull()) continue;
    written.push_back(i);
  }
  // An update with nothing assigned ends here and leaves the cache standing. An insert goes on,
  // since a record of defaults alone is still a new record.
  if (!inserting && written.empty()) return record.Key;
  // Has to be taken before InvalidateCache, which sets the count back to unknown.
  const Integer countBefore = InternalKnownRecordCount();
  String sql;
  if (inserting) {
    if (written.empty()) {
      sql = "INSERT INTO " + Quoted() + " DEFAULT VALUES";
    } else {
      String names, places;
      for (size_t n = 0; n < written.size(); ++n) {
        names += (n ? ", " : "") + QuoteIdentifier(FColumns[written[n]].Name);
        if (n) places += ", ";
        places += Placeholder(static_cast<Int64>(n) + 1);
      }
      sql = "INSERT INTO " + Quoted() + " (" + names + ") VALUES (" + places + ")";
    }
  } else {
    String sets;
    for (size_t n = 0; n < written.size(); ++n)
      sets += (n ? ", " : "") + QuoteIdentifier(FColumns[written[n]].Name) + " = " + Placeholder(static_cast<Int64>(n) + 1);
    sql = "UPDATE " + Quoted() + " SET " + sets + " WHERE " + FRowidName + " = " +
          Placeholder(static_cast<Int64>(written.size()) + 1);
  }
  // A new value can move the record to another place in the order, so the cached rows cannot be
  // patched. This comes before the statement runs, so a failed post is also followed by fresh
  // reads.
  InvalidateCache();
  try {
    TDbStatement& statement = FConnection->Prepare(sql);
    int index = 1;
    for (size_t column : written) statement.Bind(index++, record.Values[column]);
    // The key takes the placeholder after the last written column, and index already stands there.
    if (!inserting) statement.BindInt(index, record.Key);
    statement.Execute();
    statement.Reset();
  } catch (const EDatabaseError& error) {
    RaiseEngineError("Cannot post to", error);
  }
  if (inserting) {
    if (countBefore >= 0) FRecordCount = countBefore + 1;
    return FConnection->LastInsertRowId();
  }
  // The update matches by row id alone, so no changed row means that the record is gone.
  if (FConnection->Changes() == 0)
    DatabaseError("The record was deleted by another user: it is no longer in table '" + FTableName + "'");
  // An update adds no record, so the earlier count holds; if it was unknown, this keeps it at -1.
  FRecordCount = countBefore;
  return record.Key;
}

void TTable::InternalDelete(const TRecordData& record) {
  const Integer countBefore = InternalKnownRecordCount();
  InvalidateCache();
  try {
    TDbStatement& statement = FConnection->Prepare("DELETE FROM " + Quoted() + " WHERE " + FRowidName + " = ?1");
    statement.BindInt(1, record.Key);
    statement.Execute();
    statement.Reset();
  } catch (const EDatabaseError& error) {
    RaiseEngineError("Cannot delete from", error);
  }
  // Changes is 1 for a deleted record. It is 0 when the row was already gone, which raises no
  // error and leaves the count as it was.
  if (countBefore >= 0) FRecordCount = countBefore - FConnection->Changes();
}

// Fields and values are matched by position, so values needs an entry for each field. Returns the
// first match in the current order, or null, and does not touch the cached page.
TRecordPtr TTable::FindRecord(const std::vector<TField*>& fields, const std::vector<TDbValue>& values,
                              TLocateOptions options) {
  String where;
  std::vector<TDbValue> args;
  bool text = options.Contains(loCaseInsensitive) || options.Contains(loPartialKey);
  for (size_t i = 0; i < fields.size(); ++i) {
    // FieldNo counts the table's columns from 1 and is used as an index into FColumns below, so a
    // field without a column or from another data set has to be refused.
    if (fields[i]->FieldNo() <= 0 || fields[i]->DataSet() != this)
      DatabaseError("Field '" + fields[i]->DisplayName() + "' cannot be searched");
    String name = QuoteIdentifier(FColumns[static_cast<size_t>(fields[i]->FieldNo() - 1)].Name);
    if (!where.empty()) where += " AND ";
    // In SQL nothing equals NULL, so a null value needs its own test and takes no parameter.
    if (values[i].IsNull()) {
      where += name + " IS NULL";
      continue;
    }
    args.push_back(values[i]);
    String place = Placeholder(static_cast<Int64>(args.size()));
    if (!text) {
      where += name + " = " + place;
    } else {
      // A partial match asks that the value be found at position 1: "Smith" matches "Smithson" but
      // not "Blacksmith". Unlike LIKE, instr gives % and _ in the value no special meaning.
      String column = options.Contains(loCaseInsensitive) ? "lower(" + name + ")" : name;
      String wanted = options.Contains(loCaseInsensitive) ? "lower(" + place + ")" : place;
      where += options.Contains(loPartialKey) ? "instr(" + column + ", " + wanted + ") = 1"
                                              : column + " = " + wanted;
    }
  }
  std::vector<TRecordPtr> rows = Query(where, args, false, 1, 0);
  return rows.empty() ? nullptr : rows.front();
}

// All names and types are checked and all SQL is put together before the transaction begins. The
// table stays closed afterwards.
void TTable::CreateTable() {
  CheckInactive();
  CheckTableName();
  if (FieldDefs().Count() == 0) DatabaseError("Table '" + FTableName + "' needs at least one field");
  Connect(true);
  try {
    if (!ResolveTableName().empty()) DatabaseError("Table '" + FTableName + "' already exists");
    // The table is stored without the desktop extension: "ORDERS.DB" creates ORDERS, which
    // ResolveTableName finds under either name.
    String name = StripDesktopExtension(FTableName);
    String autoIncName;
    String columns;
    for (Integer i = 0; i < FieldDefs().Count(); ++i) {
      TFieldDef* def = FieldDefs().Items(i);
      if (!IsSafeIdentifier(def->Name()) || IsRowIdName(def->Name()))
        DatabaseError("Invalid field name '" + def->Name() + "'");
      String column = QuoteIdentifier(def->Name()) + " " + DeclaredType(*def);
      if (def->DataType() == ftAutoInc) {
        if (!autoIncName.empty()) DatabaseError("Table '" + FTableName + "' can have only one AutoInc field");
        autoIncName = def->Name();
        // The key clause belongs in the column's own definition, because SQLite accepts
        // AUTOINCREMENT only there.
        column += " PRIMARY KEY AUTOINCREMENT";
      } else if (def->Required()) {
        column += " NOT NULL";
      }
      columns += (columns.empty() ? "" : ", ") + column;
    }
    std::vector<String> indexes;
    for (Integer i = 0; i < FIndexDefs.Count(); ++i) {
      TIndexDef* index = FIndexDefs.Items(i);
      std::vector<String> names = SplitNames(index->Fields());
      String list;
      for (const String& field : names) {
        if (FieldDefs().IndexOf(field) < 0) DatabaseError("Index field '" + field + "' not found");
        list += (list.empty() ? "" : ", ") + QuoteIdentifier(field);
        if (index->Options().Contains(ixCaseInsensitive)) list += " COLLATE NOCASE";
        // A primary key stays ascending, which is how BuildOrder sorts by it.
        if (index->Options().Contains(ixDescending) && !index->Options().Contains(ixPrimary)) list += " DESC";
      }
      if (index->Options().Contains(ixPrimary)) {
        if (!autoIncName.empty()) {
          // A primary index on just the AutoInc field repeats what the column already declares, so
          // it is passed over. Any other would be a second primary key, which SQLite does not
          // allow.
          if (names.size() == 1 && SameText(names[0], autoIncName)) continue;
          DatabaseError("Table '" + FTableName + "' has an AutoInc field, which is its primary key");
        }
        columns += ", PRIMARY KEY (" + list + ")";
      } else {
        // SQLite keeps index names unique across the whole database, so the table's name goes in
        // front: ByDate on Orders becomes Orders_ByDate, and an unnamed index at position 1
        // becomes Orders_1.
        String indexName = index->Name().empty() ? name + "_" + IntToStr(i) : name + "_" + index->Name();
        if (!IsSafeIdentifier(indexName)) DatabaseError("Invalid index name '" + index->Name() + "'");
        indexes.push_back(String(index->Options().Contains(ixUnique) ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                          QuoteIdentifier(indexName) + " ON " + QuoteIdentifier(name) + " (" + list + ")");
      }
    }
    // The transaction makes the table and its indexes appear together, so a failing index does not
    // leave a table without it.
    FConnection->Execute("BEGIN");
    try {
      FConnection->Execute("CREATE TABLE " + QuoteIdentifier(name) + " (" + columns + ")");
      for (const String& sql : indexes) FConnection->Execute(sql);
      FConnection->Execute("COMMIT");
    } catch (...) {
      FConnection->Execute("ROLLBACK");
      throw;
    }
  } catch (const EDatabaseError& error) {
    FConnection.reset();
    // A message that already holds the table's name goes on unchanged; others, such as a plain
    // engine message, get the action and the name in front.
    if (error.Message().find(FTableName) != String::npos) throw;
    RaiseEngineError("Cannot create", error);
  }
  FConnection.reset();
}

void TTable::EmptyTable() {
  bool wasActive = Active();
  if (wasActive) CheckBrowseMode();
  CheckTableName();
  Connect(false);
  // An open table already knows its stored name. A closed one has to look it up, and an empty
  // result is reported below once the connection is dropped.
  String name = wasActive ? FStoredName : ResolveTableName();
  if (name.empty()) {
    if (!wasActive) FConnection.reset();
    DatabaseError("Table '" + FTableName + "' does not exist in database '" + FDatabaseName + "'");
  }
  try {
    FConnection->Execute("DELETE FROM " + QuoteIdentifier(name));
  } catch (const EDatabaseError& error) {
    if (!wasActive) FConnection.reset();
    RaiseEngineError("Cannot empty", error);
  }
  if (!wasActive) {
    FConnection.reset();
    return;
  }
  // The deleted rows may still be cached, so the cache has to go before First fetches again.
  InvalidateCache();
  First();
}

void TTable::DeleteTable() {
  CheckInactive();
  CheckTableName();
  Connect(false);
  // Set up before the drop, so the connection is released whether the statement succeeds, the
  // table is missing or the engine refuses.
  TScopeExit disconnect([&] { FConnection.reset(); });
  FConnection->Execute("DROP TABLE " + QuoteIdentifier(RequireTableName()));
}
