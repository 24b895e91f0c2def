include(${CMAKE_CURRENT_LIST_DIR}/support/E2eSupport.cmake)

# The real executable under Xvfb: books remembered across restarts and moves, the recent books'
# menu, the next book at the end, full screen.
duofolio_add_test(e2e_books
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/books/BooksSteps.h
            ${CMAKE_CURRENT_LIST_DIR}/books/BooksSteps.cpp
            ${CMAKE_CURRENT_LIST_DIR}/books/ResumeE2eTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/books/NextBookE2eTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/books/FullScreenE2eTest.cpp
    LIBS duofolio_e2esupport duofolio_samples LABELS e2e GUI)
