# A copy of the demo game without its system graphics and sounds, as a game
# that relies on the run-time package looks on a machine without one.
#   cmake -DDEMO=DIR -DOUT=DIR -P NoRtpGame.cmake
file(REMOVE_RECURSE ${OUT})
file(COPY ${DEMO}/ DESTINATION ${OUT})
file(REMOVE_RECURSE ${OUT}/System ${OUT}/System2 ${OUT}/Sound)
if(NOT EXISTS ${OUT}/VSK_RT.ldb OR EXISTS ${OUT}/System)
  message(FATAL_ERROR "could not lay out the game without its package resources in ${OUT}")
endif()
