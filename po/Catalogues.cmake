# The player's message catalogues: po/LANG.po to locale/LANG/LC_MESSAGES/
# vsk_rt.mo beside the program (the build tree) and under the data folder's
# locale (installed); the player finds either relative to itself. Without
# msgfmt the player is built all the same and speaks English.
find_program(VSK_MSGFMT msgfmt)
file(GLOB _vsk_po CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/po/*.po)
if(VSK_MSGFMT)
  set(_vsk_mo_files)
  foreach(_po ${_vsk_po})
    get_filename_component(_lang ${_po} NAME_WE)
    set(_mo ${CMAKE_BINARY_DIR}/locale/${_lang}/LC_MESSAGES/vsk_rt.mo)
    add_custom_command(OUTPUT ${_mo}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/locale/${_lang}/LC_MESSAGES
      COMMAND ${VSK_MSGFMT} -o ${_mo} ${_po}
      DEPENDS ${_po} VERBATIM)
    list(APPEND _vsk_mo_files ${_mo})
    install(FILES ${_mo} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${_lang}/LC_MESSAGES)
  endforeach()
  add_custom_target(catalogues ALL DEPENDS ${_vsk_mo_files})
  add_dependencies(vsk_rt catalogues)
else()
  message(STATUS "msgfmt not found: the player's texts stay English (install gettext)")
endif()
file(RELATIVE_PATH VSK_INSTALLED_LOCALE ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LOCALEDIR})
target_compile_definitions(vsk_platform PRIVATE VSK_INSTALLED_LOCALE="${VSK_INSTALLED_LOCALE}")
