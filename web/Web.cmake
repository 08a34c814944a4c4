# The browser build: the same game library compiled with Emscripten, drawing through
# the WebGL back end (src/render/webgl) and the browser platform layer
# (src/toolbox/web). scripts/build-web.sh configures it with the SDL2 it builds.
set(GORVALIX_WEB_SDL2 "" CACHE PATH "SDL2 built for Emscripten (scripts/web-sdl2.sh)")
add_library(gorvalix_web_sdl2 STATIC IMPORTED)
set_target_properties(gorvalix_web_sdl2 PROPERTIES IMPORTED_LOCATION ${GORVALIX_WEB_SDL2}/lib/libSDL2.a
                      INTERFACE_INCLUDE_DIRECTORIES ${GORVALIX_WEB_SDL2}/include/SDL2)

file(GLOB_RECURSE GORVALIX_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
list(REMOVE_ITEM GORVALIX_SOURCES ${CMAKE_SOURCE_DIR}/src/main.cpp)
file(GLOB GORVALIX_WEB_PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/render/webgl/*.cpp ${CMAKE_SOURCE_DIR}/src/app/web/*.cpp
     ${CMAKE_SOURCE_DIR}/src/toolbox/web/*.cpp)

add_library(gorvalix_core STATIC ${GORVALIX_SOURCES})
target_include_directories(gorvalix_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
# Every game file sees the shim first: it leads the precompiled header.
set(GORVALIX_WEB_SHIM ${CMAKE_SOURCE_DIR}/src/render/webgl/WebGLShim.h)
target_compile_options(gorvalix_core PUBLIC -fexceptions PRIVATE ${GORVALIX_WARNINGS})
target_link_libraries(gorvalix_core PUBLIC gorvalix_web_sdl2)
# The back end and platform layer call the real GL and SDL functions the shim renames.
set_source_files_properties(${GORVALIX_WEB_PLATFORM_SOURCES} PROPERTIES
  COMPILE_DEFINITIONS GORVALIX_WEB_PLATFORM_IMPL SKIP_PRECOMPILE_HEADERS ON)
set_source_files_properties(src/app/DataFolderSearch.cpp PROPERTIES
  COMPILE_DEFINITIONS "GORVALIX_DATA_FROM_BINDIR=\"Data\"")
if(GORVALIX_PCH)
  target_precompile_headers(gorvalix_core PRIVATE ${GORVALIX_WEB_SHIM} ${GORVALIX_PCH_HEADERS})
else()
  target_compile_options(gorvalix_core PRIVATE -include ${GORVALIX_WEB_SHIM})
endif()

set(GORVALIX_WEB_DATA "" CACHE PATH "The generated Data folder to package")
set(GORVALIX_WEB_LINK_OPTIONS -fexceptions -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=134217728 -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1 -lidbfs.js -sMIN_WEBGL_VERSION=2
    -sMAX_WEBGL_VERSION=2 "-sEXPORTED_FUNCTIONS=['_main','_Web_PlayerX','_Web_PlayerZ']"
    "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','callMain','UTF8ToString','ccall','addRunDependency','removeRunDependency']"
    # From a file: CMake's link line would double the names' dollar signs. SDL's
    # audio needs them.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-functions.json
    -lGL)

add_executable(gorvalix src/main.cpp)
set_target_properties(gorvalix PROPERTIES OUTPUT_NAME game SUFFIX .js)
target_compile_options(gorvalix PRIVATE ${GORVALIX_WARNINGS} -include ${GORVALIX_WEB_SHIM})
target_link_libraries(gorvalix PRIVATE gorvalix_core)
target_link_options(gorvalix PRIVATE ${GORVALIX_WEB_LINK_OPTIONS} --preload-file ${GORVALIX_WEB_DATA}@/Data)
