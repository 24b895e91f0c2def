# Folder listing, ZIP reader, Deflate64 inflater, ZIP catalogue and the RAR/7z/tar unpacker.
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
duofolio_add_test(unit_catalogue_readers
    SOURCES ${_cat}/ArchiveReadersTest.cpp ${_cat}/UnpackSandboxTest.cpp
    LIBS duofolio_core)
