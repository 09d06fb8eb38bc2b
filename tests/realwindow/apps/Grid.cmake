# The grid case program shows the system's grid over a table.
target_link_libraries(rw_${name} PRIVATE velmora_grid)
