# Install rules. The executable gets a folder of its own, <prefix>/lib/duofolio/duofolio, with a
# link in <prefix>/bin: a copy that its user can write to keeps its settings file and the work
# folders "temp" and "GAZO" beside it, while one installed under /usr keeps them in the user's
# own folders (see src/setup/WorkPlaces.h). By default the prefix is the user's ~/.local; the
# Debian package (DuofolioPackage.cmake) installs under /usr. A desktop entry makes file
# managers offer "Open with Duofolio" for the image types and ZIP archives; the AppStream
# metadata, the manual page, the licence and the change log go where Debian expects them.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT AND DEFINED ENV{HOME})
    set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.local" CACHE PATH "Install prefix" FORCE)
endif()

include(GNUInstallDirs)
set(DUOFOLIO_INSTALL_DIR "lib/duofolio")
set(DUOFOLIO_APPSTREAM_ID "io.github.duofolio.duofolio")
set(DUOFOLIO_PACKAGE_MAINTAINER "Duofolio developers <duofolio@example.org>"
    CACHE STRING "Maintainer named in the Debian package and its change log")

# The unpacking helper lies beside the viewer, where the viewer looks for it.
install(TARGETS duofolio duofolio-unpack RUNTIME DESTINATION "${DUOFOLIO_INSTALL_DIR}")
install(FILES "${PROJECT_SOURCE_DIR}/data/duofolio.svg"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")

# Texts that name the version are made from templates; the manual page and the change log are
# compressed as Debian wants them (gzip -9, without a file name or time stamp inside).
execute_process(COMMAND date -u -R -d "${DUOFOLIO_RELEASE_DATE}"
    OUTPUT_VARIABLE DUOFOLIO_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(generated "${PROJECT_BINARY_DIR}/data")
configure_file("${PROJECT_SOURCE_DIR}/data/duofolio.metainfo.xml.in"
    "${generated}/${DUOFOLIO_APPSTREAM_ID}.metainfo.xml" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/data/duofolio.1.in" "${generated}/duofolio.1" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/data/changelog.in" "${generated}/changelog" @ONLY)
foreach(text duofolio.1 changelog)
    execute_process(COMMAND gzip -9nkf "${generated}/${text}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES "${generated}/${DUOFOLIO_APPSTREAM_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${generated}/duofolio.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${PROJECT_SOURCE_DIR}/data/copyright" "${generated}/changelog.gz"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/duofolio")

# The desktop entry and the link name the installed executable, whose full path is known only
# at install time (cmake --install --prefix may change it), so a script writes them then.
install(CODE "
    set(DUOFOLIO_INSTALL_DIR \"${DUOFOLIO_INSTALL_DIR}\")
    set(DUOFOLIO_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    set(DUOFOLIO_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
    set(DUOFOLIO_DESKTOP_TEMPLATE \"${PROJECT_SOURCE_DIR}/data/duofolio.desktop.in\")
")
install(SCRIPT "${PROJECT_SOURCE_DIR}/cmake/DuofolioInstallDesktop.cmake")
