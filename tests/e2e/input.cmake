include(${CMAKE_CURRENT_LIST_DIR}/support/E2eSupport.cmake)

# The real executable under Xvfb with the sample book: page keys, page modes and the
# arrangement, told apart by the pages' colours in screenshots.
duofolio_add_test(e2e_input_page_keys SOURCES ${CMAKE_CURRENT_LIST_DIR}/input/PageKeysTest.cpp
    LIBS duofolio_e2esupport duofolio_samples LABELS e2e GUI)
