# The bundled demo game: vsk_demo draws, composes and lays it out in code and
# writes it to build/demo, which ./play runs when no game folder is given.
file(GLOB _demo_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/demo/*.cpp)
list(FILTER _demo_src EXCLUDE REGEX "DemoMain\\.cpp$")
add_library(vsk_demo_lib STATIC ${_demo_src})
target_include_directories(vsk_demo_lib PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tools/demo)
target_link_libraries(vsk_demo_lib PUBLIC vsk_graphics vsk_data)
if(CMAKE_CROSSCOMPILING)
  # The builder runs where the player is built: a native build's.
  add_executable(vsk_demo IMPORTED)
  set_target_properties(vsk_demo PROPERTIES IMPORTED_LOCATION ${VSK_HOST_DEMO})
  set(_demo_dep ${VSK_HOST_DEMO})
else()
  add_executable(vsk_demo ${CMAKE_CURRENT_SOURCE_DIR}/tools/demo/DemoMain.cpp)
  target_link_libraries(vsk_demo PRIVATE vsk_demo_lib)
  set(_demo_dep vsk_demo)
endif()
# The player's built-in window skin and interface sounds (for games run
# without the run-time package) are the demo's, compiled in as a source file
# the builder writes.
set(_builtin_src ${CMAKE_BINARY_DIR}/generated/BuiltinAssets.cpp)
add_custom_command(
  OUTPUT ${_builtin_src}
  COMMAND vsk_demo --builtin ${_builtin_src}
  DEPENDS ${_demo_dep}
  COMMENT "Writing the player's built-in pictures and sounds")
add_library(vsk_builtin STATIC ${_builtin_src})
target_include_directories(vsk_builtin PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(vsk_shell PUBLIC vsk_builtin)
if(VSK_FUZZ)
  return()
endif()
set(VSK_DEMO_DIR ${CMAKE_BINARY_DIR}/demo CACHE INTERNAL "folder of the bundled demo game")
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/demo.stamp
  COMMAND vsk_demo ${VSK_DEMO_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/demo.stamp
  DEPENDS ${_demo_dep}
  COMMENT "Writing the demo game to ${VSK_DEMO_DIR}")
add_custom_target(demo_game ALL DEPENDS ${CMAKE_BINARY_DIR}/demo.stamp)
# The same game in German (code page 1252) and Japanese (932), with its files
# under translated UTF-8 names: the end-to-end cases of real games' text; and
# the English game with its battles in the traditional layout, the end-to-end
# case of that layout.
foreach(_variant de ja traditional)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/demo_${_variant}.stamp
    COMMAND vsk_demo ${CMAKE_BINARY_DIR}/demo_${_variant} ${_variant}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/demo_${_variant}.stamp
    DEPENDS ${_demo_dep}
    COMMENT "Writing the demo game (${_variant}) to ${CMAKE_BINARY_DIR}/demo_${_variant}")
  list(APPEND _demo_variants ${CMAKE_BINARY_DIR}/demo_${_variant}.stamp)
endforeach()
add_custom_target(demo_variants ALL DEPENDS ${_demo_variants})
add_dependencies(demo_game demo_variants)
# The demo's own tests (tests/demo) need its builder.
if(TARGET test_demo)
  target_link_libraries(test_demo PRIVATE vsk_demo_lib)
endif()
install(DIRECTORY ${VSK_DEMO_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vsk_rt/demo)
