# Run after a Qt Test program is built: asks it for its test functions (-functions) and writes
# one test per function, each a process of its own, into the file ctest includes.
#     cmake -DPROGRAM=... -DPREFIX=Shell. -DEXCLUDE=a,b -DTIMEOUT=120 -DOUT=... -P DiscoverQtTests.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${PROGRAM} -functions
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} -functions failed (${status}):\n${listing}${errors}")
endif()

string(REPLACE "," ";" EXCLUDE "${EXCLUDE}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(count 0)
foreach(line ${lines})
    if(NOT line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)\\(\\)$")
        continue()
    endif()
    set(name ${CMAKE_MATCH_1})
    if(name IN_LIST EXCLUDE)
        continue()
    endif()
    string(APPEND script
        "add_test([=[${PREFIX}${name}]=] [==[${PROGRAM}]==] ${name})\n"
        "set_tests_properties([=[${PREFIX}${name}]=] PROPERTIES "
        "ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT ${TIMEOUT})\n")
    math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} -functions listed no test function:\n${listing}")
endif()
file(WRITE ${OUT} "${script}")
