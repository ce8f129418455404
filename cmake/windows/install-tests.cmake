# Tests of the download and the installer under wine.
# The zip's entries against the program as built; the installer and its uninstaller run silently
# under wine, for one user and for all users, each in a wine prefix of its own (no display: the
# installer shows nothing when silent).
add_test(NAME e2e.win32.test_install_zip
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/win32/test_install_zip.sh ${QUORIX_ZIP}
    $<TARGET_FILE:quorix> ${CMAKE_STRIP} ${QUORIX_RELEASE_EPOCH} ${CMAKE_SOURCE_DIR})
foreach(mode user allusers)
  add_test(NAME e2e.win32.test_installer_${mode}
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/win32/test_installer.sh ${QUORIX_DOWNLOAD_SCR}
      ${QUORIX_WINE} ${CMAKE_BINARY_DIR}/wine-prefix ${QUORIX_SETUP} ${PROJECT_VERSION} ${mode})
endforeach()
set_tests_properties(e2e.win32.test_install_zip e2e.win32.test_installer_user
  e2e.win32.test_installer_allusers PROPERTIES LABELS windows)
