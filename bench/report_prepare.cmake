# The benchmark fills its tables with SQLite directly.
target_link_libraries(bench_${name} PRIVATE PkgConfig::SQLITE3)
