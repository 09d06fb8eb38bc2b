# The reference half of the benchmark draws with Cairo itself.
target_link_libraries(bench_${name} PRIVATE PkgConfig::CAIRO PkgConfig::FONTCONFIG)
