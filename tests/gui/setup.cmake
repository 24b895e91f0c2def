# About window, message boxes, settings file, start-up and open commands in the main window
# (offscreen), on real scratch folders.
find_package(Qt6 REQUIRED COMPONENTS Test)

duofolio_add_test(gui_setup GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/setup/SetupFixture.cpp
            ${CMAKE_CURRENT_LIST_DIR}/setup/StartupTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/setup/OpenCommandsTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/setup/AboutWindowTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/setup/InstalledViewerTest.cpp
    LIBS duofolio_ui duofolio_samples Qt6::Test)
