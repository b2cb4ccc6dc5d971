# `cpack -G DEB` in the build folder makes a Debian package of what `cmake --install` installs.
set(CPACK_PACKAGE_NAME "colvane")
set(CPACK_PACKAGE_VENDOR "Tessarin")
set(CPACK_PACKAGE_CONTACT "Tessarin <colvane@tessarin.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compose the colours of an HTML BODY tag")
# The extended description: lines of at most 80 characters, as Debian's tools show them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Colvane sets the background, text and link colours of an HTML BODY tag by\n"
  "sliders with a live preview, rates the WCAG contrast of the seven pairs that\n"
  "readers must tell apart, shows them as readers with a colour-vision deficiency\n"
  "see them, and copies the finished tag, or the same colours as CSS, to the\n"
  "clipboard.\n"
  "\n"
  "colvane-check rates the colours that web pages and whole sites really show,\n"
  "read from their HTML and CSS, from the command line and in CI, as text or JSON.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "colvane")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "web")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${COLVANE_HOME_PAGE}")
# dpkg-shlibdeps adds the libraries the binary links (libQt6Widgets6 and the rest); the platform
# plugins, the Japanese font and Qt's Japanese texts are needed at run time without being linked.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-ipafont-gothic, qt6-translations-l10n")
# The program runs as a native Wayland client where Qt's Wayland plugin is there; picking a colour
# from the screen on Wayland needs a desktop portal with a back end that can pick.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS
  "xdg-desktop-portal-gnome | xdg-desktop-portal-kde | xdg-desktop-portal-wlr")
include(CPack)
