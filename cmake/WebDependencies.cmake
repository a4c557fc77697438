# The browser build's libraries (scripts/web.sh): static WebAssembly builds of Debian's source packages in one
# prefix (MILLSTONE_WEB_PREFIX, made by scripts/web/build-deps.sh), under the same target names the desktop
# build finds, so the engine's CMake files serve both. The header-only libraries are Debian's installed
# headers, linked into the prefix so that no other system header is on the include path.
if(NOT MILLSTONE_WEB_PREFIX OR NOT EXISTS "${MILLSTONE_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "MILLSTONE_WEB_PREFIX must name a finished prefix of scripts/web/build-deps.sh")
endif()
set(WEB_INCLUDE "${MILLSTONE_WEB_PREFIX}/include")
set(WEB_LIB "${MILLSTONE_WEB_PREFIX}/lib")

function(millstone_web_library target)
  cmake_parse_arguments(ARG "" "" "ARCHIVES;INCLUDES;LINKS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(archives)
  foreach(archive ${ARG_ARCHIVES})
    list(APPEND archives "${WEB_LIB}/${archive}")
  endforeach()
  target_link_libraries(${target} INTERFACE ${archives} ${ARG_LINKS})
  if(ARG_INCLUDES)
    target_include_directories(${target} SYSTEM INTERFACE ${ARG_INCLUDES})
  endif()
endfunction()

millstone_web_library(SDL2::SDL2 ARCHIVES libSDL2.a INCLUDES "${WEB_INCLUDE}/SDL2")
millstone_web_library(SDL2_ttf::SDL2_ttf ARCHIVES libSDL2_ttf.a libfreetype.a INCLUDES "${WEB_INCLUDE}/SDL2"
  LINKS SDL2::SDL2)
millstone_web_library(SQLite::SQLite3 ARCHIVES libsqlite3.a INCLUDES "${WEB_INCLUDE}")
millstone_web_library(nlohmann_json::nlohmann_json INCLUDES "${WEB_INCLUDE}/host")
millstone_web_library(glm::glm INCLUDES "${WEB_INCLUDE}/host")
millstone_web_library(RecastNavigation::Detour ARCHIVES libDetour.a INCLUDES "${WEB_INCLUDE}/recastnavigation")
millstone_web_library(RecastNavigation::DetourCrowd ARCHIVES libDetourCrowd.a
  INCLUDES "${WEB_INCLUDE}/recastnavigation")
# WebGL needs neither: the page's context is made through SDL, and there is no X server to copy frames to.
millstone_web_library(OpenGL::EGL)
millstone_web_library(OpenGL::GLX)
# Emscripten's threads need a cross-origin isolated page; the page runs the game on its one thread.
millstone_web_library(Threads::Threads)
# Standard headers that Emscripten's C++ library lacks (src/app/web/compat).
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/src/app/web/compat")
