# The Debian package (cpack -G DEB): the `debian` install component, in Debian's games
# layout under /usr (packaging/Install.cmake), and the source tarball
# (cpack --config CPackSourceConfig.cmake).
set(CPACK_PACKAGE_NAME gorvalix)
set(CPACK_PACKAGE_VENDOR "The Gorvalix developers")
set(CPACK_PACKAGE_CONTACT "${GORVALIX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GORVALIX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${GORVALIX_WEB_ADDRESS}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D action game: a jet-packed dinosaur rescues five eggs")
# After the summary, Debian shows the description as it stands: lines of at most 80
# columns, "." for an empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A single-player 3D action game on SDL2 and OpenGL. A small dinosaur with
a jetpack runs, flies and shoots across an island full of hostile
dinosaurs, and must carry one egg of each of five species into a time
portal before the clock runs out.
.
The package includes the game's art, generated from code when it was
built.")
# Installed under /usr, the DEB generator's own prefix: a CPACK_PACKAGING_INSTALL_PREFIX
# would move the source tarball's files below it too.
# One package of the `debian` component alone.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL debian)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# What the binary links (libOpenGL), what SDL loads for its GL context (libGL) and
# Mesa's drivers: without them there is no OpenGL on a machine without a vendor driver.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1, libsdl2-2.0-0 (>= 2.0.14), libopengl0, libgl1, libgl1-mesa-dri")

# The source tarball holds the checkout without git's own files and what .gitignore
# leaves out (the build folders, a generated Data folder, editor swap files); the
# top-level folders are matched from the source folder's path, escaped as a regex.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME gorvalix-${PROJECT_VERSION})
string(REGEX REPLACE "([][.*+?^$(){}|\\])" "\\\\\\1" source_re "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_IGNORE_FILES "/\\.git$" "/\\.git/" "^${source_re}/build/" "^${source_re}/build-[^/]*/"
    "^${source_re}/Data/" "\\.swp$")
include(CPack)
