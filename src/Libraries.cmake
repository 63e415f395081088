# Layering, bottom to top. Each line is one subsystem library.
if(NOT TARGET PkgConfig::FREETYPE)
  pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
endif()
vsk_library(vsk_common   common)
vsk_library(vsk_platform platform vsk_common PkgConfig::SDL2 PkgConfig::FREETYPE ZLIB::ZLIB)
# The synthesiser's and the MP3 decoder's compile flags stay inside the
# platform library (their pkg-config flags would otherwise reach all code).
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
target_link_libraries(vsk_platform PRIVATE PkgConfig::MPG123)
if(EMSCRIPTEN)
  # The browser's synthesiser and its missing media library.
  include(src/platform/web/Web.cmake)
else()
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
# The media library plays movies; only src/platform/MovieDecoder.cpp sees it,
# and it opens the library on the first movie (its headers give the versions),
# so the player is not linked with it.
pkg_check_modules(LIBAV REQUIRED libavformat libavcodec libavutil libswscale libswresample)
target_link_libraries(vsk_platform PRIVATE PkgConfig::FLUIDSYNTH ${CMAKE_DL_LIBS})
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/MovieDecoder.cpp APPEND PROPERTY INCLUDE_DIRECTORIES
  ${LIBAV_INCLUDE_DIRS})
endif()
# The code-page detector, likewise private to the platform library.
pkg_check_modules(UCHARDET REQUIRED IMPORTED_TARGET uchardet)
target_link_libraries(vsk_platform PRIVATE PkgConfig::UCHARDET)
vsk_library(vsk_data     data     vsk_platform)
vsk_library(vsk_graphics graphics vsk_data)
vsk_library(vsk_audio    audio    vsk_data)
vsk_library(vsk_input    input    vsk_platform)
# The game layers own each other's objects through the runtime; they are
# linked as one group so that a unit may call any of them.
vsk_library(vsk_ui       ui       vsk_graphics vsk_audio vsk_input)
vsk_library(vsk_field    field    vsk_graphics vsk_audio vsk_input)
vsk_library(vsk_script   script   vsk_graphics vsk_audio vsk_input)
vsk_library(vsk_battle   battle   vsk_graphics vsk_audio vsk_input)
find_package(nlohmann_json 3 REQUIRED)
vsk_library(vsk_shell    shell    vsk_graphics vsk_audio vsk_input nlohmann_json::nlohmann_json)
# The composition root: builds the runtime, the scenes and the save data and
# wires their services. It is the only library above ui, field, script and
# battle; none of them includes its headers.
vsk_library(vsk_root     game     vsk_shell vsk_ui vsk_field vsk_script vsk_battle)
add_library(vsk_game INTERFACE)
target_link_libraries(vsk_game INTERFACE
  vsk_root
  -Wl,--start-group vsk_shell vsk_ui vsk_field vsk_script vsk_battle -Wl,--end-group
  vsk_graphics vsk_audio vsk_input vsk_data vsk_platform vsk_common)
