duofolio_add_test(unit_setup SOURCES ${CMAKE_CURRENT_LIST_DIR}/ViewerStateTest.cpp LIBS duofolio_core)
