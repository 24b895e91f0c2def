duofolio_add_test(unit_export
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/export/SaveNameTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/export/PictureFileTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/export/ZipHandOffTest.cpp
    LIBS duofolio_core)
duofolio_add_test(unit_export_wallpaper
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/export/WallpaperCommandsTest.cpp
    LIBS duofolio_platform)
