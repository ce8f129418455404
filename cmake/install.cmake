# What `cmake --install` lays out beside the program, the Debian package's contents, and the
# uninstall target that takes it away again.

set(QUORIX_CONTACT "maintainers@users.noreply.c-seed-a62b89b7.example" CACHE STRING
  "The maintainers' address, in the package and its copyright file")

# The saver's Wayland module, in the folder where the program finds the dialog's.
install(TARGETS quorix-wayland LIBRARY DESTINATION ${QUORIX_MODULE_INSTALL_DIR})

# The icon at each hicolor size, scaled from the 32x32 one when building.
add_executable(scale_icon ${CMAKE_SOURCE_DIR}/tools/scale_icon.cpp)
target_link_libraries(scale_icon PRIVATE Qt6::Gui)
set(icons)
foreach(size 16 32 48 64)
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/quorix.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND scale_icon ${CMAKE_SOURCE_DIR}/resources/quorix.png ${size} ${icon}
    DEPENDS scale_icon ${CMAKE_SOURCE_DIR}/resources/quorix.png VERBATIM)
  list(APPEND icons ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The manual page, with the version filled in and compressed as Debian's policy wants it.
configure_file(${CMAKE_SOURCE_DIR}/resources/quorix.1 ${CMAKE_BINARY_DIR}/man/quorix.1 @ONLY)
set(QUORIX_VERSION ${PROJECT_VERSION})
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/doc/changelog @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/doc/copyright @ONLY)
find_program(GZIP gzip REQUIRED)
foreach(file man/quorix.1 doc/changelog)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${file}.gz
    COMMAND ${GZIP} -9nf -k ${CMAKE_BINARY_DIR}/${file}
    DEPENDS ${CMAKE_BINARY_DIR}/${file} VERBATIM)
endforeach()
add_custom_target(quorix_data ALL DEPENDS ${icons} ${CMAKE_BINARY_DIR}/man/quorix.1.gz
  ${CMAKE_BINARY_DIR}/doc/changelog.gz)

install(FILES ${CMAKE_BINARY_DIR}/man/quorix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/doc/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
# MATE's screen saver (and older GNOME ones) list the savers in applications/screensavers.
install(FILES ${CMAKE_SOURCE_DIR}/resources/quorix-screensaver.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications/screensavers RENAME quorix.desktop)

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

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
    -P ${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake
  COMMENT "Removing what cmake --install put, as install_manifest.txt lists it" VERBATIM)
