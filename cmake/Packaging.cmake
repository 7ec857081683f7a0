# A Debian package of whatever `cmake --install` installs: `make package`.
set(TICTACTOE_MAINTAINER "The Tic Tac Toe developers <tictactoe@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tictactoe)
set(CPACK_PACKAGE_VENDOR "The Tic Tac Toe developers")
set(CPACK_PACKAGE_CONTACT "${TICTACTOE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "noughts and crosses for two players at one computer")
# Kept to lines a terminal shows whole: each becomes one line of the
# package's long description.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "A game of tic-tac-toe for two people sharing one computer and one mouse,"
    "as a native Qt 6 desktop program. X always opens; three equal marks in a"
    "row, column or diagonal win. Labels around the board show each line's sum"
    "of mark values.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The build keeps debug information for developers; the package does not.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TICTACTOE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Depends comes from the libraries the program really links, via
# dpkg-shlibdeps, plus the fonts the window is drawn with, which no linker
# sees: Liberation Sans stands in for the window's faces.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation | fonts-liberation2")

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git" "/build/" "/\\\\.cache/")

include(CPack)
