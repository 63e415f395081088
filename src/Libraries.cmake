# Layering, bottom to top: each library includes and calls only those above
# it in this file (docs/LAYERS.md).
if(NOT TARGET PkgConfig::FREETYPE)
  pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
endif()
vsk_library(vsk_common   common)
vsk_library(vsk_platform platform vsk_common PkgConfig::SDL2 PkgConfig::FREETYPE ZLIB::ZLIB)
# The synthesiser's and the MP3 decoder's compile flags stay inside the
# platform library (their pkg-config flags would otherwise reach all code).
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
target_link_libraries(vsk_platform PRIVATE PkgConfig::MPG123 PkgConfig::VORBISFILE)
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
# The party, actor and battler rules: used by the windows, the field's
# scripts, the scenes, the battle and the save data.
vsk_library(vsk_party    party    vsk_graphics)
# The windows reach the game only through their context.
vsk_library(vsk_ui       ui       vsk_party vsk_input)
# The runtime owns the message window, so it sits above the windows.
find_package(nlohmann_json 3 REQUIRED)
vsk_library(vsk_shell    shell    vsk_ui vsk_audio nlohmann_json::nlohmann_json)
vsk_library(vsk_field    field    vsk_shell)
vsk_library(vsk_script   script   vsk_field vsk_party)
vsk_library(vsk_scenes   scenes   vsk_shell vsk_party)
vsk_library(vsk_battle   battle   vsk_shell vsk_party)
# The player's own settings screen (F1), a scene of its own.
vsk_library(vsk_settings settings vsk_shell)
# The composition root: builds the runtime, the scenes and the save data and
# wires their services. Nothing else includes its headers.
vsk_library(vsk_root     game     vsk_script vsk_scenes vsk_battle vsk_settings)
add_library(vsk_game INTERFACE)
target_link_libraries(vsk_game INTERFACE vsk_root)
