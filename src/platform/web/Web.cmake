# The browser build (emcmake cmake, as ./web runs it): the libraries come from
# scripts/web-deps.sh, the demo game and the built-in assets from a native
# build's vsk_demo, and the player is linked into a page with its data packed.
set(VSK_WEB_DEPS "${CMAKE_SOURCE_DIR}/build-web/deps" CACHE PATH "libraries built for the browser")
set(VSK_HOST_DEMO "" CACHE FILEPATH "a native build's vsk_demo (writes the demo game and the built-in assets)")
if(NOT VSK_HOST_DEMO)
  message(FATAL_ERROR "The web build needs a native vsk_demo: -DVSK_HOST_DEMO=build/vsk_demo (./web does this)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${VSK_WEB_DEPS})
list(APPEND CMAKE_PREFIX_PATH ${VSK_WEB_DEPS})
set(ENV{PKG_CONFIG_LIBDIR} ${VSK_WEB_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
# Neither the tests nor the benchmarks run in a page.
set(VSK_TESTS OFF)
set(VSK_BENCH OFF)
# How the frame wait, deep inside the game's nested frame loops, hands the
# page back to the browser until the next frame. "jspi": the browser suspends
# the program where it waits (WebAssembly's promise integration), and errors
# travel as WebAssembly's own exceptions. "asyncify": for browsers without
# that, the whole program is rewritten to unwind and rewind its stack, which
# costs time in every frame, and exceptions are thrown through JavaScript.
# ./web builds both and the page runs the first its browser can.
set(VSK_WEB_SUSPEND asyncify CACHE STRING "how the page's frame wait sleeps: jspi or asyncify")
set_property(CACHE VSK_WEB_SUSPEND PROPERTY STRINGS jspi asyncify)
if(VSK_WEB_SUSPEND STREQUAL "jspi")
  set(_exceptions -fwasm-exceptions)
  set(VSK_WEB_SUSPEND_LINK -sASYNCIFY=0)
elseif(VSK_WEB_SUSPEND STREQUAL "asyncify")
  set(_exceptions -fexceptions)
  set(VSK_WEB_SUSPEND_LINK -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=131072 -sASYNCIFY_IMPORTS=vsk_page_sleep)
else()
  message(FATAL_ERROR "VSK_WEB_SUSPEND is jspi or asyncify, not \"${VSK_WEB_SUSPEND}\"")
endif()
add_compile_options(${_exceptions})
add_link_options(${_exceptions})

# The files packed with the page, at the paths the player looks for them.
set(VSK_WEB_FILES
  /usr/share/fonts/X11/misc/b12.pcf.gz
  /usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf
  /usr/share/fonts/X11/misc/wenquanyi_9pt.pcf
  /usr/share/fonts/truetype/unfonts-core/UnDotum.ttf
  /usr/share/sounds/sf2/TimGM6mb.sf2
  CACHE STRING "files packed with the page under their own paths")

function(vsk_web_platform)
  # The browser has no media library and no native synthesiser: their
  # web counterparts stand in.
  get_target_property(_src vsk_platform SOURCES)
  list(REMOVE_ITEM _src ${CMAKE_SOURCE_DIR}/src/platform/MovieDecoder.cpp ${CMAKE_SOURCE_DIR}/src/platform/SynthDevice.cpp)
  file(GLOB _web CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp)
  set_property(TARGET vsk_platform PROPERTY SOURCES ${_src} ${_web})
  # Linked statically, a library needs what it uses in turn named too.
  target_link_directories(vsk_platform PUBLIC ${VSK_WEB_DEPS}/lib)
  target_link_libraries(vsk_platform PRIVATE ${VORBISFILE_STATIC_LIBRARIES})

  # (SHELL: keeps CMake from folding the repeated option into one.)
  set(_pack "SHELL:--preload-file ${VSK_DEMO_DIR}@/demo")
  # The player's own texts in other languages, found beside the program.
  if(TARGET catalogues)
    list(APPEND _pack "SHELL:--preload-file ${CMAKE_BINARY_DIR}/locale@/locale")
  endif()
  foreach(_f ${VSK_WEB_FILES})
    get_filename_component(_real ${_f} REALPATH)
    list(APPEND _pack "SHELL:--preload-file ${_real}@${_f}")
  endforeach()
  target_link_options(vsk_rt PRIVATE
    ${VSK_WEB_SUSPEND_LINK} -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sMODULARIZE=1 -sEXPORT_NAME=createVskPlayer -sENVIRONMENT=web -sEXIT_RUNTIME=1
    -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXPORTED_RUNTIME_METHODS=FS,ENV,IDBFS,addRunDependency,removeRunDependency
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/src/platform/web/library_vsk.js"
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=vsk_sdl_audio_helpers
    ${_pack})
  # (In the program itself, not in a library that could leave it out.)
  target_sources(vsk_rt PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/web/PageEntry.c)
  add_dependencies(vsk_rt demo_game)
  set_property(TARGET vsk_rt APPEND PROPERTY LINK_DEPENDS ${CMAKE_BINARY_DIR}/demo.stamp
    ${CMAKE_SOURCE_DIR}/src/platform/web/library_vsk.js)
  # The page and its script beside the player.
  foreach(_page vsk_rt.html player.html player.js zip.js)
    configure_file(${CMAKE_SOURCE_DIR}/src/platform/web/${_page} ${CMAKE_BINARY_DIR}/${_page} COPYONLY)
  endforeach()
endfunction()
cmake_language(DEFER CALL vsk_web_platform)
