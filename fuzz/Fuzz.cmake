# Fuzz targets, one per file format. In the ordinary builds each target is
# also linked with a replay main and run over its corpus and regression
# inputs as a test (deterministic, no search). With VSK_FUZZ (clang) the
# targets are linked with the fuzzing engine instead; fuzz/run drives them.
file(GLOB _fuzz_targets CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_*.cpp)
foreach(_src ${_fuzz_targets})
  get_filename_component(_name ${_src} NAME_WE)
  string(REPLACE "fuzz_" "" _fmt ${_name})
  if(VSK_FUZZ)
    add_executable(${_name} ${_src})
    target_link_libraries(${_name} PRIVATE vsk_game)
    target_link_options(${_name} PRIVATE -fsanitize=fuzzer)
  elseif(VSK_TESTS)
    add_executable(replay_${_fmt} ${_src} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
    target_link_libraries(replay_${_fmt} PRIVATE vsk_game)
    add_test(NAME fuzz_${_fmt}
      COMMAND replay_${_fmt} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${_fmt}
                             ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/regressions/${_fmt})
    set_tests_properties(fuzz_${_fmt} PROPERTIES LABELS "unit;fuzz" TIMEOUT 300)
  endif()
endforeach()

if(VSK_TESTS AND NOT VSK_FUZZ)
  pkg_check_modules(SNDFILE QUIET IMPORTED_TARGET sndfile)
  if(SNDFILE_FOUND)
    add_executable(fuzz_seeds EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/make_seeds.cpp)
    target_link_libraries(fuzz_seeds PRIVATE vsk_game PkgConfig::SNDFILE)
    # The PNG kinds are written by the tests' own PNG assembler.
    target_include_directories(fuzz_seeds PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
endif()
