# The Debian package of the pack: `cmake --build build --target package` writes
# build/gamepack_VERSION_ARCH.deb from the programs as built (stripped on the way in),
# with the shared libraries they link as its dependencies (dpkg-shlibdeps, from
# Debian's dpkg-dev, reads them off the programs). In the package the programs live in
# /usr/games, as Debian keeps its games (debian_layout.cmake moves them there), and
# find their data in /usr/share/gamepack beside that folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gamepack)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${GAMEPACK_MAINTAINER}")
set(CPACK_PACKAGE_VENDOR "The game pack")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "four classic console games: Kravidon, Ecorama, Rollgrid, Turngate")
# The long description, below the summary line: CPack puts a blank before each line
# and turns an empty one into the paragraph break " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Four games of the 80x25 EGA console, played as they were meant to be, with
their colours, their 8x14 characters and their one-voice speaker, in a desktop
window or in a terminal:

 * Kravidon: command the starship Vindicator and destroy a fleet of Graxian
   warships before the deadline stardate.
 * Rollgrid: tilt a maze and gather twenty-five balls in its centre without
   losing them in the holes.
 * Turngate: steer a figure through a walled board of turnstiles, collecting
   gems and keys, and reach the Winner's Circle.
 * Ecorama: a biosphere board game for one to six people and the computer,
   played with the mouse.

A test card (testcard) checks the window or terminal by eye.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Folders and files as Debian wants them, whatever the umask of whoever builds.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_layout.cmake)
include(CPack)
