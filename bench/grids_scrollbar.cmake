# The benchmark fills its table and counts it with SQLite directly.
target_link_libraries(bench_${name} PRIVATE PkgConfig::SQLITE3)
