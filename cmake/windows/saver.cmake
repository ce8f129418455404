# The saver on Windows: the Win32 layer (platform/win32), the Windows presenter and the saver's
# entry points (saver/win32), on the same saver core as on Linux.
add_library(win32_saver STATIC ${CMAKE_SOURCE_DIR}/src/saver/win32/win32_saver.cpp)
target_include_directories(win32_saver PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(win32_saver PUBLIC saver_core)
