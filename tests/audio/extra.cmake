# libsndfile is an independent decoder (and an MP3 encoder for fixtures):
# a test oracle only, never linked into the player.
pkg_check_modules(SNDFILE QUIET IMPORTED_TARGET sndfile)
if(SNDFILE_FOUND)
  target_link_libraries(test_audio PRIVATE PkgConfig::SNDFILE)
  target_compile_definitions(test_audio PRIVATE VSK_HAVE_SNDFILE=1)
endif()
# The demo game's music and sounds, when the demo is built, are played once
# through the front as an end-to-end check of the files the demo writes.
# (The demo's target is defined after the tests; a dependency may name it.)
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tools/demo/Demo.cmake)
  add_dependencies(test_audio demo_game)
  target_compile_definitions(test_audio PRIVATE VSK_DEMO_DIR="${CMAKE_BINARY_DIR}/demo")
endif()
