# The benchmark builds its million-record table with SQLite directly.
target_link_libraries(bench_${name} PRIVATE PkgConfig::SQLITE3)
# Its grid figures open the table under a data grid on a headless form.
target_link_libraries(bench_${name} PRIVATE velmora_grids)
