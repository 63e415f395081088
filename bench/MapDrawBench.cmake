# The field frame benchmark plays the bundled demo game.
target_compile_definitions(bench_${_name} PRIVATE VSK_DEMO_DIR="${CMAKE_BINARY_DIR}/demo")
add_dependencies(bench_${_name} demo_game)
