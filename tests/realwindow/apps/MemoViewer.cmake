# The memo viewer case program opens the grid's field viewer over a grid.
target_link_libraries(rw_${name} PRIVATE velmora_grid)
