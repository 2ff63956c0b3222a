# The installed tree, and the Debian package made from it by CPack.
#
#   <prefix>/lib/glyphora/            the program, its sound module, Skins/
#   <prefix>/bin/glyphora             a link to the program (which finds its
#                                     folder through its real path)
#   <prefix>/share/applications/      the desktop entry <id>.desktop
#   <prefix>/share/metainfo/          the AppStream metainfo <id>.metainfo.xml
#   <prefix>/share/icons/hicolor/     the icon in every drawn size and scalable
#   <prefix>/share/doc/glyphora/      the copyright file (Debian's machine-readable format)
#
# cmake --install build --prefix /usr/local, or: cd build && cpack -G DEB

# Where the project lives and the date of this version's release, for the metainfo.
set(GLYPHORA_HOMEPAGE "https://github.com/glyphora/glyphora")
set(GLYPHORA_SCREENSHOT_URL "https://raw.githubusercontent.com/glyphora/glyphora/main/docs/screenshot.png")
set(GLYPHORA_RELEASE_DATE 2026-12-24)

# The screenshot's size, from its PNG header.
file(READ ${CMAKE_SOURCE_DIR}/docs/screenshot.png png_size OFFSET 16 LIMIT 8 HEX)
string(SUBSTRING ${png_size} 0 8 png_width)
string(SUBSTRING ${png_size} 8 8 png_height)
math(EXPR GLYPHORA_SCREENSHOT_WIDTH "0x${png_width}")
math(EXPR GLYPHORA_SCREENSHOT_HEIGHT "0x${png_height}")

set(GLYPHORA_DESKTOP_FILE ${CMAKE_BINARY_DIR}/generated/${GLYPHORA_APP_ID}.desktop)
set(GLYPHORA_METAINFO_FILE ${CMAKE_BINARY_DIR}/generated/${GLYPHORA_APP_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/src/app/glyphora.desktop.in ${GLYPHORA_DESKTOP_FILE} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/src/app/glyphora.metainfo.xml.in ${GLYPHORA_METAINFO_FILE} @ONLY)

install(TARGETS glyphora glyphora_sound RUNTIME DESTINATION lib/glyphora LIBRARY DESTINATION lib/glyphora)
install(DIRECTORY ${GLYPHORA_OUTPUT_DIR}/Skins DESTINATION lib/glyphora)
foreach(size ${GLYPHORA_ICON_SIZES})
  install(FILES ${GLYPHORA_ICON_DIR}/glyphora-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${GLYPHORA_APP_ID}.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/src/app/icons/glyphora.svg
        DESTINATION share/icons/hicolor/scalable/apps RENAME ${GLYPHORA_APP_ID}.svg)
install(FILES ${GLYPHORA_DESKTOP_FILE} DESTINATION share/applications)
install(FILES ${GLYPHORA_METAINFO_FILE} DESTINATION share/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian-copyright DESTINATION share/doc/glyphora RENAME copyright)
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(CREATE_LINK ../lib/glyphora/glyphora \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/glyphora\" SYMBOLIC)
")

# The Debian package: glyphora_<version>_<arch>.deb, installed under /usr,
# its library dependencies found by dpkg-shlibdeps from the binaries.
# Installing builds nothing by itself (an install takes what the build left);
# cpack first builds the program with its skins, icons and sound module, in
# parallel, and none of the tests, benchmarks or other tools.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_INSTALL_COMMANDS
    "${CMAKE_COMMAND} -DBINARY_DIR=${CMAKE_BINARY_DIR} -DCONFIG=${CMAKE_BUILD_TYPE} -P ${CMAKE_SOURCE_DIR}/cmake/GlyphoraPackageBuild.cmake")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glyphora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop font viewer with bitmap skins")
set(CPACK_PACKAGE_DESCRIPTION
    "Glyphora lists every installed font family, each drawn in its own face, and previews an editable sample text in the chosen font, size and styles. A character map window shows the chosen font's characters. The main window wears bitmap skins.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${GLYPHORA_HOMEPAGE})
# A reserved domain: the package has no mailing address yet.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Glyphora developers <glyphora@packaging.invalid>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Plugins are loaded at run time, so shlibdeps cannot see them: the Wayland
# platform for desktops without Xwayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
