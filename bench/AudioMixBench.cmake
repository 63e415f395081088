# The MP3 music of the mixing benchmark is encoded at start-up by the test
# library (never part of the player).
pkg_check_modules(SNDFILE QUIET IMPORTED_TARGET sndfile)
if(SNDFILE_FOUND)
  target_link_libraries(bench_${_name} PRIVATE PkgConfig::SNDFILE)
  target_compile_definitions(bench_${_name} PRIVATE VSK_HAVE_SNDFILE=1)
endif()
