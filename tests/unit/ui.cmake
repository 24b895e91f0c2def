# Every Japanese text of the sources reaches the translation.
duofolio_add_test(unit_ui_texts SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui/TranslatableTextsTest.cpp LIBS duofolio_core)
