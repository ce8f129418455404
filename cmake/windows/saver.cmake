# The saver on Windows: the Win32 layer (platform/win32), the Windows presenter and the saver's
# entry points (saver/win32), on the same saver core as on Linux.
# The saver's frame sleeps with the system's timer at its finest (timeBeginPeriod).
target_link_libraries(platform_core PUBLIC winmm)
# The Win32 layer is shared with the dialog: whichever part comes first makes it, of all its files.
if(NOT TARGET platform_win32)
  quorix_layer(platform_win32 platform/win32)
  target_link_libraries(platform_win32 PUBLIC platform_core gdi32 user32)
endif()
add_library(win32_saver STATIC ${CMAKE_SOURCE_DIR}/src/saver/win32/win32_saver.cpp
  ${CMAKE_SOURCE_DIR}/src/saver/win32/win32_presenter.cpp ${CMAKE_SOURCE_DIR}/src/saver/frm_main.cpp)
target_include_directories(win32_saver PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(win32_saver PUBLIC saver_core platform_win32)
