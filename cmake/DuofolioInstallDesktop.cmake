# Runs at install time (see DuofolioInstall.cmake): writes the desktop entry with the
# executable's full path and links <prefix>/bin/duofolio to the executable.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(exec "${CMAKE_INSTALL_PREFIX}/${DUOFOLIO_INSTALL_DIR}/duofolio")
get_filename_component(exec "${exec}" ABSOLUTE)
if(exec MATCHES "[\n\r]")
    message(FATAL_ERROR "The install path must not contain a line break: ${exec}")
endif()

# The Exec key: a path with reserved characters goes in double quotes, where a backslash is
# written as four, and a quote, backquote or dollar after two backslashes (the quoting rule
# applied on top of the string escapes); "%" is doubled in any case.
string(REPLACE "%" "%%" arg "${exec}")
if(arg MATCHES "[] \t\"'\\\\><~|&;$*?#()`[]")
    string(REPLACE "\\" "\\\\\\\\" arg "${arg}")
    string(REPLACE "\"" "\\\\\"" arg "${arg}")
    string(REPLACE "`" "\\\\`" arg "${arg}")
    string(REPLACE "$" "\\\\$" arg "${arg}")
    set(arg "\"${arg}\"")
endif()
set(DUOFOLIO_EXEC "${arg}")

set(applications "${root}/${DUOFOLIO_DATADIR}/applications")
configure_file("${DUOFOLIO_DESKTOP_TEMPLATE}" "${applications}/duofolio.desktop" @ONLY)
message(STATUS "Installing: ${applications}/duofolio.desktop")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${applications}/duofolio.desktop")

set(bin "${root}/${DUOFOLIO_BINDIR}")
file(MAKE_DIRECTORY "${bin}")
file(RELATIVE_PATH target "${CMAKE_INSTALL_PREFIX}/${DUOFOLIO_BINDIR}" "${exec}")
file(CREATE_LINK "${target}" "${bin}/duofolio" SYMBOLIC)
message(STATUS "Installing: ${bin}/duofolio -> ${target}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${bin}/duofolio")

# Let the desktop know the new entry at once (a staged install leaves it to the packager).
if("$ENV{DESTDIR}" STREQUAL "")
    find_program(update_desktop_database update-desktop-database)
    if(update_desktop_database)
        execute_process(COMMAND "${update_desktop_database}" "${applications}" ERROR_QUIET OUTPUT_QUIET)
    endif()
endif()
