# What `cmake --install` and the Debian package put where. `cmake --install` uses the
# usual layout under any prefix (bin/gorvalix, share/gorvalix/Data), so that
# `--prefix ~/.local` puts the game on the user's PATH; the package follows Debian's
# games layout (/usr/games/gorvalix, /usr/share/games/gorvalix/Data). The two are
# install components: `game` is what a plain install takes, `debian` only the package.
include(GNUInstallDirs)

set(GORVALIX_WEB_ADDRESS "https://gorvalix.org" CACHE STRING
    "The project's web address: the homepage, and where docs/screens is served for the AppStream screenshots")
set(GORVALIX_MAINTAINER "The Gorvalix developers <maintainers@gorvalix.org>" CACHE STRING
    "Maintainer of the Debian package, as \"Name <address>\"")
set(GORVALIX_RELEASE_DATE 2026-12-15)  # of this version, as YYYY-MM-DD
set(GORVALIX_APP_ID org.gorvalix.Gorvalix)  # names the desktop entry, the icon and the metainfo
set(GORVALIX_ICON_SIZES 16 32 48 64 128 256)

set(GORVALIX_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
set(GORVALIX_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/gorvalix)
set(GORVALIX_DEBIAN_BINDIR games)
set(GORVALIX_DEBIAN_DATA_DIR share/games/gorvalix)

# The installed game finds its data relative to its own folder, so an installed tree
# works under whatever prefix it is put, in either layout.
function(gorvalix_relative_data out bindir datadir)
  file(RELATIVE_PATH rel ${bindir} ${datadir}/Data)
  set(${out} ${rel} PARENT_SCOPE)
endfunction()
gorvalix_relative_data(data_from_bindir ${CMAKE_INSTALL_FULL_BINDIR}
                       ${CMAKE_INSTALL_PREFIX}/${GORVALIX_INSTALL_DATA_DIR})
gorvalix_relative_data(data_from_gamesdir ${CMAKE_INSTALL_PREFIX}/${GORVALIX_DEBIAN_BINDIR}
                       ${CMAKE_INSTALL_PREFIX}/${GORVALIX_DEBIAN_DATA_DIR})
set_source_files_properties(src/app/DataFolderSearch.cpp PROPERTIES COMPILE_DEFINITIONS
  "GORVALIX_DATA_FROM_BINDIR=\"${data_from_bindir}\";GORVALIX_DATA_FROM_GAMESDIR=\"${data_from_gamesdir}\"")

# The desktop icons, drawn by the content generator at each size.
set(icon_dir ${CMAKE_BINARY_DIR}/icons/hicolor)
set(icon_files)
set(icon_commands)
foreach(size ${GORVALIX_ICON_SIZES})
  set(file ${icon_dir}/${size}x${size}/apps/${GORVALIX_APP_ID}.png)
  list(APPEND icon_files ${file})
  list(APPEND icon_commands COMMAND $<TARGET_FILE:gorvalix_content> --icon ${file} ${size})
endforeach()
add_custom_command(OUTPUT ${icon_files} ${icon_commands} DEPENDS gorvalix_content VERBATIM)
add_custom_target(gorvalix_icon ALL DEPENDS ${icon_files})
add_dependencies(gorvalix gorvalix_icon)

# The release date as Debian's changelog writes it ("Tue, 15 Dec 2026 00:00:00 +0000");
# the weekday by Sakamoto's method.
string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" date_ok ${GORVALIX_RELEASE_DATE})
if(NOT date_ok)
  message(FATAL_ERROR "GORVALIX_RELEASE_DATE is not YYYY-MM-DD: ${GORVALIX_RELEASE_DATE}")
endif()
set(year ${CMAKE_MATCH_1})
set(day ${CMAKE_MATCH_3})
math(EXPR month "${CMAKE_MATCH_2} - 1")
set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
set(weekdays Sun Mon Tue Wed Thu Fri Sat)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET month_offsets ${month} offset)
set(y ${year})
if(month LESS 2)
  math(EXPR y "${y} - 1")
endif()
math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
list(GET weekdays ${weekday} weekday_name)
list(GET months ${month} month_name)
set(GORVALIX_RELEASE_DATE_RFC2822 "${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000")

# Generated package files: the metainfo, and the changelog and manual page compressed
# as Debian wants them (gzip -9, no name or time stamp, so the bytes are reproducible).
set(pkg_dir ${CMAKE_BINARY_DIR}/packaging)
configure_file(packaging/${GORVALIX_APP_ID}.metainfo.xml.in ${pkg_dir}/${GORVALIX_APP_ID}.metainfo.xml @ONLY)
configure_file(packaging/changelog.in ${pkg_dir}/changelog @ONLY)
configure_file(packaging/gorvalix.6 ${pkg_dir}/gorvalix.6 COPYONLY)
foreach(file changelog gorvalix.6)
  execute_process(COMMAND gzip -9nkf ${pkg_dir}/${file} RESULT_VARIABLE gzip_result)
  if(NOT gzip_result EQUAL 0)
    message(FATAL_ERROR "gzip ${pkg_dir}/${file}: ${gzip_result}")
  endif()
endforeach()

# Installing and packaging take the game as built (cmake --build build --target
# gorvalix) instead of building every test suite and benchmark first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The game in one layout; the extra arguments go to every rule (EXCLUDE_FROM_ALL).
function(gorvalix_install component bindir datadir)
  set(to COMPONENT ${component} ${ARGN})
  install(TARGETS gorvalix RUNTIME DESTINATION ${bindir} ${to})
  install(DIRECTORY ${CMAKE_BINARY_DIR}/Data DESTINATION ${datadir} ${to})
  install(FILES packaging/${GORVALIX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications ${to})
  install(FILES ${pkg_dir}/${GORVALIX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo ${to})
  install(DIRECTORY ${icon_dir} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons ${to})
  install(FILES ${pkg_dir}/gorvalix.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 ${to})
endfunction()
gorvalix_install(game ${GORVALIX_INSTALL_BINDIR} ${GORVALIX_INSTALL_DATA_DIR})
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/gorvalix COMPONENT game)
gorvalix_install(debian ${GORVALIX_DEBIAN_BINDIR} ${GORVALIX_DEBIAN_DATA_DIR} EXCLUDE_FROM_ALL)
install(FILES packaging/copyright ${pkg_dir}/changelog.gz DESTINATION share/doc/gorvalix
        COMPONENT debian EXCLUDE_FROM_ALL)
