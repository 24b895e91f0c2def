duofolio_add_test(unit_setup SOURCES ${CMAKE_CURRENT_LIST_DIR}/ViewerStateTest.cpp LIBS duofolio_core)
duofolio_add_test(unit_setup_rules
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/setup/IniFileTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/setup/FormPlacementTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/setup/StartupRulesTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/setup/WorkPlacesTest.cpp
    LIBS duofolio_core)
# The book controller behind a recording view.
duofolio_add_test(unit_setup_book
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/setup/BookControllerTest.cpp
    LIBS duofolio_core)
# The language spoken: the settings file's choice, else the environment's.
duofolio_add_test(unit_setup_language
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/setup/UiLanguageTest.cpp
    LIBS duofolio_core)
