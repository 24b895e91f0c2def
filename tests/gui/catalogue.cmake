# listset and filMeiFromZip on the main window (offscreen), and opening an archive while its
# entries are checked in the background.
find_package(Qt6 REQUIRED COMPONENTS Test)

duofolio_add_test(gui_catalogue GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/catalogue/CatalogueCommandsTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/catalogue/ZipOpenTest.cpp
    LIBS duofolio_ui Qt6::Test)
