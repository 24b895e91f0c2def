# Thumbnail strip: EXIF reader, thumbnail decode, paging arithmetic, draw passes.
find_package(Qt6 REQUIRED COMPONENTS Test)
duofolio_add_test(unit_thumbs
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/thumbs/ExifThumbnailTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/thumbs/ThumbnailLoaderTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/thumbs/ThumbPagingTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/thumbs/ThumbPassTest.cpp
    LIBS duofolio_core Qt6::Test)
