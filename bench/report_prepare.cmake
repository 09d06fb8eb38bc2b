# The benchmark fills its tables with SQLite directly and runs the report builder.
target_link_libraries(bench_${name} PRIVATE PkgConfig::SQLITE3 velmora_report)
