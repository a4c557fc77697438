# Compiler warnings shared by every target of the project.
add_library(millstone_warnings INTERFACE)
target_compile_options(millstone_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(MILLSTONE_WERROR)
  target_compile_options(millstone_warnings INTERFACE -Werror)
endif()
