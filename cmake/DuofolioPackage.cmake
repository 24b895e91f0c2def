# The Debian package: `cpack -G DEB` in a Release build folder makes duofolio_<version>_<arch>.deb
# from the install rules, under /usr. The shared libraries it needs are found in the binary by
# dpkg-shlibdeps (package dpkg-dev, which needs `file`); named here is only what the program
# loads at run time, which no tool can see: Qt's TIFF reader, Qt SQL's SQLite driver (the store
# of books read), a Japanese font, and xdg-open for handing pictures to other programs; unar and
# 7zip read the RAR and 7z archives libarchive cannot, and bubblewrap keeps the unpacking helper
# in a sandbox.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME duofolio)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${DUOFOLIO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-page spread image viewer for folders and archives")
set(CPACK_PACKAGE_DESCRIPTION
    "Duofolio shows the selected image and the next one side by side as one
picture, the way a printed book, a scanned comic or manga is read:
right-opening, left-opening or one page at a time. It opens an image file
with every image of its folder tree, a folder, a ZIP or CBZ archive without
unpacking it, or a RAR, CBR, 7z, CB7, tar or CBT archive, unpacked once when
opened. Pages turn by keys, the mouse wheel, a slider, thumbnails or a
slideshow; the spread can be zoomed, saved, copied or set as the wallpaper.
The user interface is in Japanese.")
# Installed with the final paths (the desktop entry and the link name /usr/lib/duofolio/duofolio),
# into a staging folder through DESTDIR.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic | fonts-japanese-gothic, xdg-utils, unar, 7zip, bubblewrap, qt6-translations-l10n")
include(CPack)
