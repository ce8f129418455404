# The Windows build (cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake), included from the
# top CMakeLists.txt: the layers that need no display, and their tests, which ctest runs under
# wine (the toolchain's emulator).

# Windows' calls in their UTF-16 form, of Windows 10's API; nothing of the old ANSI ones.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00
  WINVER=0x0A00)

quorix_layer(platform_core platform/core)
# Two pieces of the core have no place on Windows: the cursor's display count is the system's own
# there (core/win32/cursor.cpp), and the Wayland compositor's socket is a Linux desktop's.
get_target_property(platform_core_sources platform_core SOURCES)
list(FILTER platform_core_sources EXCLUDE REGEX ".*/core/(compositor_socket|cursor)\\.cpp$")
set_property(TARGET platform_core PROPERTY SOURCES ${platform_core_sources})
quorix_layer(settings settings)
target_link_libraries(settings PUBLIC platform_core)
# The saver's parts that draw through Canvas and wait on the core's clock: the streak field, the
# tick rule and the animation core.
add_library(saver_core STATIC ${CMAKE_SOURCE_DIR}/src/saver/streaks.cpp
  ${CMAKE_SOURCE_DIR}/src/saver/frame_wait.cpp ${CMAKE_SOURCE_DIR}/src/saver/animation.cpp)
