# The Debian package: the same files as `cmake --install`, under /usr.
set(CPACK_PACKAGE_NAME gorvalix)
set(CPACK_PACKAGE_VENDOR "Gorvalix")
set(CPACK_PACKAGE_CONTACT "Gorvalix developers <gorvalix@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D action game: a jet-packed dinosaur rescues five eggs")
set(CPACK_PACKAGE_DESCRIPTION
    "A single-player 3D action game on SDL2 and OpenGL. A jet-packed dinosaur must carry one egg of each of five species into a time portal before the clock runs out. Includes the game's generated art.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# What the binary links, plus Mesa's drivers: without them there is no OpenGL at all
# on a machine without a vendor driver.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1, libsdl2-2.0-0 (>= 2.0.14), libgl1, libgl1-mesa-dri")
include(CPack)
