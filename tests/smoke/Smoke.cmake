# The real window under a virtual X server with SDL's x11 driver. Without
# xvfb-run the test is reported as skipped. The server must not reset when
# one test closes its window, or the next test finds no display.
find_program(VSK_XVFB_RUN xvfb-run)
if(VSK_XVFB_RUN)
  add_test(NAME smoke_x11
    COMMAND ${VSK_XVFB_RUN} -a -s "-screen 0 1024x768x24 -noreset"
      env SDL_VIDEODRIVER=x11 VSK_EXPECT_VIDEO_DRIVER=x11 $<TARGET_FILE:test_smoke> --gtest_brief=1)
else()
  add_test(NAME smoke_x11 COMMAND ${CMAKE_COMMAND} -E echo "xvfb-run is missing: smoke test skipped")
  set_tests_properties(smoke_x11 PROPERTIES SKIP_REGULAR_EXPRESSION "smoke test skipped")
endif()
set_tests_properties(smoke_x11 PROPERTIES LABELS smoke TIMEOUT 60)
