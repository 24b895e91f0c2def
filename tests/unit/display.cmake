# Page display: spread composition, scale text, page modes, bounded page loading.
duofolio_add_test(unit_display
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/display/SpreadComposerTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/display/ScaleTextTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/display/SpreadPlanTest.cpp
    LIBS duofolio_core)
duofolio_add_test(unit_display_loader
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/display/PageLoaderTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/display/PictureDecoderTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/display/ExifOrientationTest.cpp
    LIBS duofolio_core)
# The page model: kept pages, reads ahead, the archive reader kept per list.
duofolio_add_test(unit_display_pages
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/display/PageCacheTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/display/CacheBudgetTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/display/ReadAheadTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/display/PageModelTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/display/PageModelPlanTest.cpp
    LIBS duofolio_core Qt6::Test)
# AVIF, JPEG XL, HEIF and WebP as their own tools write them, against their reference decoders;
# damaged and cut files of each.
duofolio_add_test(unit_display_formats
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/display/FormatFiles.cpp
            ${CMAKE_CURRENT_LIST_DIR}/display/FormatLibrariesTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/display/FormatDamageTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/display/FormatFeaturesTest.cpp
    LIBS duofolio_core ZLIB::ZLIB
    TIMEOUT 900)
# A picture's size from its headers: files the image tools write, whole, cut and damaged.
duofolio_add_test(unit_display_header_size
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/display/FormatFiles.cpp
            ${CMAKE_CURRENT_LIST_DIR}/display/HeaderSizeTest.cpp
    LIBS duofolio_core)
