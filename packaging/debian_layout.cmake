# Run by CPack on the installed tree before it is packed: the programs move from
# usr/bin to usr/games, where Debian keeps its games, and the menu entries start them
# from there by their full path, whatever the PATH of the desktop session.
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
if(NOT IS_DIRECTORY ${root}/usr/bin)
  message(FATAL_ERROR "debian_layout: no usr/bin in ${root}")
endif()
file(RENAME ${root}/usr/bin ${root}/usr/games)
file(GLOB entries ${root}/usr/share/applications/*.desktop)
foreach(entry ${entries})
  file(READ ${entry} text)
  string(REGEX REPLACE "\nExec=([a-z]+)" "\nExec=/usr/games/\\1" text "${text}")
  file(WRITE ${entry} "${text}")
endforeach()
