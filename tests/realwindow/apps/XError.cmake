# The X error case program makes its own X requests, in a file of their own.
target_sources(rw_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/apps/xerror/GoneWindow.cpp)
target_link_libraries(rw_${name} PRIVATE PkgConfig::X11)
