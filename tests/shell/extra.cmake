target_compile_definitions(test_shell PRIVATE VSK_PACKAGING_DIR="${CMAKE_CURRENT_SOURCE_DIR}/packaging")
