duofolio_add_test(gui_export GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/export/ExportCommandsTest.cpp
    LIBS duofolio_ui Qt6::Test)
