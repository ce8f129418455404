# What `cmake --install` lays out beside the program (the Debian package, built from debian/,
# installs the same), and the uninstall target that takes it away again.

# debian/changelog names the version as well, with the package's revision after it; the two
# must not part.
if(EXISTS ${CMAKE_SOURCE_DIR}/debian/changelog)
  file(STRINGS ${CMAKE_SOURCE_DIR}/debian/changelog newest LIMIT_COUNT 1)
  string(REPLACE "." "\\." version_pattern ${PROJECT_VERSION})
  if(NOT newest MATCHES "^quorix \\(${version_pattern}-[^)]+\\) ")
    message(FATAL_ERROR "debian/changelog's newest entry (${newest}) is not of version "
      "${PROJECT_VERSION}: give the package a new entry for it (dch -v ${PROJECT_VERSION}-1)")
  endif()
endif()

# The saver's Wayland module, in the program's folder of modules (beside the dialog's).
install(TARGETS quorix-wayland LIBRARY DESTINATION ${QUORIX_MODULE_INSTALL_DIR})

# The icon at each hicolor size, scaled from the 32x32 one when building (by the toolkit: none
# without it).
set(icons)
if(TARGET Qt6::Gui)
  add_executable(scale_icon ${CMAKE_SOURCE_DIR}/tools/scale_icon.cpp)
  target_link_libraries(scale_icon PRIVATE Qt6::Gui)
  foreach(size 16 32 48 64)
    set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/quorix.png)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND scale_icon ${CMAKE_SOURCE_DIR}/resources/quorix.png ${size} ${icon}
      DEPENDS scale_icon ${CMAKE_SOURCE_DIR}/resources/quorix.png VERBATIM)
    list(APPEND icons ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()

# The manual page, with the version filled in and compressed as Debian's policy wants it.
configure_file(${CMAKE_SOURCE_DIR}/resources/quorix.1 ${CMAKE_BINARY_DIR}/man/quorix.1 @ONLY)
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/quorix.1.gz
  COMMAND ${GZIP} -9nf -k ${CMAKE_BINARY_DIR}/man/quorix.1
  DEPENDS ${CMAKE_BINARY_DIR}/man/quorix.1 VERBATIM)
add_custom_target(quorix_data ALL DEPENDS ${icons} ${CMAKE_BINARY_DIR}/man/quorix.1.gz)

install(FILES ${CMAKE_BINARY_DIR}/man/quorix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The licence of every file, ours and the one that is not, in Debian's machine-readable form.
install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# What software centres (GNOME Software, KDE Discover) show of Quorix. The screenshots are the
# README's pictures, which the metadata can only name by an https address where they are
# published: the folder that holds docs/saver.png and docs/dialog.png.
set(QUORIX_SCREENSHOT_URL "https://c-seed-a62b89b7.example/quorix/docs" CACHE STRING
  "The https address of the folder where docs/saver.png and docs/dialog.png are published")
set(QUORIX_APPSTREAM_ID io.github.quorix.quorix)
configure_file(${CMAKE_SOURCE_DIR}/resources/quorix.metainfo.xml
  ${CMAKE_BINARY_DIR}/metainfo/${QUORIX_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/metainfo/${QUORIX_APPSTREAM_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# xscreensaver's settings program runs and previews hacks from its own folder of programs; a
# relative link there keeps a staged or packaged tree pointing at the installed program.
set(QUORIX_XSCREENSAVER_HACK_DIR "${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver" CACHE PATH
  "Where a link to the program is put for xscreensaver's settings program (relative to the prefix, or absolute)")
if(IS_ABSOLUTE "${QUORIX_XSCREENSAVER_HACK_DIR}")
  set(hack_target "${CMAKE_INSTALL_FULL_BINDIR}/quorix")
else()
  file(RELATIVE_PATH hack_target "/prefix/${QUORIX_XSCREENSAVER_HACK_DIR}"
    "/prefix/${CMAKE_INSTALL_BINDIR}/quorix")
endif()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/hack)
file(CREATE_LINK "${hack_target}" ${CMAKE_BINARY_DIR}/hack/quorix SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/hack/quorix DESTINATION ${QUORIX_XSCREENSAVER_HACK_DIR})

# MATE's screen saver lists the savers in applications/screensavers of every data folder, the
# user's own included, but its daemon runs them only from fixed system folders, xscreensaver's
# /usr/libexec/xscreensaver among them: an entry whose program is not there shows black. So the
# entry comes only with a link there (a /usr prefix, or that folder given for the link).
install(CODE "
  set(hack_dir \"${QUORIX_XSCREENSAVER_HACK_DIR}\")
  if(NOT IS_ABSOLUTE \"\${hack_dir}\")
    set(hack_dir \"\${CMAKE_INSTALL_PREFIX}/\${hack_dir}\")
  endif()
  get_filename_component(hack_dir \"\${hack_dir}\" ABSOLUTE)
  if(hack_dir STREQUAL \"/usr/libexec/xscreensaver\")
    file(INSTALL \"${CMAKE_SOURCE_DIR}/resources/quorix-screensaver.desktop\"
      DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/screensavers\"
      RENAME quorix.desktop)
  else()
    message(STATUS \"No entry for MATE's screen saver: it runs savers only from /usr/libexec/xscreensaver, and the link to the program goes to \${hack_dir}\")
  endif()")

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
    -P ${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake
  COMMENT "Removing what cmake --install put, as install_manifest.txt lists it" VERBATIM)

# quorix-idle's autostart entry and systemd user unit (off until the user copies or enables
# them), and the saver for xsecurelock, which runs savers named saver_* from its helper folder.
# They name the installed programs by full path, known only when installing (the prefix may be
# given then): they are made from their templates at install time.
set(QUORIX_XSECURELOCK_DIR "${CMAKE_INSTALL_LIBEXECDIR}/xsecurelock" CACHE PATH
  "Where saver_quorix is installed for xsecurelock (relative to the prefix, or absolute)")
set(QUORIX_SYSTEMD_USER_DIR "lib/systemd/user" CACHE PATH
  "Where quorix-idle.service is installed (relative to the prefix, or absolute)")
install(CODE "
  foreach(template quorix-idle.desktop quorix-idle.service saver_quorix)
    file(READ \"${CMAKE_SOURCE_DIR}/resources/\${template}.in\" text)
    string(REPLACE \"@QUORIX_BINDIR@\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\" text \"\${text}\")
    file(WRITE \"${CMAKE_BINARY_DIR}/installed/\${template}\" \"\${text}\")
  endforeach()")
install(FILES ${CMAKE_BINARY_DIR}/installed/quorix-idle.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/quorix/autostart)
install(FILES ${CMAKE_BINARY_DIR}/installed/quorix-idle.service DESTINATION ${QUORIX_SYSTEMD_USER_DIR})
install(PROGRAMS ${CMAKE_BINARY_DIR}/installed/saver_quorix DESTINATION ${QUORIX_XSECURELOCK_DIR})
# quorix-idle is told of in quorix's own page.
file(CREATE_LINK quorix.1.gz ${CMAKE_BINARY_DIR}/man/quorix-idle.1.gz SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/man/quorix-idle.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
