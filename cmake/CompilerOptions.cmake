# One interface target with the language level and the warning flags; every target links it.
add_library(glimmerix_options INTERFACE)
target_compile_features(glimmerix_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(glimmerix_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  $<$<BOOL:${GLIMMERIX_WERROR}>:-Werror>)
target_compile_definitions(glimmerix_options INTERFACE
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
