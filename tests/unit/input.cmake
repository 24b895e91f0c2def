# Navigation and commands: page wrap, key translation, slideshow interval.
duofolio_add_test(unit_input
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/input/InputCoreTest.cpp
    LIBS duofolio_core)
