# Installing as a desktop program: `cmake --install <build> [--prefix <p>]`.
#
#   <p>/lib/plixconference/       the program's folder: the programs, the
#                                 engine, configuration/ and resource/
#   <p>/bin/plixconference        link to the main program
#   <p>/share/applications/plixconference.desktop
#                                 the desktop entry; it handles the
#                                 "plixconference" launch URLs
#   <p>/share/icons/hicolor/256x256/apps/plixconference.png
#                                 the icon, rendered from images/appicon.svg
#
# The programs find everything else through their own folder, so the tree
# works under any prefix; the desktop entry names the program by its full
# path under the prefix given at install time.

set(PLIX_INSTALL_PROGRAM_DIR lib/plixconference)

set(plix_shipped_targets)
foreach(target PlixConference PlixConferenceSupport PlixConferenceOpenCV quorvantis_updater_desktop_app
               quorvantis segmask plix_signonbrowser plix_backgroundreplacer)
  if(TARGET ${target})
    list(APPEND plix_shipped_targets ${target})
  endif()
endforeach()
install(TARGETS ${plix_shipped_targets}
        RUNTIME DESTINATION ${PLIX_INSTALL_PROGRAM_DIR}
        LIBRARY DESTINATION ${PLIX_INSTALL_PROGRAM_DIR})
install(DIRECTORY ${PLIX_BIN_DIR}/configuration ${PLIX_BIN_DIR}/resource
        DESTINATION ${PLIX_INSTALL_PROGRAM_DIR})
install(FILES ${CMAKE_BINARY_DIR}/resources/images/plixconference-256x256.png
        DESTINATION share/icons/hicolor/256x256/apps RENAME plixconference.png)

set(PLIX_DESKTOP_TEMPLATE ${CMAKE_SOURCE_DIR}/resources/desktop/plixconference.desktop.in)
install(CODE "
  set(program \"\${CMAKE_INSTALL_PREFIX}/${PLIX_INSTALL_PROGRAM_DIR}/PlixConference\")
  file(READ \"${PLIX_DESKTOP_TEMPLATE}\" entry)
  string(REPLACE \"@PLIX_PROGRAM@\" \"\${program}\" entry \"\${entry}\")
  set(applications \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications\")
  message(STATUS \"Installing: \${applications}/plixconference.desktop\")
  file(MAKE_DIRECTORY \"\${applications}\")
  file(WRITE \"\${applications}/plixconference.desktop\" \"\${entry}\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(CREATE_LINK \"../${PLIX_INSTALL_PROGRAM_DIR}/PlixConference\"
       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/plixconference\" SYMBOLIC)
")
