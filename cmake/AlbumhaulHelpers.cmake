# SPDX-License-Identifier: MIT
# Compiler settings every target of the project shares.
function(albumhaul_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(ALBUMHAUL_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII
        QT_NO_CAST_TO_ASCII
        QT_NO_URL_CAST_FROM_STRING
        QT_NO_CAST_FROM_BYTEARRAY
        QT_USE_QSTRINGBUILDER)
    if(ALBUMHAUL_SANITIZE)
        target_compile_options(${target} PRIVATE
            -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

# albumhaul_add_test(NAME SOURCES src... [LIBRARIES lib...] [GUI] [SLOW] [TIMEOUT s]
#                    [FUNCTIONS fn...])
# albumhaul_add_test(NAME SCRIPT script [ARGS arg...] [E2E] [SLOW] [TIMEOUT s])
# Builds one Qt Test program and registers it with CTest, or registers a bash script
# run with the arguments given. GUI tests run on the offscreen platform so that they
# need no display. SLOW marks a test that waits out curl's own time limits: `ctest -LE
# slow` leaves it out. E2E marks a test of the built application on a display of its
# own (label e2e: `ctest -L e2e` runs those alone). FUNCTIONS registers each test
# function as a CTest test of its own (NAME.fn), so that long waits run side by side
# and each stays within Qt Test's limit for a function.
function(albumhaul_add_test name)
    cmake_parse_arguments(ARG "GUI;SLOW;E2E" "TIMEOUT;SCRIPT" "SOURCES;LIBRARIES;FUNCTIONS;ARGS"
        ${ARGN})
    set(tests)
    if(ARG_SCRIPT)
        add_test(NAME ${name} COMMAND bash ${ARG_SCRIPT} ${ARG_ARGS})
        set(tests ${name})
    else()
        add_executable(${name} ${ARG_SOURCES})
        albumhaul_target_defaults(${name})
        target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBRARIES})
        if(ARG_FUNCTIONS)
            foreach(function IN LISTS ARG_FUNCTIONS)
                add_test(NAME ${name}.${function} COMMAND ${name} ${function})
                list(APPEND tests ${name}.${function})
            endforeach()
        else()
            add_test(NAME ${name} COMMAND ${name})
            set(tests ${name})
        endif()
    endif()
    set(env "LC_ALL=C.UTF-8")
    if(ARG_GUI)
        list(APPEND env "QT_QPA_PLATFORM=offscreen")
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set_tests_properties(${tests} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${ARG_TIMEOUT})
    set(labels)
    if(ARG_SLOW)
        list(APPEND labels slow)
    endif()
    if(ARG_E2E)
        list(APPEND labels e2e)
    endif()
    if(labels)
        set_tests_properties(${tests} PROPERTIES LABELS "${labels}")
    endif()
endfunction()
