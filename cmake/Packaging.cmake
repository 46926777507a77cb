# Install rules for the program and its desktop integration, and the Debian package built from them
# with CPack. Without the desktop interface there is no program to install.
if(NOT TARGET dax-photo-zazoruv)
    return()
endif()

include(GNUInstallDirs)

set(DAX_APP_ID br.com.orvanto.DaxPhotoZazoruv)

install(TARGETS dax-photo-zazoruv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/data/dax-photo-zazoruv.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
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
if(DAX_HOME_URL)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${DAX_HOME_URL})
endif()
include(CPack)
