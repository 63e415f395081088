# One Google Benchmark program per bench/*.cpp. Without the benchmark
# package the benchmarks are left out and the rest of the build goes on.
find_package(benchmark QUIET)
if(NOT benchmark_FOUND)
  message(STATUS "Google Benchmark not found: benchmarks are not built")
  return()
endif()
file(GLOB _bench_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
foreach(_src ${_bench_src})
  get_filename_component(_name ${_src} NAME_WE)
  add_executable(bench_${_name} ${_src})
  # Benchmarks reuse the fixtures the tests build in code.
  target_include_directories(bench_${_name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(bench_${_name} PRIVATE vsk_game benchmark::benchmark)
  # A benchmark may add its own fixture-only dependencies.
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/bench/${_name}.cmake)
    include(${CMAKE_CURRENT_SOURCE_DIR}/bench/${_name}.cmake)
  endif()
endforeach()
