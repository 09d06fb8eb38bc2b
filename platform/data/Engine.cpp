#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "platform/data/DBTables.h"
#include "platform/data/SqliteDriver.h"

namespace {

bool IsDirectory(const String& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void MakeDirectories(const String& path) {
  for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
    String part = slash == String::npos ? path : path.substr(0, slash);
    if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
      throw EDatabaseError("Cannot create folder " + part);
    if (slash == String::npos) break;
  }
}

}  // namespace

TSession& Session() {
  static TSession session;
  return session;
}

TSession::TSession() : TComponent(nullptr) { SetName("Session"); }

TSession::~TSession() = default;

String TSession::ConfigFileName() {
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
  if (config_loaded_) return;
  config_loaded_ = true;
  // Aliases added at run time before the first lookup stay; the file adds the others.
  std::vector<TAlias> added = std::move(aliases_);
  LoadConfigFile(ConfigFileName());
  for (TAlias& alias : added) {
    if (TAlias* existing = FindAlias(alias.Name))
      *existing = alias;
    else
      aliases_.push_back(alias);
  }
}

void TSession::LoadConfigFile(const String& FileName) {
  config_loaded_ = true;
  aliases_.clear();
  std::ifstream in(FileName);
  if (!in) return;
  String line;
  TAlias* current = nullptr;
  while (std::getline(in, line)) {
    String text = Trim(line);
    if (text.empty() || text[0] == ';' || text[0] == '#') continue;
    if (text.front() == '[' && text.back() == ']') {
      aliases_.push_back({Trim(text.substr(1, text.size() - 2)), "SQLITE", ""});
      current = &aliases_.back();
      continue;
    }
    auto equals = text.find('=');
    if (current == nullptr || equals == String::npos) continue;
    String key = UpperCase(Trim(text.substr(0, equals)));
    String value = Trim(text.substr(equals + 1));
    if (key == "PATH")
      current->Path = value;
    else if (key == "DRIVER")
      current->Driver = UpperCase(value);
  }
}

void TSession::SaveConfigFile(const String& FileName) {
  EnsureConfigLoaded();
  String name = FileName.empty() ? ConfigFileName() : FileName;
  String folder = ExtractFilePath(name);
  if (!folder.empty()) MakeDirectories(folder.substr(0, folder.size() - 1));
  std::ofstream out(name, std::ios::trunc);
  if (!out) throw EFCreateError("Cannot create file " + name);
  for (const TAlias& alias : aliases_)
    out << '[' << alias.Name << "]\nDRIVER=" << alias.Driver << "\nPATH=" << alias.Path << "\n\n";
}

TSession::TAlias* TSession::FindAlias(const String& name) {
  for (TAlias& alias : aliases_)
    if (SameText(alias.Name, name)) return &alias;
  return nullptr;
}

void TSession::AddStandardAlias(const String& Name, const String& Path, const String& DefaultDriver) {
  if (Name.empty() || Name.find_first_of("[]=\r\n") != String::npos)
    throw EDatabaseError("Invalid alias name '" + Name + "'");
  String driver = UpperCase(DefaultDriver.empty() ? String("SQLITE") : DefaultDriver);
  if (driver != "SQLITE" && driver != "STANDARD" && driver != "PARADOX")
    throw EDatabaseError("Unknown database driver '" + DefaultDriver + "' for alias '" + Name + "'");
  // Before the settings file is read this replaces only aliases added at run time; the file's
  // own entries give way to these when it is read.
  if (TAlias* existing = FindAlias(Name)) {
    *existing = {Name, "SQLITE", Path};
    return;
  }
  aliases_.push_back({Name, "SQLITE", Path});
}

void TSession::DeleteAlias(const String& Name) {
  EnsureConfigLoaded();
  for (auto it = aliases_.begin(); it != aliases_.end(); ++it)
    if (SameText(it->Name, Name)) {
      aliases_.erase(it);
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
  for (const TAlias& alias : aliases_) List->Add(alias.Name);
  List->EndUpdate();
}

String TSession::GetAliasPath(const String& Name) {
  EnsureConfigLoaded();
  TAlias* alias = FindAlias(Name);
  if (alias == nullptr) throw EDatabaseError("Unknown database alias '" + Name + "'");
  return alias->Path;
}

void TSession::SetBusyTimeout(Integer Milliseconds) {
  busy_timeout_ms_ = std::max(0, Milliseconds);
  for (auto& [file, weak] : connections_)
    if (auto connection = weak.lock()) connection->SetBusyTimeout(busy_timeout_ms_);
}

String TSession::DatabaseFileName(const String& DatabaseName) {
  if (DatabaseName.empty()) throw EDatabaseError("No database name given");
  String path;
  if (DatabaseName.find('/') != String::npos && !IsAlias(DatabaseName))
    path = DatabaseName;
  else
    path = GetAliasPath(DatabaseName);
  if (path.empty()) throw EDatabaseError("Database alias '" + DatabaseName + "' has no path");
  if (IsDirectory(path) || path.back() == '/') {
    if (path.back() != '/') path += '/';
    path += "tables.sqlite";
  }
  return path;
}

std::shared_ptr<TDbConnection> TSession::OpenDatabase(const String& DatabaseName, bool Create) {
  String file = DatabaseFileName(DatabaseName);
  auto found = connections_.find(file);
  if (found != connections_.end()) {
    if (auto connection = found->second.lock()) return connection;
  }
  if (!Create && !FileExists(file))
    throw EDatabaseError("Database '" + DatabaseName + "' not found: " + file + " does not exist");
  auto connection = std::make_shared<TDbConnection>(file, busy_timeout_ms_);
  connections_[file] = connection;
  return connection;
}

void TSession::GetTableNames(const String& DatabaseName, TStrings* List) {
  auto connection = OpenDatabase(DatabaseName, false);
  TDbStatement& statement = connection->Prepare(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
      "ORDER BY name");
  List->BeginUpdate();
  List->Clear();
  while (statement.Step()) List->Add(statement.Column(0).AsText());
  statement.Reset();
  List->EndUpdate();
}
