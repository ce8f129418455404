# The Debian package, made by CPack from the install rules: cpack -G DEB in the build folder
# (scripts/package does that) makes quorix_<version>_amd64.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quorix developers <${QUORIX_CONTACT}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen saver of coloured streaks that wipe their own trails")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quorix covers the screen in black and draws coloured streaks whose heads
chase random points, bounce off the edges and drag trails that are wiped
away from their tails, until the first key, click or mouse movement.
.
It runs from any idle host (xss-lock, xautolock, swayidle) as 'quorix /s',
as an xscreensaver hack, and from MATE's screen saver. Run without
arguments it opens a small settings dialog in Japanese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies come from the shared libraries the program links, through dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The dialog's texts need a Japanese font; the saver on Wayland needs Qt's Wayland plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic | fonts-noto-cjk, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xss-lock | xautolock | xscreensaver | swayidle")
# Stripped: the debug information of a RelWithDebInfo build stays out of the package.
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
