# The benchmark fills its million-record table with SQLite directly.
target_link_libraries(bench_${name} PRIVATE PkgConfig::SQLITE3)
