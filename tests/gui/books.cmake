find_package(Qt6 REQUIRED COMPONENTS Test)

# The books read on the real main window (offscreen), through keys and menus across restarts:
# resume, the recent books, the next book at the end, and the store's failures as the user
# meets them.
duofolio_add_test(gui_books GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/books/BooksFixture.h
            ${CMAKE_CURRENT_LIST_DIR}/books/BooksFixture.cpp
            ${CMAKE_CURRENT_LIST_DIR}/books/ResumeTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/books/StoreFaultsTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/books/NextBookTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/books/RecentBooksTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/books/FullScreenTest.cpp
    LIBS duofolio_ui Qt6::Test)
