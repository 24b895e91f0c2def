# listset and filMeiFromZip on the main window (offscreen), and opening an archive while its
# entries are checked in the background.
find_package(Qt6 REQUIRED COMPONENTS Test)

duofolio_add_test(gui_catalogue GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/catalogue/CatalogueCommandsTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/catalogue/ZipOpenTest.cpp
    LIBS duofolio_ui Qt6::Test)

# RAR, 7z and tar archives written by 7z and bsdtar, opened on the main window: the unpacking
# pass, the list and its pages from the kept copies, damage, settings, thumbnails, export,
# hand-off, and the kept copies gone with their list.
duofolio_add_test(gui_catalogue_packed GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/catalogue/PackedOpenTest.cpp
    LIBS duofolio_ui Qt6::Test)
