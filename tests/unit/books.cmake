duofolio_add_test(unit_books
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/books/BookStoreTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/books/BookStoreFaultTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/books/BookRulesTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/books/ReadingLogTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/books/BookStoreFixture.h
    LIBS duofolio_core)
