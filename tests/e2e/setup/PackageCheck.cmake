# Makes the Debian package of this build's own program, the one the other tests ran, as a user
# would from a build folder (cpack -G DEB: the install rules under /usr, the binary stripped),
# and checks it: the files under /usr, dependencies found in the binary, lintian without
# errors, the AppStream metadata and the desktop entry valid, the packaged program's
# --version. The package is left in ${WORK}/out for the test that runs it
# (InstalledPackageTest.cpp).
#
# Arguments: BUILD_DIR, PROGRAM (the build's executable), WORK, VERSION, APPSTREAM_ID.
# A tool that is missing skips the test (and the run test after it) with a message naming it.
set(out "${WORK}/out")
file(REMOVE_RECURSE "${out}" "${WORK}/root")
file(MAKE_DIRECTORY "${out}")

set(missing "")
foreach(tool cpack dpkg-deb dpkg-shlibdeps file lintian appstreamcli desktop-file-validate)
    find_program(found_${tool} ${tool})
    if(NOT found_${tool})
        list(APPEND missing ${tool})
    endif()
endforeach()
if(missing)
    file(WRITE "${out}/SKIPPED" "missing: ${missing}\n")
    message("SKIP: the package cannot be built or checked without ${missing}")
    return()
endif()

function(run)
    cmake_parse_arguments(R "" "OUTPUT;WORKING_DIRECTORY" "COMMAND" ${ARGN})
    if(NOT R_WORKING_DIRECTORY)
        set(R_WORKING_DIRECTORY "${WORK}")
    endif()
    execute_process(COMMAND ${R_COMMAND} WORKING_DIRECTORY "${R_WORKING_DIRECTORY}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        list(JOIN R_COMMAND " " shown)
        message(FATAL_ERROR "${shown} failed (${result}):\n${output}")
    endif()
    if(R_OUTPUT)
        set(${R_OUTPUT} "${output}" PARENT_SCOPE)
    endif()
endfunction()

run(COMMAND cpack -G DEB -B "${out}" WORKING_DIRECTORY "${BUILD_DIR}")

file(GLOB debs "${out}/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "want one package in ${out}, found: ${debs}")
endif()
run(COMMAND dpkg --print-architecture OUTPUT arch)
string(STRIP "${arch}" arch)
if(NOT debs STREQUAL "${out}/duofolio_${VERSION}_${arch}.deb")
    message(FATAL_ERROR "package named ${debs}")
endif()
set(deb "${debs}")

# The control fields: the version from the project, the libraries found in the binary.
run(COMMAND dpkg-deb --field "${deb}" Package Version Architecture Depends Recommends OUTPUT control)
message("${control}")
foreach(want "Package: duofolio\n" "Version: ${VERSION}\n" "Architecture: ${arch}\n" "libc6 (>="
        "libqt6widgets6 (>=" "libqt6gui6 (>=" "zlib1g (>=" "libarchive13 (>=" "qt6-image-formats-plugins"
        "libqt6sql6-sqlite"
        "unar, 7zip, bubblewrap")
    string(FIND "${control}" "${want}" at)
    if(at LESS 0)
        message(FATAL_ERROR "the control fields lack \"${want}\"")
    endif()
endforeach()

# The description names every kind of file the viewer opens.
run(COMMAND dpkg-deb --field "${deb}" Description OUTPUT description)
foreach(kind "folder" "ZIP" "CBZ" "RAR" "CBR" "7z" "CB7" "tar" "CBT")
    if(NOT description MATCHES "[ ,]${kind}[ ,.\n]")
        message(FATAL_ERROR "the description does not name ${kind}:\n${description}")
    endif()
endforeach()

# The files, all under /usr, owned by root.
run(COMMAND dpkg-deb --contents "${deb}" OUTPUT contents)
set(id "${APPSTREAM_ID}")
foreach(want "-rwxr-xr-x root/root .* ./usr/lib/duofolio/duofolio\n"
        "-rwxr-xr-x root/root .* ./usr/lib/duofolio/duofolio-unpack\n"
        "lrwxrwxrwx root/root .* ./usr/bin/duofolio -> ../lib/duofolio/duofolio\n"
        " ./usr/share/applications/duofolio.desktop\n" " ./usr/share/icons/hicolor/scalable/apps/duofolio.svg\n"
        " ./usr/share/metainfo/${id}.metainfo.xml\n" " ./usr/share/man/man1/duofolio.1.gz\n"
        " ./usr/share/doc/duofolio/copyright\n" " ./usr/share/doc/duofolio/changelog.gz\n")
    if(NOT contents MATCHES "${want}")
        message(FATAL_ERROR "the package lacks ${want}:\n${contents}")
    endif()
endforeach()
string(REGEX MATCHALL "\n[^\n]* \\./[^\n]*" entries "\n${contents}")
foreach(entry ${entries})
    if(NOT entry MATCHES " root/root " OR NOT entry MATCHES " \\./(usr/.*)?$")
        message(FATAL_ERROR "outside /usr or not root's:${entry}")
    endif()
endforeach()

# What a desktop and a software centre read.
set(root "${WORK}/root")
run(COMMAND dpkg-deb -x "${deb}" "${root}")
file(READ "${root}/usr/share/applications/duofolio.desktop" entry)
if(NOT entry MATCHES "\nExec=/usr/lib/duofolio/duofolio %f\n")
    message(FATAL_ERROR "the desktop entry does not start the packaged program:\n${entry}")
endif()
run(COMMAND desktop-file-validate "${root}/usr/share/applications/duofolio.desktop")
run(COMMAND appstreamcli validate --no-net "${root}/usr/share/metainfo/${id}.metainfo.xml")
# The packaged program is the one the other tests ran (the same build ID), stripped.
run(COMMAND file -L "${PROGRAM}" OUTPUT built)
run(COMMAND file -L "${root}/usr/lib/duofolio/duofolio" OUTPUT packaged)
if(NOT built MATCHES "BuildID\\[[A-Za-z0-9]+\\]=([0-9a-f]+)")
    message(FATAL_ERROR "the build's program has no build ID: ${built}")
endif()
set(id_built "${CMAKE_MATCH_1}")
if(NOT packaged MATCHES "BuildID\\[[A-Za-z0-9]+\\]=([0-9a-f]+)" OR NOT CMAKE_MATCH_1 STREQUAL id_built)
    message(FATAL_ERROR "the package holds another program than ${PROGRAM}:\n${built}${packaged}")
endif()
if(NOT packaged MATCHES ", stripped")
    message(FATAL_ERROR "the packaged program is not stripped: ${packaged}")
endif()
run(COMMAND "${root}/usr/bin/duofolio" --version OUTPUT version)
if(NOT version STREQUAL "duofolio ${VERSION}\n")
    message(FATAL_ERROR "--version printed: ${version}")
endif()
file(REMOVE_RECURSE "${root}")

# lintian: errors fail the test; warnings are printed here, and kept in lintian.txt.
execute_process(COMMAND lintian --fail-on error --display-level ">=warning" "${deb}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(WRITE "${WORK}/lintian.txt" "${output}")
message("lintian:\n${output}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lintian reports errors (${result})")
endif()
