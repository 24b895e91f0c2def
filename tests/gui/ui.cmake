duofolio_add_test(gui_main_window GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui/MainWindowLayoutTest.cpp
    LIBS duofolio_ui)
find_package(Qt6 REQUIRED COMPONENTS Test)
# The sliders of the main window driven by real presses, drags and wheel turns.
duofolio_add_test(gui_sliders GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui/TrackBarTest.cpp
    LIBS duofolio_ui Qt6::Test)
# The texts in the reader's language, and the language switched through the popup menu.
duofolio_add_test(gui_language GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui/LanguageTest.cpp ${CMAKE_CURRENT_LIST_DIR}/setup/SetupFixture.cpp
    LIBS duofolio_ui duofolio_samples Qt6::Test)
