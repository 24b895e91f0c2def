# Folder listing, ZIP reader, Deflate64 inflater, ZIP catalogue, the RAR/7z/tar unpacker and the
# page sources of a book.
set(_cat ${CMAKE_CURRENT_LIST_DIR}/catalogue)
duofolio_add_test(unit_catalogue_walk
    SOURCES ${_cat}/FolderWalkerTest.cpp ${_cat}/NaturalOrderTest.cpp
    LIBS duofolio_core)
duofolio_add_test(unit_catalogue_zip
    SOURCES ${_cat}/ZipReaderTest.cpp ${_cat}/InflaterTest.cpp ${_cat}/EntryExtractorTest.cpp
        ${_cat}/ZipCatalogueTest.cpp ${_cat}/ZipCheckTest.cpp ${_cat}/FuzzRegressionTest.cpp
    LIBS duofolio_core)
duofolio_add_test(unit_catalogue_unpack
    SOURCES ${_cat}/ArchiveUnpackerTest.cpp ${_cat}/HelperReportTest.cpp
    LIBS duofolio_core)
duofolio_add_test(unit_catalogue_sources
    SOURCES ${_cat}/PageSourceTest.cpp
    LIBS duofolio_core)
# Each case runs the unpacking helper (and often unar or 7zz) and packs its archive with a real
# tool: slow under the sanitizers on a loaded machine, hence the longer bounds.
duofolio_add_test(unit_catalogue_readers
    SOURCES ${_cat}/ArchiveReadersTest.cpp
    LIBS duofolio_core TIMEOUT 900)
duofolio_add_test(unit_catalogue_sandbox
    SOURCES ${_cat}/UnpackSandboxTest.cpp
    LIBS duofolio_core TIMEOUT 900)
