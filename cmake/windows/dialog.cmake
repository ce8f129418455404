# The settings dialog on Windows: the system's own controls showing the dialog's rules.
add_library(win32_dialog STATIC ${CMAKE_SOURCE_DIR}/src/dialog/win32/settings_dialog.cpp)
target_include_directories(win32_dialog PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(win32_dialog PUBLIC dialog_rules comctl32 uxtheme)

# Its template, glyphs and controls' manifest, in the program's resources. The glyphs are the
# toolkit dialog's pictures as bitmaps: the tick in 16 colours, the cross in true colour.
set(QUORIX_TICK_BMP ${CMAKE_BINARY_DIR}/resources/tick.bmp)
set(QUORIX_CROSS_BMP ${CMAKE_BINARY_DIR}/resources/cross.bmp)
set(QUORIX_CONTROLS_MANIFEST ${CMAKE_SOURCE_DIR}/resources/controls.manifest)
foreach(glyph tick:4 cross:24)
  string(REPLACE ":" ";" glyph ${glyph})
  list(GET glyph 0 name)
  list(GET glyph 1 bits)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/resources/${name}.bmp
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/make_bitmap.py
      ${CMAKE_SOURCE_DIR}/resources/${name}.xpm ${CMAKE_BINARY_DIR}/resources/${name}.bmp ${bits}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_bitmap.py ${CMAKE_SOURCE_DIR}/tools/make_icon.py
      ${CMAKE_SOURCE_DIR}/resources/${name}.xpm
    VERBATIM)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/resources/sub_form.rc.in
  ${CMAKE_BINARY_DIR}/resources/sub_form.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/resources/sub_form.rc PROPERTIES
  OBJECT_DEPENDS
    "${QUORIX_TICK_BMP};${QUORIX_CROSS_BMP};${QUORIX_CONTROLS_MANIFEST};${CMAKE_SOURCE_DIR}/src/dialog/win32/sub_form_ids.h")
target_sources(quorix_resources PRIVATE ${CMAKE_BINARY_DIR}/resources/sub_form.rc)
target_include_directories(quorix_resources PRIVATE ${CMAKE_SOURCE_DIR}/src)
