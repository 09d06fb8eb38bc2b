// velmora-demo-sample [--force] DATABASE_FILE: makes the sample table "BioLife" in
// DATABASE_FILE and names that file as the alias "DBDEMOS" in the database engine's settings
// file, keeping the other aliases there. An existing table is kept unless --force is given.

#include <filesystem>
#include <iostream>
#include <memory>

#include "demo/SampleData.h"
#include "platform/data/DBTables.h"

int main(int argc, char** argv) {
  bool force = false;
  String file;
  for (int i = 1; i < argc; ++i) {
    const String arg = argv[i];
    if (arg == "--force")
      force = true;
    else
      file = arg;
  }
  if (file.empty()) {
    std::cerr << "usage: velmora-demo-sample [--force] DATABASE_FILE\n";
    return 2;
  }
  try {
    const auto folder = std::filesystem::path(file).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);
    Session().LoadConfigFile(TSession::ConfigFileName());
    Session().AddStandardAlias("DBDEMOS", file);
    Session().SaveConfigFile("");
    auto table = std::make_unique<TTable>(nullptr);
    table->SetDatabaseName("DBDEMOS");
    table->SetTableName("BioLife.DB");
    if (force || !table->Exists()) demo::CreateSampleTable("DBDEMOS");
    std::cout << "DBDEMOS: " << file << " (" << TSession::ConfigFileName() << ")\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
