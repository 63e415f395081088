# The installed tree: `cmake --install` lays out the player, the demo game and
# the desktop entry under a fresh prefix; the installed player, started with
# no game named and from another working folder, finds the installed demo and
# shows its title as the title golden shows it; the manual, the metainfo
# (valid for appstreamcli when APPSTREAMCLI names it) and the message
# catalogues are installed, and the installed player finds its catalogues.
#   cmake -DBUILD=DIR -DOUT=DIR -DGOLDEN=FILE [-DAPPSTREAMCLI=PROGRAM] -P Install.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${OUT}/prefix
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(f bin/vsk_rt share/applications/vsk_rt.desktop share/vsk_rt/demo/VSK_RT.ldb share/vsk_rt/demo/VSK_RT.lmt
    share/man/man6/vsk_rt.6 share/metainfo/vsk_rt.metainfo.xml share/locale/fr/LC_MESSAGES/vsk_rt.mo
    share/locale/ja/LC_MESSAGES/vsk_rt.mo)
  if(NOT EXISTS ${OUT}/prefix/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(READ ${OUT}/prefix/share/applications/vsk_rt.desktop entry)
if(NOT entry MATCHES "\nExec=vsk_rt")
  message(FATAL_ERROR "the desktop entry does not start vsk_rt")
endif()
execute_process(COMMAND ${OUT}/prefix/bin/vsk_rt --headless --seed 1 --frames 300
    --screenshot 300:${OUT}/title@300.png
  WORKING_DIRECTORY ${OUT} RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed player failed (${rc}): ${log}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/title@300.png ${GOLDEN} RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "the installed player did not show the demo's title: see ${OUT}/title@300.png")
endif()
if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${OUT}/prefix/share/metainfo/vsk_rt.metainfo.xml
    RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the metainfo file is not valid: ${log}")
  endif()
endif()
# The installed player speaks the desktop's language from the installed
# catalogues (none lies beside it).
execute_process(COMMAND ${CMAKE_COMMAND} -E env LANGUAGE= LC_ALL= LC_MESSAGES= LANG=de_DE.UTF-8
    ${OUT}/prefix/bin/vsk_rt --help
  WORKING_DIRECTORY ${OUT} RESULT_VARIABLE rc OUTPUT_VARIABLE help ERROR_VARIABLE help TIMEOUT 60)
if(NOT rc EQUAL 0 OR NOT help MATCHES "Optionen:")
  message(FATAL_ERROR "the installed player's help is not in German (${rc}): ${help}")
endif()
