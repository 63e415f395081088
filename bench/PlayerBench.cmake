# The whole-player benchmark runs the real program on the bundled demo game
# with the end-to-end input scripts.
target_compile_definitions(bench_${_name} PRIVATE VSK_DEMO_DIR="${CMAKE_BINARY_DIR}/demo"
  VSK_PLAYER="$<TARGET_FILE:vsk_rt>" VSK_INPUT_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/input")
add_dependencies(bench_${_name} demo_game vsk_rt)
