# The settings dialog on Windows: the system's own controls showing the dialog's rules.
add_library(win32_dialog STATIC ${CMAKE_SOURCE_DIR}/src/dialog/win32/settings_dialog.cpp)
target_include_directories(win32_dialog PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(win32_dialog PUBLIC dialog_rules)
