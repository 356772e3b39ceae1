# The generation run through the main window, offscreen.
add_executable(generate_run ${CMAKE_CURRENT_LIST_DIR}/generate_run.cpp)
target_link_libraries(generate_run PRIVATE gui catalogue glimmerix_options)
