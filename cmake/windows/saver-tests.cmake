# Tests of the saver under wine.

# The host's side under wine: the preview's parent window, the session's messages, the windows'
# places and kinds.
add_executable(saver_host ${CMAKE_SOURCE_DIR}/tests/e2e/win32/saver_host.cpp)
target_link_options(saver_host PRIVATE -municode)

# The program's own tests, quorix.scr under wine in a private X server.
function(quorix_saver_e2e name)
  add_test(NAME e2e.win32.${name}
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/win32/${name}.sh $<TARGET_FILE:quorix> ${QUORIX_WINE}
      ${CMAKE_BINARY_DIR}/wine-prefix $<TARGET_FILE:saver_host>)
  set_tests_properties(e2e.win32.${name} PROPERTIES LABELS windows)
endfunction()
quorix_saver_e2e(test_saver)
quorix_saver_e2e(test_saver_session)
quorix_saver_e2e(test_saver_preview)

# The Win32 layer's own tests (tests/platform/win32/) go with the core's.
target_link_libraries(test_platform PRIVATE platform_win32)

# The saver's Windows files' tests (tests/saver/win32/) go with the saver core's.
target_link_libraries(test_saver PRIVATE win32_saver)
add_test(NAME e2e.win32.test_saver_windows
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/win32/test_saver_windows.sh $<TARGET_FILE:quorix>
    ${QUORIX_WINE} ${CMAKE_BINARY_DIR}/wine-prefix $<TARGET_FILE:test_saver>)
set_tests_properties(e2e.win32.test_saver_windows PROPERTIES LABELS windows)
