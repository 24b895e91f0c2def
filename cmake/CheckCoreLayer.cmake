# Fails when the core library can reach the window side. Run by CTest (test core_layer):
#   cmake -DINPUTS=<CoreLayerInputs.cmake> -P CheckCoreLayer.cmake
# INPUTS sets CORE_SOURCES and CORE_LINKS (the core library's sources and link libraries as
# the build has them), WIDGETS_INCLUDE (Qt Widgets' include folders) and SOURCE_ROOT (src/).
#
# Every core source under SOURCE_ROOT is read, and so is every project header it reaches
# through its includes, however deep. None may include
#   - a Qt Widgets header (<QtWidgets/...>, or a name Qt Widgets' include folder holds),
#   - window glue (a path with a window/ folder), or ui/, app/ or platform/ headers;
# and the core may not link Qt Widgets or the window and platform libraries.
cmake_minimum_required(VERSION 3.25)

include(${INPUTS})

set(widgetsFolders)
foreach(dir IN LISTS WIDGETS_INCLUDE)
    if(dir MATCHES "/QtWidgets/?$")
        list(APPEND widgetsFolders "${dir}")
    endif()
endforeach()
if(NOT widgetsFolders)
    message(FATAL_ERROR "Qt Widgets' include folder is unknown: the check cannot tell a widget header")
endif()

set(faults)

foreach(lib IN LISTS CORE_LINKS)
    if(lib MATCHES "Widgets|duofolio_ui|duofolio_platform")
        list(APPEND faults "the core library links ${lib}")
    endif()
endforeach()

# The files to read: the core's own sources under src/, then what they include.
set(queue)
foreach(source IN LISTS CORE_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${SOURCE_ROOT}" NORMALIZE)
    cmake_path(IS_PREFIX SOURCE_ROOT "${source}" NORMALIZE inTree)
    if(inTree AND EXISTS "${source}")
        list(APPEND queue "${source}")
    endif()
endforeach()
list(REMOVE_DUPLICATES queue)
if(NOT queue)
    message(FATAL_ERROR "The core library lists no sources under ${SOURCE_ROOT}")
endif()

set(seen ${queue})
set(checked 0)
while(queue)
    list(POP_FRONT queue file)
    math(EXPR checked "${checked} + 1")
    cmake_path(RELATIVE_PATH file BASE_DIRECTORY "${SOURCE_ROOT}" OUTPUT_VARIABLE shown)
    cmake_path(GET file PARENT_PATH fileDir)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
            continue()
        endif()
        set(bracket "${CMAKE_MATCH_1}")
        set(name "${CMAKE_MATCH_2}")

        set(why)
        if(name MATCHES "^QtWidgets/")
            set(why "a Qt Widgets header")
        elseif(name MATCHES "(^|/)window/")
            set(why "window glue")
        elseif(name MATCHES "^(ui|app|platform)/")
            set(why "a ${CMAKE_MATCH_1}/ header")
        elseif(bracket STREQUAL "<" AND NOT name MATCHES "/")
            foreach(dir IN LISTS widgetsFolders)
                if(EXISTS "${dir}/${name}" AND NOT IS_DIRECTORY "${dir}/${name}")
                    set(why "a Qt Widgets header")
                endif()
            endforeach()
        endif()
        if(why)
            if(bracket STREQUAL "<")
                list(APPEND faults "${shown} includes <${name}>: ${why}")
            else()
                list(APPEND faults "${shown} includes \"${name}\": ${why}")
            endif()
            continue()
        endif()

        # A project header is read in turn: first beside the including file (quoted form
        # only), then from the core's include root.
        set(candidates)
        if(bracket STREQUAL "\"")
            list(APPEND candidates "${fileDir}/${name}")
        endif()
        list(APPEND candidates "${SOURCE_ROOT}/${name}")
        foreach(candidate IN LISTS candidates)
            cmake_path(NORMAL_PATH candidate)
            if(EXISTS "${candidate}" AND NOT IS_DIRECTORY "${candidate}")
                if(NOT candidate IN_LIST seen)
                    list(APPEND seen "${candidate}")
                    list(APPEND queue "${candidate}")
                endif()
                break()
            endif()
        endforeach()
    endforeach()
endwhile()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "The core library must not see widget, window or platform headers:\n  ${text}")
endif()
message(STATUS "core layer: ${checked} files read, none reaches the window side")
