# Third-party libraries that only the engine module wrapping them may see: they go in PRIVATE_LINKS,
# so their headers and include paths never reach the game or another module. glm, the math type
# shared by every layer, is the one library a module may pass on.
set(MILLSTONE_WRAPPED_LIBRARIES
  SDL2::SDL2 SDL2::SDL2main SDL2_ttf::SDL2_ttf
  OpenGL::GL OpenGL::OpenGL OpenGL::EGL OpenGL::GLES2 OpenGL::GLES3
  SQLite::SQLite3 nlohmann_json::nlohmann_json)

# millstone_add_library(NAME SOURCES ... LINKS ... PRIVATE_LINKS ...): one engine or game library.
# LINKS are passed on to whatever links NAME (its public headers use them); PRIVATE_LINKS are not.
function(millstone_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  foreach(lib ${ARG_LINKS})
    if(lib IN_LIST MILLSTONE_WRAPPED_LIBRARIES)
      message(FATAL_ERROR "${name}: ${lib} is private to the engine module that wraps it; "
                          "list it under PRIVATE_LINKS and keep its headers out of ${name}'s public headers")
    endif()
  endforeach()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE millstone_warnings ${ARG_PRIVATE_LINKS})
endfunction()

# millstone_add_test(NAME SOURCES ... LINKS ... LABELS ...): a GoogleTest program registered with CTest.
function(millstone_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;LABELS" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} millstone_test_support GTest::gtest GTest::gmock millstone_warnings)
  gtest_discover_tests(${name}
    PROPERTIES LABELS "${ARG_LABELS}"
    ENVIRONMENT "MILLSTONE_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# millstone_add_bench(NAME SOURCES ... LINKS ...): a Google Benchmark program.
function(millstone_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}) # support/BenchmarkMain.h
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} benchmark::benchmark millstone_warnings)
endfunction()

# Adds every subdirectory of the current folder that has a CMakeLists.txt, so modules can be added
# without touching their parent's list.
function(millstone_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# millstone_layer_order(NAME VAR): the layer list NAME (ENGINE_ORDER or GAME_ORDER) of cmake/layers.txt,
# lowest first, as a CMake list in VAR.
function(millstone_layer_order name var)
  set(file ${PROJECT_SOURCE_DIR}/cmake/layers.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} lines REGEX "^${name}=")
  list(LENGTH lines count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${file} must have exactly one line '${name}=<layers, lowest first>'; it has ${count}")
  endif()
  string(REGEX REPLACE "^${name}=" "" layers "${lines}")
  separate_arguments(layers UNIX_COMMAND "${layers}")
  set(${var} ${layers} PARENT_SCOPE)
endfunction()
