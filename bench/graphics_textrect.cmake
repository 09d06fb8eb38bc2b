# The reference half of the benchmark shapes with HarfBuzz and draws with Cairo itself, finding the
# face as the drawing layer does.
target_link_libraries(bench_${name} PRIVATE PkgConfig::CAIRO PkgConfig::FONTCONFIG PkgConfig::FREETYPE
  PkgConfig::HARFBUZZ)
