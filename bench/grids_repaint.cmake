# The benchmark fills its million-record table with SQLite directly, and its floor paints the same
# grid with Cairo itself.
target_link_libraries(bench_${name} PRIVATE PkgConfig::SQLITE3 PkgConfig::CAIRO PkgConfig::FONTCONFIG)
