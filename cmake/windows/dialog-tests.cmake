# Tests of the dialog under wine.

# The probe that reads the dialog's window tree and acts on it: a console program with the
# program's dialog and resources linked in, so that it can also open the dialog itself.
add_executable(dialog_probe ${CMAKE_SOURCE_DIR}/tests/e2e/win32/dialog_probe.cpp
  $<TARGET_OBJECTS:quorix_resources>)
target_include_directories(dialog_probe PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(dialog_probe PRIVATE win32_dialog)
target_link_options(dialog_probe PRIVATE -municode)

# quorix.scr's dialog under wine in a private X server: its window tree, look and hints, the
# clicks of the table the toolkit's dialog plays too, a refused save, the owner of /c:HWND; and
# the same dialog at a scale of 150 %.
foreach(test test_dialog test_dialog_dpi)
  add_test(NAME e2e.win32.${test}
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/win32/${test}.sh $<TARGET_FILE:quorix>
      ${QUORIX_WINE} ${CMAKE_BINARY_DIR}/wine-prefix $<TARGET_FILE:dialog_probe>
      ${CMAKE_SOURCE_DIR}/tests/dialog/click_cases.txt ${PROJECT_VERSION})
  set_tests_properties(e2e.win32.${test} PROPERTIES LABELS windows)
endforeach()

# The dialog's unit tests (tests/dialog/win32/) read its resources from their own program.
target_sources(test_dialog PRIVATE $<TARGET_OBJECTS:quorix_resources>)
