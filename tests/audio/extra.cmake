# libsndfile is an independent decoder (and an MP3 encoder for fixtures):
# a test oracle only, never linked into the player.
pkg_check_modules(SNDFILE QUIET IMPORTED_TARGET sndfile)
if(SNDFILE_FOUND)
  target_link_libraries(test_audio PRIVATE PkgConfig::SNDFILE)
  target_compile_definitions(test_audio PRIVATE VSK_HAVE_SNDFILE=1)
endif()
