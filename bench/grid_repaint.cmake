# The reference half decodes and scales the same pictures with libjpeg-turbo and Cairo themselves.
target_link_libraries(bench_${name} PRIVATE JPEG::JPEG PkgConfig::CAIRO)
