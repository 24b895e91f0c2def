# Install rules. The settings file and the work folders "temp" and "GAZO" lie beside the
# executable, so it gets a folder of its own that the user can write to: by default under the
# user's ~/.local, as <prefix>/lib/duofolio/duofolio, with a link in <prefix>/bin. A desktop
# entry makes file managers offer "Open with Duofolio" for the image types and ZIP archives.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT AND DEFINED ENV{HOME})
    set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.local" CACHE PATH "Install prefix" FORCE)
endif()

include(GNUInstallDirs)
set(DUOFOLIO_INSTALL_DIR "lib/duofolio")

install(TARGETS duofolio RUNTIME DESTINATION "${DUOFOLIO_INSTALL_DIR}")
install(FILES "${PROJECT_SOURCE_DIR}/data/duofolio.svg"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")

# The desktop entry and the link name the installed executable, whose full path is known only
# at install time (cmake --install --prefix may change it), so a script writes them then.
install(CODE "
    set(DUOFOLIO_INSTALL_DIR \"${DUOFOLIO_INSTALL_DIR}\")
    set(DUOFOLIO_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    set(DUOFOLIO_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
    set(DUOFOLIO_DESKTOP_TEMPLATE \"${PROJECT_SOURCE_DIR}/data/duofolio.desktop.in\")
")
install(SCRIPT "${PROJECT_SOURCE_DIR}/cmake/DuofolioInstallDesktop.cmake")
