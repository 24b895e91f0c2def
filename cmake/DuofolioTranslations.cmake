# The program's translations. The Japanese texts in the sources (tr(), QCoreApplication::translate)
# are the source texts; translations/duofolio_<lang>.ts holds each other language.
#
# Every build runs Qt's lupdate over the sources of the viewer's targets into a copy of each .ts
# (the committed file is never written by a build) and fails when the copy holds a text without a
# finished translation: a new text shows up in the build's output at once, named. lrelease then
# makes the copy into the .qm that duofolio_ui holds as a resource under :/i18n/.
#
#   cmake --build build --target update_translations
# brings the new texts into translations/*.ts (unfinished, to be translated there).
#
# The tools come from Debian's qt6-l10n-tools; Qt's own CMake functions for them come with the
# whole of Qt's designer and help tools (qt6-tools-dev), which the build does not need.
set(DUOFOLIO_LANGUAGES en)

find_program(DUOFOLIO_LUPDATE lupdate HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" /usr/lib/qt6/bin
    NO_DEFAULT_PATH REQUIRED)
find_program(DUOFOLIO_LRELEASE lrelease HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" /usr/lib/qt6/bin
    NO_DEFAULT_PATH REQUIRED)

set(translation_work ${CMAKE_BINARY_DIR}/translations)
file(MAKE_DIRECTORY ${translation_work})
set(translated_targets duofolio_core duofolio_platform duofolio_ui duofolio)
# The targets' own source files; what the build generates (resources) is not read.
set(translated_sources)
foreach(target IN LISTS translated_targets)
    list(APPEND translated_sources "$<FILTER:$<TARGET_PROPERTY:${target},SOURCES>,EXCLUDE,^${CMAKE_BINARY_DIR}/>")
endforeach()
file(GENERATE OUTPUT ${translation_work}/sources.txt CONTENT "$<JOIN:${translated_sources},\n>\n")

set(check_script ${PROJECT_SOURCE_DIR}/cmake/DuofolioTranslationCheck.cmake)
set(qm_files)
foreach(lang IN LISTS DUOFOLIO_LANGUAGES)
    set(ts ${PROJECT_SOURCE_DIR}/translations/duofolio_${lang}.ts)
    set(qm ${translation_work}/duofolio_${lang}.qm)
    add_custom_command(OUTPUT ${qm}
        COMMAND ${CMAKE_COMMAND} -DLUPDATE=${DUOFOLIO_LUPDATE} -DLRELEASE=${DUOFOLIO_LRELEASE}
            -DTS=${ts} -DQM=${qm} -DSOURCES_LIST=${translation_work}/sources.txt
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBINARY_DIR=${CMAKE_BINARY_DIR} -DMODE=check
            -P ${check_script}
        DEPENDS ${ts} ${check_script} ${translation_work}/sources.txt ${translated_sources}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        COMMENT "Checking and building the ${lang} translation"
        VERBATIM COMMAND_EXPAND_LISTS)
    list(APPEND qm_files ${qm})
    list(APPEND update_commands
        COMMAND ${CMAKE_COMMAND} -DLUPDATE=${DUOFOLIO_LUPDATE} -DTS=${ts}
            -DSOURCES_LIST=${translation_work}/sources.txt -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -DBINARY_DIR=${CMAKE_BINARY_DIR} -DMODE=update -P ${check_script})
endforeach()
set_source_files_properties(${qm_files} PROPERTIES GENERATED TRUE)
qt_add_resources(duofolio_ui duofolio_translations PREFIX /i18n BASE ${translation_work} FILES ${qm_files})

add_custom_target(update_translations ${update_commands}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Bringing the sources' texts into translations/*.ts" VERBATIM)