target_include_directories(saver_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(saver_core PUBLIC settings platform_core)
# The dialog's rules, which the Windows dialog will show as the toolkit's form does.
add_library(dialog_rules STATIC ${CMAKE_SOURCE_DIR}/src/dialog/sub_form_rules.cpp)
target_include_directories(dialog_rules PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(dialog_rules PUBLIC settings)

# The program's resources: the icon made at build time from mainicon.xpm (16, 32 and 48 pixels),
# string 1 (the description Screen Saver Settings lists), the version and the manifest, compiled
# by windres into an object library that the program links.
enable_language(RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(QUORIX_ICON_FILE ${CMAKE_BINARY_DIR}/resources/quorix.ico)
set(QUORIX_MANIFEST_FILE ${CMAKE_SOURCE_DIR}/resources/quorix.manifest)
math(EXPR QUORIX_VERSION_MINOR "${PROJECT_VERSION_MINOR}")
configure_file(${CMAKE_SOURCE_DIR}/resources/quorix.rc.in ${CMAKE_BINARY_DIR}/resources/quorix.rc
  @ONLY)
add_custom_command(OUTPUT ${QUORIX_ICON_FILE}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/make_icon.py
    ${CMAKE_SOURCE_DIR}/resources/mainicon.xpm ${QUORIX_ICON_FILE}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_icon.py ${CMAKE_SOURCE_DIR}/resources/mainicon.xpm VERBATIM)
set_source_files_properties(${CMAKE_BINARY_DIR}/resources/quorix.rc PROPERTIES
  OBJECT_DEPENDS "${QUORIX_ICON_FILE};${QUORIX_MANIFEST_FILE}")
add_library(quorix_resources OBJECT ${CMAKE_BINARY_DIR}/resources/quorix.rc)

# The program, quorix.scr: a GUI program of UTF-16 arguments, standing alone (-static) on the
# system's own DLLs. Each part has its file in cmake/windows/.
include(${CMAKE_SOURCE_DIR}/cmake/windows/saver.cmake)
include(${CMAKE_SOURCE_DIR}/cmake/windows/dialog.cmake)
# The host's switches, read as on Linux.
add_library(windows_start STATIC ${CMAKE_SOURCE_DIR}/src/startup/windows_start.cpp
  ${CMAKE_SOURCE_DIR}/src/startup/mode.cpp)
target_include_directories(windows_start PUBLIC ${CMAKE_SOURCE_DIR}/src)
add_executable(quorix WIN32 ${CMAKE_SOURCE_DIR}/src/startup/win32/main.cpp
  $<TARGET_OBJECTS:quorix_resources>)
target_link_libraries(quorix PRIVATE windows_start win32_saver win32_dialog)
target_link_options(quorix PRIVATE -municode)
set_target_properties(quorix PROPERTIES SUFFIX .scr)
include(${CMAKE_SOURCE_DIR}/cmake/windows/install.cmake)

include(CTest)
if(NOT BUILD_TESTING)
  return()
endif()

# Debian packages GoogleTest for Windows only as its sources (googletest, which libgtest-dev
# brings along): built here with the program's compiler, linked in statically.
set(QUORIX_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
if(NOT EXISTS ${QUORIX_GTEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources at ${QUORIX_GTEST_SOURCE} (scripts/setup installs googletest)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${QUORIX_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

include(GoogleTest)
# One program per area, as on Linux: the tables that hold for every system, and the Windows
# files' own tests (tests/AREA/win32/). The tests are listed when ctest starts, not at build time,
# so that building needs no wine.
function(quorix_windows_tests area)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  file(GLOB own CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${area}/win32/*.cpp)
  set(sources ${own} ${CMAKE_SOURCE_DIR}/tests/test_main.cpp)
  foreach(source ${ARG_SOURCES})
    list(APPEND sources ${CMAKE_SOURCE_DIR}/tests/${area}/${source})
  endforeach()
  add_executable(test_${area} ${sources})
  target_include_directories(test_${area} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(test_${area} PRIVATE ${ARG_LIBS} GTest::gtest)
  gtest_discover_tests(test_${area} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS windows)
  add_test(NAME whole.test_${area} COMMAND test_${area})
  set_tests_properties(whole.test_${area} PROPERTIES LABELS windows)
endfunction()

quorix_windows_tests(platform LIBS platform_core
  SOURCES ini_file_test.cpp profile_test.cpp pixel_canvas_test.cpp random_test.cpp
    stroke_picture_test.cpp)
quorix_windows_tests(settings LIBS settings SOURCES settings_test.cpp corpus_test.cpp)
quorix_windows_tests(dialog LIBS dialog_rules SOURCES sub_form_rules_test.cpp)
# The resources, read back by the system's own calls from a program they are linked into.
add_executable(test_resources ${CMAKE_SOURCE_DIR}/tests/resources/win32/resources_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/test_main.cpp $<TARGET_OBJECTS:quorix_resources>)
target_link_libraries(test_resources PRIVATE GTest::gtest version)
gtest_discover_tests(test_resources DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
  PROPERTIES LABELS windows)
quorix_windows_tests(startup LIBS windows_start SOURCES mode_test.cpp windows_start_test.cpp)
quorix_windows_tests(saver LIBS saver_core
  SOURCES streaks_test.cpp frame_wait_test.cpp animation_test.cpp)
# The canvas calls for fixed seeds, held to the stream the Linux build recorded (a copy in the
# build folder, as the corpus below), and the tool that writes this build's own for comparison.
target_sources(test_saver PRIVATE ${CMAKE_SOURCE_DIR}/tests/saver/stroke_stream.cpp
  ${CMAKE_SOURCE_DIR}/tests/saver/stroke_stream_test.cpp)
configure_file(${CMAKE_SOURCE_DIR}/tests/saver/stroke_stream.txt
  ${CMAKE_BINARY_DIR}/stroke_stream.txt COPYONLY)
target_compile_definitions(test_saver PRIVATE QUORIX_STROKE_STREAM="stroke_stream.txt")
add_executable(record_strokes ${CMAKE_SOURCE_DIR}/tests/saver/stroke_stream_tool/main.cpp
  ${CMAKE_SOURCE_DIR}/tests/saver/stroke_stream.cpp)
target_include_directories(record_strokes PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(record_strokes PRIVATE saver_core)

# The fuzzers' seed files: as settings files (above), and through the fuzz targets themselves, run
# once on each by a replay driver where libFuzzer is not to be had. The tests run in the build
# folder, which has its own copy of them (a path of this system's, under any emulator).
file(COPY ${CMAKE_SOURCE_DIR}/fuzz/corpus/ DESTINATION ${CMAKE_BINARY_DIR}/fuzz-corpus)
target_compile_definitions(test_settings PRIVATE QUORIX_FUZZ_CORPUS="fuzz-corpus")
foreach(target profile_read profile_write)
  add_executable(${target}_replay ${CMAKE_SOURCE_DIR}/fuzz/${target}_fuzzer.cpp
    ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
  target_link_libraries(${target}_replay PRIVATE platform_core)
  add_test(NAME fuzz.${target}_corpus COMMAND ${target}_replay fuzz-corpus)
  set_tests_properties(fuzz.${target}_corpus PROPERTIES LABELS windows
    PASS_REGULAR_EXPRESSION "none failed")
endforeach()

# The program's own tests, under wine in a private X server.
include(${CMAKE_SOURCE_DIR}/cmake/windows/saver-tests.cmake)
include(${CMAKE_SOURCE_DIR}/cmake/windows/dialog-tests.cmake)
include(${CMAKE_SOURCE_DIR}/cmake/windows/install-tests.cmake)

# What the program is as a file: a 64-bit GUI program that needs no DLL but the system's own.
add_test(NAME e2e.win32.test_program_file
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/win32/test_program_file.sh $<TARGET_FILE:quorix>
    ${CMAKE_OBJDUMP})
set_tests_properties(e2e.win32.test_program_file PROPERTIES LABELS windows)
