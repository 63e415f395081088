# libspng is an independent PNG decoder, used only to check our own reader
# and writer.
pkg_check_modules(SPNG QUIET IMPORTED_TARGET spng)
if(SPNG_FOUND)
  target_link_libraries(test_${_name} PRIVATE PkgConfig::SPNG)
  target_compile_definitions(test_${_name} PRIVATE VSK_HAVE_SPNG=1)
else()
  message(STATUS "libspng not found: PNG oracle tests are skipped")
endif()
# Movies: the demo's AVI writer makes them, and an MPEG-1 file is encoded
# with the media library itself.
target_link_libraries(test_${_name} PRIVATE vsk_demo_lib)
pkg_check_modules(LIBAV_TEST REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil)
target_link_libraries(test_${_name} PRIVATE PkgConfig::LIBAV_TEST)
