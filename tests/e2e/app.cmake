include(${CMAKE_CURRENT_LIST_DIR}/support/E2eSupport.cmake)

# The real executable under Xvfb: one viewer per user, and the main window as it is shown.
duofolio_add_test(e2e_app_single_instance SOURCES ${CMAKE_CURRENT_LIST_DIR}/app/SingleInstanceTest.cpp
    LIBS duofolio_e2esupport LABELS e2e)
duofolio_add_test(e2e_app_layout SOURCES ${CMAKE_CURRENT_LIST_DIR}/app/LayoutTest.cpp
    LIBS duofolio_e2esupport LABELS e2e)
# The real executable in the desktop's language, and viewers of two languages meeting.
duofolio_add_test(e2e_app_language SOURCES ${CMAKE_CURRENT_LIST_DIR}/app/LanguageTest.cpp
    LIBS duofolio_e2esupport LABELS e2e)
