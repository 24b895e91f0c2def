# Page display: the image viewer widget and the main window's display routines.
duofolio_add_test(gui_display_viewer GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/display/ImageViewerTest.cpp
    LIBS duofolio_ui)
find_package(Qt6 REQUIRED COMPONENTS Test)
duofolio_add_test(gui_display_commands GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/display/DisplayCommandsTest.cpp
    LIBS duofolio_ui Qt6::Test)
duofolio_add_test(gui_display_reading GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/display/PageReadingTest.cpp
    LIBS duofolio_ui Qt6::Test)
# Flipping at any speed: a key held, the page slider dragged.
duofolio_add_test(gui_display_flipping GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/display/FlippingTest.cpp
    LIBS duofolio_ui Qt6::Test)
