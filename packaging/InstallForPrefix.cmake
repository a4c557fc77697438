# The installed files that name the prefix the install goes to, which only `cmake --install --prefix` or
# CPack (/usr) knows: run as an install script, with DESTDIR honoured. Set before it by packaging/:
#   MILLSTONE_FONT_SOURCES  the font packages' files the data folder links to
#   MILLSTONE_FONT_LINKS    where those links go, relative to the prefix
#   MILLSTONE_EXECUTABLE    the installed executable, relative to the prefix
#   MILLSTONE_DESKTOP_IN, MILLSTONE_DESKTOP  the desktop entry's template and where it goes
# The links are relative, as Debian wants within /usr: from /usr/share/millstone/Fonts they climb to
# /usr/share/fonts, and from any other prefix they still reach the font packages' files.
set(fontLinks "${CMAKE_INSTALL_PREFIX}/${MILLSTONE_FONT_LINKS}")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${fontLinks}")
foreach(font ${MILLSTONE_FONT_SOURCES})
  get_filename_component(fontName "${font}" NAME)
  file(RELATIVE_PATH target "${fontLinks}" "${font}")
  message(STATUS "Installing: $ENV{DESTDIR}${fontLinks}/${fontName} -> ${target}")
  file(CREATE_LINK "${target}" "$ENV{DESTDIR}${fontLinks}/${fontName}" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "$ENV{DESTDIR}${fontLinks}/${fontName}")
endforeach()

# The menu starts the game by its full path: /usr/games is on a player's PATH in Debian, but not on every
# session's.
set(MILLSTONE_EXEC "${CMAKE_INSTALL_PREFIX}/${MILLSTONE_EXECUTABLE}")
set(desktop "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${MILLSTONE_DESKTOP}")
message(STATUS "Installing: ${desktop}")
configure_file("${MILLSTONE_DESKTOP_IN}" "${desktop}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${desktop}")
