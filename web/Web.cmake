# The browser build: the same game library compiled with Emscripten, drawing through
# the WebGL back end (src/render/webgl) and the browser platform layer
# (src/toolbox/web). scripts/build-web.sh configures it with the SDL2 it builds.
find_package(SDL2 REQUIRED CONFIG)

file(GLOB_RECURSE GORVALIX_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
list(REMOVE_ITEM GORVALIX_SOURCES ${CMAKE_SOURCE_DIR}/src/main.cpp)
file(GLOB GORVALIX_WEB_PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/render/webgl/*.cpp ${CMAKE_SOURCE_DIR}/src/app/web/*.cpp
     ${CMAKE_SOURCE_DIR}/src/toolbox/web/*.cpp)

add_library(gorvalix_core STATIC ${GORVALIX_SOURCES})
target_include_directories(gorvalix_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(gorvalix_core PUBLIC -fexceptions -include ${CMAKE_SOURCE_DIR}/src/render/webgl/WebGLShim.h
                       PRIVATE ${GORVALIX_WARNINGS})
target_link_libraries(gorvalix_core PUBLIC SDL2::SDL2-static)
# The back end and platform layer call the real GL and SDL functions the shim renames.
set_source_files_properties(${GORVALIX_WEB_PLATFORM_SOURCES} PROPERTIES
  COMPILE_DEFINITIONS GORVALIX_WEB_PLATFORM_IMPL SKIP_PRECOMPILE_HEADERS ON)
set_source_files_properties(src/app/DataFolderSearch.cpp PROPERTIES
  COMPILE_DEFINITIONS "GORVALIX_DATA_FROM_BINDIR=\"Data\"")
gorvalix_precompile(gorvalix_core)

set(GORVALIX_WEB_DATA "" CACHE PATH "The generated Data folder to package")
set(GORVALIX_WEB_LINK_OPTIONS -fexceptions -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=134217728 -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1 -lidbfs.js -sMIN_WEBGL_VERSION=2
    -sMAX_WEBGL_VERSION=2 "-sEXPORTED_FUNCTIONS=['_main','_Web_PlayerX','_Web_PlayerZ']"
    "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','callMain','UTF8ToString','ccall','addRunDependency','removeRunDependency']"
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['$autoResumeAudioContext','$dynCall']")

add_executable(gorvalix src/main.cpp)
set_target_properties(gorvalix PROPERTIES OUTPUT_NAME game SUFFIX .js)
target_compile_options(gorvalix PRIVATE ${GORVALIX_WARNINGS})
target_link_libraries(gorvalix PRIVATE gorvalix_core)
target_link_options(gorvalix PRIVATE ${GORVALIX_WEB_LINK_OPTIONS} --preload-file ${GORVALIX_WEB_DATA}@/Data)
