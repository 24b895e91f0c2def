include(${CMAKE_CURRENT_LIST_DIR}/support/E2eSupport.cmake)

# The real executable under Xvfb: the settings written at close and the archive reopened at
# the next start.
duofolio_add_test(e2e_setup_settings SOURCES ${CMAKE_CURRENT_LIST_DIR}/setup/SettingsRoundTripTest.cpp
    LIBS duofolio_e2esupport duofolio_samples LABELS e2e GUI)

# cmake --install into a staging folder: the executable in a folder of its own, the link,
# the icon, and a desktop entry naming the installed executable with the nine image types.
add_test(NAME e2e_setup_install
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DSTAGE=${CMAKE_CURRENT_BINARY_DIR}/install-stage
            -P ${CMAKE_CURRENT_LIST_DIR}/setup/InstallCheck.cmake)
set_tests_properties(e2e_setup_install PROPERTIES LABELS e2e TIMEOUT 120)

# The real executable under Xvfb: "O" and ">" are drawn up again once the modal window their
# press brought up (the file dialog, an error box) is closed.
duofolio_add_test(e2e_setup_press_buttons SOURCES ${CMAKE_CURRENT_LIST_DIR}/setup/PressButtonsTest.cpp
    LIBS duofolio_e2esupport LABELS e2e GUI)

# The real executable's --help and --version, and a folder named "--help" opened instead.
duofolio_add_test(e2e_setup_command_line SOURCES ${CMAKE_CURRENT_LIST_DIR}/setup/CommandLineTest.cpp
    LIBS duofolio_e2esupport duofolio_samples LABELS e2e GUI)
target_compile_definitions(e2e_setup_command_line PRIVATE DUOFOLIO_VERSION="${PROJECT_VERSION}")

# The Debian package of this build's program (cpack in this build folder, the binary stripped),
# checked (lintian, appstreamcli, desktop-file-validate), then unpacked and run as an
# unprivileged user. A sanitizer build's program is no package's: that build leaves the pair
# to the normal one.
if(NOT DUOFOLIO_SANITIZE)
    add_executable(e2e_close_viewer ${CMAKE_CURRENT_LIST_DIR}/support/CloseViewer.cpp)
    target_include_directories(e2e_close_viewer PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(e2e_close_viewer PRIVATE duofolio_platform)

    set(package_work ${CMAKE_CURRENT_BINARY_DIR}/package)
    add_test(NAME e2e_setup_package
        COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DPROGRAM=$<TARGET_FILE:duofolio>
                -DWORK=${package_work}
                -DVERSION=${PROJECT_VERSION} -DAPPSTREAM_ID=${DUOFOLIO_APPSTREAM_ID}
                -P ${CMAKE_CURRENT_LIST_DIR}/setup/PackageCheck.cmake)
    set_tests_properties(e2e_setup_package PROPERTIES LABELS e2e TIMEOUT 600
        FIXTURES_SETUP duofolio_package SKIP_REGULAR_EXPRESSION "SKIP: ")

    duofolio_add_test(e2e_setup_installed_package
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/setup/InstalledPackageTest.cpp
        LIBS duofolio_e2esupport duofolio_samples LABELS e2e GUI)
    set_tests_properties(e2e_setup_installed_package PROPERTIES FIXTURES_REQUIRED duofolio_package
        SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
        ENVIRONMENT_MODIFICATION
            "DUOFOLIO_PACKAGE_DIR=set:${package_work}/out;DUOFOLIO_CLOSE_VIEWER=set:$<TARGET_FILE:e2e_close_viewer>")
endif()

# The real executable under a real window manager (openbox on Xvfb): the frame's place kept
# through starts and closes, a title bar off the screen brought back, the start-up's boxes
# over the shown window.
duofolio_add_test(e2e_setup_window_manager SOURCES ${CMAKE_CURRENT_LIST_DIR}/setup/WindowManagerTest.cpp
    LIBS duofolio_e2esupport LABELS e2e GUI)
