# Thumbnail strip in the main window (offscreen).
find_package(Qt6 REQUIRED COMPONENTS Test)
duofolio_add_test(gui_thumbs SOURCES ${CMAKE_CURRENT_LIST_DIR}/thumbs/ThumbStripTest.cpp
    LIBS duofolio_ui Qt6::Test GUI)
