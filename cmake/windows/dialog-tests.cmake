# Tests of the dialog under wine.

# The probe that reads the dialog's window tree and acts on it: a console program with the
# program's dialog and resources linked in, so that it can also open the dialog itself.
add_executable(dialog_probe ${CMAKE_SOURCE_DIR}/tests/e2e/win32/dialog_probe.cpp
  $<TARGET_OBJECTS:quorix_resources>)
target_include_directories(dialog_probe PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(dialog_probe PRIVATE win32_dialog)
target_link_options(dialog_probe PRIVATE -municode)
