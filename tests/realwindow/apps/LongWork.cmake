# The long work case program runs the grid's corner menu commands.
target_link_libraries(rw_${name} PRIVATE velmora_grid)
