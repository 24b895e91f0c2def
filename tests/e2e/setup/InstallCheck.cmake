# Installs the build into a staging folder under a prefix with a space and a dollar sign, and
# checks what a desktop needs to offer "Open with Duofolio", and the manual page and licence.
file(REMOVE_RECURSE "${STAGE}")
set(prefix "/opt/duofolio test/$HOME")
set(ENV{DESTDIR} "${STAGE}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "install failed: ${output}")
endif()
set(root "${STAGE}${prefix}")

foreach(f lib/duofolio/duofolio lib/duofolio/duofolio-unpack bin/duofolio share/applications/duofolio.desktop
        share/icons/hicolor/scalable/apps/duofolio.svg share/man/man1/duofolio.1.gz
        share/doc/duofolio/copyright share/doc/duofolio/changelog.gz)
    if(NOT EXISTS "${root}/${f}")
        message(FATAL_ERROR "not installed: ${f}")
    endif()
endforeach()
file(READ_SYMLINK "${root}/bin/duofolio" link)
if(NOT link STREQUAL "../lib/duofolio/duofolio")
    message(FATAL_ERROR "bin/duofolio points to ${link}")
endif()

file(READ "${root}/share/applications/duofolio.desktop" entry)
# Quoted because of the space; the dollar escaped for the Exec key.
set(expected "Exec=\"/opt/duofolio test/\\\\$HOME/lib/duofolio/duofolio\" %f\n")
string(FIND "${entry}" "${expected}" at)
if(at LESS 0)
    message(FATAL_ERROR "Exec line wrong, want ${expected} in:\n${entry}")
endif()
foreach(type image/jpeg image/png image/bmp image/gif image/webp image/vnd.microsoft.icon image/tiff
        image/avif image/jxl image/heic image/heif
        application/zip application/vnd.comicbook+zip application/vnd.comicbook-rar application/x-cbr
        application/vnd.rar application/x-7z-compressed application/x-cb7 application/x-tar application/x-cbt)
    string(FIND "${entry}" "${type};" at)
    if(at LESS 0)
        message(FATAL_ERROR "MimeType lacks ${type}")
    endif()
endforeach()
find_program(validate desktop-file-validate)
if(validate)
    execute_process(COMMAND "${validate}" "${root}/share/applications/duofolio.desktop"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "desktop-file-validate: ${output}")
    endif()
endif()
file(REMOVE_RECURSE "${STAGE}")
