# listset and filMeiFromZip on the main window (offscreen).
duofolio_add_test(gui_catalogue GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/catalogue/CatalogueCommandsTest.cpp
    LIBS duofolio_ui)
