duofolio_add_test(unit_platform
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/platform/InstanceGuardTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/platform/WindowRegistryTest.cpp
    LIBS duofolio_platform GUI)
