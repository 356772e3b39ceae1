# The generation run through the main window, offscreen.
add_executable(generate_run ${CMAKE_CURRENT_LIST_DIR}/generate_run.cpp)
target_link_libraries(generate_run PRIVATE gui catalogue glimmerix_options)
# Drives the window through the same access the window tests use.
target_include_directories(generate_run PRIVATE ${CMAKE_SOURCE_DIR}/tests/gui)
