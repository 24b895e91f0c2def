# The end-to-end harness (see support/E2eHarness.h). Include this file from any
# tests/e2e/<area>.cmake that needs it; it defines the library once.
if(NOT TARGET duofolio_e2esupport)
    add_library(duofolio_e2esupport STATIC ${CMAKE_CURRENT_LIST_DIR}/E2eHarness.h ${CMAKE_CURRENT_LIST_DIR}/E2eHarness.cpp)
    target_include_directories(duofolio_e2esupport PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(duofolio_e2esupport PUBLIC duofolio_platform Qt6::Gui GTest::gtest)
    duofolio_precompile(duofolio_e2esupport FROM duofolio_testsupport)
endif()
