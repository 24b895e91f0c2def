include(${CMAKE_CURRENT_LIST_DIR}/support/E2eSupport.cmake)

# The real executable under Xvfb with the sample book as a .cbz and as a .cb7 written by 7z:
# the first spread, a page turned by a key, nothing left in temp after the close.
duofolio_add_test(e2e_catalogue_archives SOURCES ${CMAKE_CURRENT_LIST_DIR}/catalogue/ArchiveSpreadTest.cpp
    LIBS duofolio_e2esupport duofolio_samples LABELS e2e GUI)
# The real executable reading a .cbz of AVIF pages (avifenc) and one of JPEG XL pages (cjxl):
# every spread in turn, the thumbnail strip showing the pages.
duofolio_add_test(e2e_catalogue_formats SOURCES ${CMAKE_CURRENT_LIST_DIR}/catalogue/FormatBooksTest.cpp
    LIBS duofolio_e2esupport duofolio_samples LABELS e2e GUI)
