# The thumbnail strip on a large output folder: refill, first paint, decoding and scrolling.
add_executable(thumbnails ${CMAKE_CURRENT_LIST_DIR}/thumbnails.cpp)
target_link_libraries(thumbnails PRIVATE gui glimmerix_options)
