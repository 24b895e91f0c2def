find_package(Qt6 REQUIRED COMPONENTS Test)

# Navigation and commands on the real main window (offscreen): page turning, the key map with
# its focus rules, the popup menus and the slideshow.
duofolio_add_test(gui_input GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/input/InputFixture.h
            ${CMAKE_CURRENT_LIST_DIR}/input/InputFixture.cpp
            ${CMAKE_CURRENT_LIST_DIR}/input/NavigationTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/input/KeyMapTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/input/SlideshowTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/input/SpreadTurningTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/input/FitWidthTest.cpp
    LIBS duofolio_ui Qt6::Test)
