duofolio_add_test(gui_main_window GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui/MainWindowLayoutTest.cpp
    LIBS duofolio_ui)
