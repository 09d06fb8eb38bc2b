/*
 * Turns database names into SQLite files and hands out shared connections to them. A name is a
 * path or an alias; the aliases stand in one list in memory, filled from a settings file when
 * first needed and merged with what was added at run time before that. Opening a database resolves
 * its name to a file, returns a live connection to that file if there is one, and makes a new one
 * otherwise. Connections are remembered through weak pointers, so a file stays open just as long
 * as some caller holds its connection.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <unordered_set>

#include "platform/data/DBTables.h"
#include "platform/data/SqliteDriver.h"

namespace {

bool IsDirectory(const String& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void MakeDirectories(const String& path) {
  // The search starts at 1 to step over a leading slash: "/a/b" makes "/a" on the first pass and
  // "/a/b" on the second, where no further slash is found.
  for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
    String part = slash == String::npos ? path : path.substr(0, slash);
    // A name that exists already is accepted, since most parents do.
    if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
      throw EDatabaseError("Cannot create folder " + part);
    // Must leave before the loop's increment: npos + 1 wraps to 0, and the search would start
    // again from the front.
    if (slash == String::npos) break;
  }
}

// Creating a database file must not stand in for a folder that is missing.
void CheckFolderFor(const String& databaseName, const String& file) {
  String folder = ExtractFilePath(file);
  // Drops the trailing slash but keeps "/" itself for files in the root.
  if (folder.size() > 1) folder.pop_back();
  // DatabaseFileName adds a file name just to folders that exist or names ending in a slash, so a
  // missing "/data/shop" arrives here unchanged and is refused.
  if (ExtractFileExt(file).empty()) folder = file;  // a name without an extension is a folder's
  // An empty folder means a bare file name, which goes into the current directory.
  if (!folder.empty() && !IsDirectory(folder))
    throw EDatabaseError("Cannot create database '" + databaseName + "': the folder " + folder + " does not exist");
}

}  // namespace

TSession& Session() {
  // Built on the first call, so that static objects elsewhere can use the session during their own
  // start-up.
  static TSession session;
  return session;
}

TSession::TSession() : TComponent(nullptr) { SetName("Session"); }

TSession::~TSession() = default;

String TSession::ConfigFileName() {
  // A variable that is set but empty counts as not set, here and below. With just HOME=/home/u the
  // result is "/home/u/.config/velmora/aliases.ini".
  if (const char* explicitName = std::getenv("VELMORA_DB_CONFIG"); explicitName && *explicitName)
    return explicitName;
  String base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = String(home) + "/.config";
  else
    base = "/tmp";
  return base + "/velmora/aliases.ini";
}

void TSession::EnsureConfigLoaded() {
  if (FConfigLoaded) return;
  // A malformed file raises here, each time an alias is needed, and changes nothing.
  std::vector<TAlias> loaded = ReadConfigFile(ConfigFileName());
  FConfigLoaded = true;
  // Aliases added at run time before the first lookup stay; the file adds the others.
  std::vector<TAlias> added = std::move(FAliases);
  // The file's list is the base and the run-time aliases are laid over it: a file with A and B
  // plus added b and C gives A, b, C.
  FAliases = std::move(loaded);
  for (TAlias& alias : added) {
    if (TAlias* existing = FindAlias(alias.Name))
      *existing = alias;
    else
      FAliases.push_back(alias);
  }
}

void TSession::LoadConfigFile(const String& FileName) {
  // Read in full before anything changes, so an error in the file leaves the present aliases
  // alone. Unlike EnsureConfigLoaded this drops aliases added at run time, and a file that cannot
  // be opened leaves the list empty.
  std::vector<TAlias> loaded = ReadConfigFile(FileName);
  FConfigLoaded = true;
  FAliases = std::move(loaded);
}

namespace {
// More aliases than any set of databases has: a file holding them is not an aliases file.
constexpr Integer kMaxAliases = 10000;
}  // namespace

std::vector<TSession::TAlias> TSession::ReadConfigFile(const String& fileName) {
  std::vector<TAlias> aliases;
  std::ifstream in(fileName);
  // No settings file is a normal state and means no aliases.
  if (!in) return aliases;
  std::unordered_set<String> seen;  // the names so far, in capitals: alias names ignore case
  String line;
  Integer lineNo = 0;
  auto fail = [&](const String& what) {
    throw EDatabaseError("Error in the aliases file " + fileName + ", line " + IntToStr(lineNo) + ": " + what);
  };
  while (std::getline(in, line)) {
    // Counted before blank lines and comments are skipped, so that messages give the line an
    // editor shows.
    ++lineNo;
    String text = Trim(line);
    if (text.empty() || text[0] == ';' || text[0] == '#') continue;
    if (text.front() == '[') {
      // A lone "[" fails here too, as its last character is not "]". So the text has at least two
      // characters when the brackets are cut off below.
      if (text.back() != ']') fail("the section header " + text + " has no closing ']'");
      String name = Trim(text.substr(1, text.size() - 2));
      if (name.empty()) fail("the section header names no alias");
      if (!seen.insert(UpperCase(name)).second) fail("the alias " + name + " is defined a second time");
      // Counts the alias about to be added, which is not in the list yet.
      if (!InReadRange(static_cast<Int64>(aliases.size()) + 1, 1, kMaxAliases))
        fail("the file defines more than " + IntToStr(kMaxAliases) + " aliases");
      // A section without DRIVER keeps this default; one without PATH keeps an empty path, which
      // DatabaseFileName refuses when the alias is used.
      aliases.push_back({name, "SQLITE", ""});
      continue;
    }
    // The first "=" divides the line, so a value may hold more of them: "PATH=/a=b" gives the path
    // "/a=b".
    auto equals = text.find('=');
    if (equals == String::npos) fail("expected [ALIAS] or KEY=value, found " + text);
    if (aliases.empty()) fail(text + " stands before any [ALIAS] header");
    String key = UpperCase(Trim(text.substr(0, equals)));
    String value = Trim(text.substr(equals + 1));
    // Other keys are passed over, and a key given twice in a section keeps its last value.
    if (key == "PATH")
      aliases.back().Path = value;
    else if (key == "DRIVER")
      aliases.back().Driver = UpperCase(value);
  }
  return aliases;
}

void TSession::SaveConfigFile(const String& FileName) {
  // Loaded first, so that saving after a mere AddStandardAlias does not wipe the entries the file
  // already has.
  EnsureConfigLoaded();
  String name = FileName.empty() ? ConfigFileName() : FileName;
  String folder = ExtractFilePath(name);
  // For a file directly in the root the cut leaves an empty name, which MakeDirectories passes
  // over.
  if (!folder.empty()) MakeDirectories(folder.substr(0, folder.size() - 1));
  std::ofstream out(name, std::ios::trunc);
  if (!out) throw EFCreateError("Cannot create file " + name);
  for (const TAlias& alias : FAliases)
    out << '[' << alias.Name << "]\nDRIVER=" << alias.Driver << "\nPATH=" << alias.Path << "\n\n";
}

// Does not load the settings file; callers that need its entries load it first. The pointer goes
// into FAliases and is good until that list next changes.
TSession::TAlias* TSession::FindAlias(const String& name) {
  for (TAlias& alias : FAliases)
    if (SameText(alias.Name, name)) return &alias;
  return nullptr;
}

void TSession::AddStandardAlias(const String& Name, const String& Path, const String& DefaultDriver) {
  // Brackets and line ends would break the [NAME] line that SaveConfigFile writes and
  // ReadConfigFile reads back.
  if (Name.empty() || Name.find_first_of("[]=\r\n") != String::npos)
    throw EDatabaseError("Invalid alias name '" + Name + "'");
  String driver = UpperCase(DefaultDriver.empty() ? String("SQLITE") : DefaultDriver);
  // The driver name is checked and then dropped: each alias added here is stored as SQLITE.
  if (driver != "SQLITE" && driver != "STANDARD" && driver != "PARADOX")
    throw EDatabaseError("Unknown database driver '" + DefaultDriver + "' for alias '" + Name + "'");
  // Before the settings file is read this replaces only aliases added at run time; the file's
  // own entries give way to these when it is read.
  if (TAlias* existing = FindAlias(Name)) {
    *existing = {Name, "SQLITE", Path};
    return;
  }
  FAliases.push_back({Name, "SQLITE", Path});
}

void TSession::DeleteAlias(const String& Name) {
  // Without this a later load would bring the deleted alias back from the file. The file itself
  // changes when SaveConfigFile is called.
  EnsureConfigLoaded();
  for (auto it = FAliases.begin(); it != FAliases.end(); ++it)
    if (SameText(it->Name, Name)) {
      // The erase invalidates the iterator, so the loop has to end here.
      FAliases.erase(it);
      return;
    }
  throw EDatabaseError("Unknown database alias '" + Name + "'");
}

bool TSession::IsAlias(const String& Name) {
  EnsureConfigLoaded();
  return FindAlias(Name) != nullptr;
}

void TSession::GetAliasNames(TStrings* List) {
  EnsureConfigLoaded();
  List->BeginUpdate();
  List->Clear();
  for (const TAlias& alias : FAliases) List->Add(alias.Name);
  List->EndUpdate();
}

String TSession::GetAliasPath(const String& Name) {
  EnsureConfigLoaded();
  TAlias* alias = FindAlias(Name);
  if (alias == nullptr) throw EDatabaseError("Unknown database alias '" + Name + "'");
  return alias->Path;
}

void TSession::SetBusyTimeout(Integer Milliseconds) {
  // Negative times become 0. The value is kept for connections opened later and passed below to
  // those still in use.
  FBusyTimeoutMs = std::max(0, Milliseconds);
  for (auto& [file, weak] : FConnections)
    if (auto connection = weak.lock()) connection->SetBusyTimeout(FBusyTimeoutMs);
}

String TSession::DatabaseFileName(const String& DatabaseName) {
  if (DatabaseName.empty()) throw EDatabaseError("No database name given");
  String path;
  // A slash marks a path unless an alias has exactly that name. A name without one must be an
  // alias, so a file in the current directory is written "./shop.db".
  if (DatabaseName.find('/') != String::npos && !IsAlias(DatabaseName))
    path = DatabaseName;
  else
    path = GetAliasPath(DatabaseName);
  if (path.empty()) throw EDatabaseError("Database alias '" + DatabaseName + "' has no path");
  // A folder stands for one database file inside it: both an existing "/data" and "/data/" give
  // "/data/tables.sqlite".
  if (IsDirectory(path) || path.back() == '/') {
    if (path.back() != '/') path += '/';
    path += "tables.sqlite";
  }
  return path;
}

std::shared_ptr<TDbConnection> TSession::OpenDatabase(const String& DatabaseName, bool Create) {
  String file = DatabaseFileName(DatabaseName);
  // The key is the resolved file name, so two aliases with the same path share one connection.
  auto found = FConnections.find(file);
  if (found != FConnections.end()) {
    // Tables still open on a file that was replaced keep the old connection; new ones see the new file.
    if (auto connection = found->second.lock(); connection && connection->IsFileAt(file)) return connection;
  }
  if (!FileExists(file)) {
    if (!Create) throw EDatabaseError("Database '" + DatabaseName + "' not found: " + file + " does not exist");
    CheckFolderFor(DatabaseName, file);
  }
  auto connection = std::make_shared<TDbConnection>(file, FBusyTimeoutMs);
  // Takes the place of an entry whose connection has gone or whose file was replaced. The map
  // holds it weakly; the caller's pointer keeps it alive.
  FConnections[file] = connection;
  return connection;
}

void TSession::GetTableNames(const String& DatabaseName, TStrings* List) {
  auto connection = OpenDatabase(DatabaseName, false);
  // In LIKE a bare "_" matches any character; escaped, it hides SQLite's own "sqlite_..." tables
  // but keeps one called "sqlites1".
  TDbStatement& statement = connection->Prepare(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
      "ORDER BY name");
  List->BeginUpdate();
  List->Clear();
  while (statement.Step()) List->Add(statement.Column(0).AsText());
  // The statement is borrowed from the connection by reference, so it is reset once the names are
  // read.
  statement.Reset();
  List->EndUpdate();
}
