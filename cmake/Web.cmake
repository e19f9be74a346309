# The game for a phone's browser: the same sources built with emscripten against the WebAssembly
# builds of SDL2 and its companions that scripts/web.sh makes (MOSIVO_WEB_PREFIX). Only the game:
# no tests, benchmarks or tools. scripts/web.sh packs the content and writes the page around it.
if(NOT MOSIVO_WEB_PREFIX)
  message(FATAL_ERROR "MOSIVO_WEB_PREFIX must name the folder of the WebAssembly libraries (scripts/web.sh sets it)")
endif()

# The header-only libraries come from the build machine's Debian packages; emscripten searches only
# its own system folder, so they are linked into a folder of their own (not all of /usr/include).
set(WEB_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
foreach(lib nlohmann CLI)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing (scripts/bootstrap.sh installs it)")
  endif()
  file(MAKE_DIRECTORY ${WEB_HEADERS})
  file(CREATE_LINK /usr/include/${lib} ${WEB_HEADERS}/${lib} SYMBOLIC)
endforeach()

# Builds that differ in the browser are chosen inside the engine's sources with __EMSCRIPTEN__; these
# desktop-only files have a browser counterpart beside them and are left out here.
set(WEB_DESKTOP_ONLY "engine/resources/(JpegDecoder|PngDecoder)\\.cpp$|engine/video/FfmpegVideoStream\\.cpp$|engine/security/Crypto\\.cpp$")

file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS engine/*.cpp)
list(FILTER ENGINE_SOURCES EXCLUDE REGEX "${WEB_DESKTOP_ONLY}")
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS progress/*.cpp board/*.cpp scenes/*.cpp screens/*.cpp rewards/*.cpp cutter/*.cpp
     services/*.cpp)
file(GLOB APP_SOURCES CONFIGURE_DEPENDS app/mosivo/*.cpp)

set(WEB_FLAGS -fexceptions)
file(WRITE ${CMAKE_BINARY_DIR}/web-link.rsp "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
# The coroutine names come from std::experimental here (web/compat/coroutine).
add_compile_options(${WEB_FLAGS} -Wno-unused-command-line-argument -Wno-deprecated-experimental-coroutine)

add_executable(mosivo ${ENGINE_SOURCES} ${GAME_SOURCES} ${APP_SOURCES})
target_include_directories(mosivo PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${MOSIVO_WEB_PREFIX}/include/SDL2
                           ${MOSIVO_WEB_PREFIX}/include)
target_include_directories(mosivo SYSTEM PRIVATE ${WEB_HEADERS} ${CMAKE_CURRENT_SOURCE_DIR}/web/compat)
target_compile_definitions(mosivo PRIVATE MOSIVO_DEFAULT_CONTENT="/content" MOSIVO_VERSION="${PROJECT_VERSION}")
set(WEB_LIBS SDL2_image SDL2_ttf freetype SDL2_mixer SDL2)  # this order: each before what it uses
foreach(lib ${WEB_LIBS})
  target_link_libraries(mosivo PRIVATE ${MOSIVO_WEB_PREFIX}/lib/lib${lib}.a)
endforeach()
target_link_options(mosivo PRIVATE ${WEB_FLAGS}
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sFETCH=1
  -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=1
  # SDL's audio calls a helper that this emscripten leaves out unless asked (in a response file:
  # the '$' of the names would not survive the build tool's shell).
  @${CMAKE_BINARY_DIR}/web-link.rsp
  # The content packages load after start-up through these (emscripten's file packager).
  "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"FS_createPath\",\"FS_createDataFile\",\"FS_createPreloadedFile\",\"addRunDependency\",\"removeRunDependency\",\"ccall\"]"
  "-sEXPORTED_FUNCTIONS=[\"_main\",\"_malloc\",\"_free\"]")
# A first visit downloads the game before it plays: built for size (after the Release -O3, so it
# wins), which costs a frame little here.
target_compile_options(mosivo PRIVATE -Os)
target_link_options(mosivo PRIVATE -Os)
set_target_properties(mosivo PROPERTIES SUFFIX ".js")
target_link_options(mosivo PRIVATE --pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/pre.js)
set_property(TARGET mosivo APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/pre.js)
# MOSIVO_WEB_DEBUG: names in stack traces and emscripten's runtime checks, for finding faults.
option(MOSIVO_WEB_DEBUG "Browser build with debug names and runtime checks" OFF)
if(MOSIVO_WEB_DEBUG)
  target_compile_options(mosivo PRIVATE -g2)
  target_link_options(mosivo PRIVATE -g2 -sASSERTIONS=2)
endif()
