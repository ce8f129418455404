# What a Windows user downloads: quorix.zip and the installer.
# Both hold quorix.scr stripped of its symbols (download/quorix.scr), and beside it the licence and
# the notices of the libraries linked into it (download/LICENSE.txt, download/THIRD-PARTY.txt), as
# texts for Notepad made once for both. The zip also has the README's Windows section; the
# installer is made by NSIS from windows/quorix.nsi. Both carry the time of the newest entry of
# debian/changelog, the release's, so that the same sources make the same files.
find_program(QUORIX_MAKENSIS makensis)
if(NOT QUORIX_MAKENSIS)
  message(FATAL_ERROR "No makensis for the Windows installer (scripts/setup installs nsis)")
endif()
if(NOT CMAKE_STRIP)
  message(FATAL_ERROR "No strip for the Windows program in the toolchain")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/debian/changelog)
execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/windows/make_zip.py epoch
    ${CMAKE_SOURCE_DIR}/debian/changelog
  OUTPUT_VARIABLE QUORIX_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

set(QUORIX_DOWNLOAD_SCR ${CMAKE_BINARY_DIR}/download/quorix.scr)
set(QUORIX_ZIP ${CMAKE_BINARY_DIR}/quorix.zip)
set(QUORIX_SETUP ${CMAKE_BINARY_DIR}/quorix-${PROJECT_VERSION}-setup.exe)
set(QUORIX_DOWNLOAD_LICENSE ${CMAKE_BINARY_DIR}/download/LICENSE.txt)
set(QUORIX_DOWNLOAD_NOTICES ${CMAKE_BINARY_DIR}/download/THIRD-PARTY.txt)
# strip writes the time of the stripping in the program's header, unless SOURCE_DATE_EPOCH names
# one.
add_custom_command(OUTPUT ${QUORIX_DOWNLOAD_SCR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/download
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${QUORIX_RELEASE_EPOCH}
    ${CMAKE_STRIP} -o ${QUORIX_DOWNLOAD_SCR} $<TARGET_FILE:quorix>
  DEPENDS quorix VERBATIM)
set(QUORIX_DOWNLOAD_TEXTS ${QUORIX_DOWNLOAD_LICENSE} ${QUORIX_DOWNLOAD_NOTICES})
set(QUORIX_TEXT_SOURCES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/windows/THIRD-PARTY.txt)
foreach(made source IN ZIP_LISTS QUORIX_DOWNLOAD_TEXTS QUORIX_TEXT_SOURCES)
  add_custom_command(OUTPUT ${made}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/download
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/windows/make_zip.py text ${made} ${source}
    DEPENDS ${CMAKE_SOURCE_DIR}/windows/make_zip.py ${source} VERBATIM)
endforeach()
add_custom_command(OUTPUT ${QUORIX_ZIP}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/windows/make_zip.py zip ${QUORIX_ZIP}
    ${QUORIX_RELEASE_EPOCH} ${CMAKE_SOURCE_DIR}/README.md ${QUORIX_DOWNLOAD_LICENSE}
    ${QUORIX_DOWNLOAD_NOTICES} ${QUORIX_DOWNLOAD_SCR}
  DEPENDS ${CMAKE_SOURCE_DIR}/windows/make_zip.py ${CMAKE_SOURCE_DIR}/README.md
    ${QUORIX_DOWNLOAD_LICENSE} ${QUORIX_DOWNLOAD_NOTICES} ${QUORIX_DOWNLOAD_SCR} VERBATIM)
add_custom_command(OUTPUT ${QUORIX_SETUP}
  COMMAND ${QUORIX_MAKENSIS} -V2 -WX -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION}
    -DVERSION_QUAD=${PROJECT_VERSION_MAJOR}.${QUORIX_VERSION_MINOR}.0.0
    -DSCR=${QUORIX_DOWNLOAD_SCR} -DLICENSE=${QUORIX_DOWNLOAD_LICENSE}
    -DNOTICES=${QUORIX_DOWNLOAD_NOTICES} -DICON=${QUORIX_ICON_FILE} -DOUTFILE=${QUORIX_SETUP}
    ${CMAKE_SOURCE_DIR}/windows/quorix.nsi
  DEPENDS ${CMAKE_SOURCE_DIR}/windows/quorix.nsi ${QUORIX_DOWNLOAD_SCR} ${QUORIX_DOWNLOAD_LICENSE}
    ${QUORIX_DOWNLOAD_NOTICES} ${QUORIX_ICON_FILE}
  VERBATIM)
add_custom_target(quorix_downloads ALL DEPENDS ${QUORIX_ZIP} ${QUORIX_SETUP})
