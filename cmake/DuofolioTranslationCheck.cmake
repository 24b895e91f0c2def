# Run by the build (cmake -P, see DuofolioTranslations.cmake).
#   MODE=check   lupdate into a copy of TS; fail when a text lacks a finished translation, or when
#                lupdate could not read a text; else lrelease the copy into QM.
#   MODE=update  lupdate into TS itself: new texts come in unfinished, texts gone go.
# SOURCES_LIST names the targets' sources one a line, absolute or relative to SOURCE_DIR.

file(STRINGS ${SOURCES_LIST} listed)
set(sources)
foreach(source IN LISTS listed)
    if(NOT IS_ABSOLUTE "${source}")
        set(source "${SOURCE_DIR}/${source}")
    endif()
    if(source MATCHES "\\.(cpp|h)$" AND NOT source MATCHES "^${BINARY_DIR}/")
        list(APPEND sources "${source}")
    endif()
endforeach()
list(REMOVE_DUPLICATES sources)
list(SORT sources)
get_filename_component(ts_name ${TS} NAME)
set(work ${BINARY_DIR}/translations)
string(REPLACE ";" "\n" source_lines "${sources}")
file(WRITE ${work}/${ts_name}.sources "${source_lines}\n")

if(MODE STREQUAL "update")
    set(target ${TS})
else()
    set(target ${work}/${ts_name})
    file(COPY_FILE ${TS} ${target})
endif()

# No line numbers in the file: it changes only when a text does.
execute_process(COMMAND ${LUPDATE} -locations none -no-obsolete -I ${SOURCE_DIR}/src
        @${work}/${ts_name}.sources -ts ${target}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "lupdate failed (${status}):\n${out}${err}")
endif()
if(MODE STREQUAL "update")
    message(STATUS "${out}${err}")
    return()
endif()

set(problems)
# lupdate's own complaints: a tr() it cannot read, a context it cannot place.
string(REGEX MATCHALL "[^\n]*(warning|Cannot invoke|lacks Q_OBJECT|unknown namespace/class)[^\n]*" complaints "${err}")
foreach(line IN LISTS complaints)
    string(APPEND problems "  ${line}\n")
endforeach()

# Every message whose translation is unfinished (new in the sources, or never translated).
file(READ ${target} text)
string(REPLACE ";" "\\;" text "${text}")
string(REPLACE "<message" ";<message" messages "${text}")
set(unfinished 0)
foreach(message IN LISTS messages)
    if(message MATCHES "^<message" AND message MATCHES "type=\"unfinished\"")
        math(EXPR unfinished "${unfinished} + 1")
        string(REPLACE "<byte value=\"xd\"/>" "\\r" message "${message}")
        string(REGEX MATCH "<source>(.*)</source>" source "${message}")
        string(REPLACE "\n" "\\n" source "${CMAKE_MATCH_1}")
        string(APPEND problems "  no translation: \"${source}\"\n")
    endif()
endforeach()
if(problems)
    message(FATAL_ERROR "translations/${ts_name} does not cover the texts of the sources:\n${problems}"
        "Bring new texts into it with `cmake --build ${BINARY_DIR} --target update_translations`, "
        "translate them there, and build again.")
endif()

execute_process(COMMAND ${LRELEASE} -silent ${target} -qm ${QM} RESULT_VARIABLE status OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "lrelease failed (${status}):\n${out}${err}")
endif()
