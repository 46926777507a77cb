# SPDX-License-Identifier: GPL-3.0-or-later
# Install rules for the program and its desktop integration, and the Debian package built from them
# with CPack. Without the desktop interface there is no program to install.
if(NOT TARGET dax-photo-zazoruv)
    return()
endif()

include(GNUInstallDirs)

set(DAX_APP_ID br.com.orvanto.daxphotozazoruv)

install(TARGETS dax-photo-zazoruv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The desktop entry with its translated fields, made in po/.
install(FILES ${DAX_DESKTOP_ENTRY} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/data/${DAX_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon theme looks the icon up by the program's name, so every size is renamed to it.
foreach(size 16 32 48 128)
    install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/resources/icon-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME dax-photo-zazoruv.png)
endforeach()
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/resources/icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME dax-photo-zazoruv.svg)

# The manual page and the Debian changelog, compressed as Debian wants them: at the highest level and
# without a time stamp, so that the same sources always give the same bytes.
find_program(GZIP gzip REQUIRED)
set(DAX_MAN_PAGE ${CMAKE_BINARY_DIR}/dax-photo-zazoruv.1.gz)
set(DAX_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
foreach(pair "data/dax-photo-zazoruv.1|${DAX_MAN_PAGE}" "data/debian/changelog|${DAX_CHANGELOG}")
    string(REPLACE "|" ";" pair ${pair})
    list(GET pair 0 source)
    list(GET pair 1 compressed)
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${GZIP} -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/${source} > ${compressed}
        DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source})
endforeach()
add_custom_target(compressed_documents ALL DEPENDS ${DAX_MAN_PAGE} ${DAX_CHANGELOG})
install(FILES ${DAX_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${DAX_CHANGELOG} ${CMAKE_CURRENT_SOURCE_DIR}/data/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/dax-photo-zazoruv)

# The Debian package. dpkg-shlibdeps (from dpkg-dev) works out the library dependencies from the
# program itself, so they follow whatever the build links.
set(DAX_PACKAGE_MAINTAINER "Orvanto <contato@orvanto.com.br>" CACHE STRING "Maintainer of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dax-photo-zazoruv)
set(CPACK_PACKAGE_VENDOR Orvanto)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${DAX_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rename photos one at a time while looking at each")
# Debian wants the long description in lines of under 80 characters; CPack keeps the breaks.
set(CPACK_PACKAGE_DESCRIPTION [[Dax Photo Zazoruv shows photos large, one after the other, and renames
each to the name typed for it, in its own folder, adding a number when the
name is taken. The next photo then comes up with its name selected, ready
for the next name. A prefix and a suffix can be set once instead of being
typed every time, and the list of photos can be saved and loaded again.]])
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# gdk-pixbuf finds the readers of these formats at run time, so no library link names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "heif-gdk-pixbuf, libavif-gdk-pixbuf, webp-pixbuf-loader")
if(DAX_HOME_URL)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${DAX_HOME_URL})
endif()
include(CPack)
