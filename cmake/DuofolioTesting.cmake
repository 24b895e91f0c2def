# duofolio_add_test(<name> SOURCES <files...> LIBS <targets...> [GUI] [LABELS <labels...>] [TIMEOUT <s>])
# One test executable per call, registered with CTest as one test. GUI tests run on the
# offscreen platform with a QApplication; the others get a QCoreApplication-free gtest main
# that still loads Qt's image plugins.
find_package(GTest REQUIRED)

# The viewer speaks the language of the environment (see src/setup/UiLanguage.h). Tests see
# the plain C locale, whatever the machine's, so they meet the program's own (Japanese) texts;
# a test of another language sets its own environment.
set(DUOFOLIO_TEST_LOCALE "LANGUAGE=;LC_ALL=;LC_MESSAGES=;LANG=C.UTF-8")

function(duofolio_add_test name)
    cmake_parse_arguments(T "GUI" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    if(T_GUI)
        set(main duofolio_guitestmain)
    else()
        set(main duofolio_coretestmain)
    endif()
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PRIVATE ${main} ${T_LIBS} duofolio_testsupport GTest::gtest GTest::gmock)
    duofolio_precompile(${name} FROM duofolio_testsupport)
    # The viewer looks for its unpacking helper beside its own executable: so does a test.
    add_dependencies(${name} duofolio-unpack)
    if(NOT EXISTS ${CMAKE_CURRENT_BINARY_DIR}/duofolio-unpack)
        file(CREATE_LINK ${CMAKE_BINARY_DIR}/duofolio-unpack ${CMAKE_CURRENT_BINARY_DIR}/duofolio-unpack SYMBOLIC)
    endif()
    add_test(NAME ${name} COMMAND ${name})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;DUOFOLIO_SOURCE_DIR=${PROJECT_SOURCE_DIR};DUOFOLIO_BINARY=$<TARGET_FILE:duofolio>;${DUOFOLIO_TEST_LOCALE}")
    if(T_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
    endif()
    if("e2e" IN_LIST T_LABELS)
        # Two Xvfb servers started at the same moment can race for one display number, and
        # the first to end then takes the other's display with it: end-to-end tests run one
        # at a time.
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK x_server)
    endif()
endfunction()
