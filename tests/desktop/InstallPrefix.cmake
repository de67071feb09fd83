# Installs the build into PREFIX, fresh, and compiles the MIME packages there, as a distribution
# does after installing a package.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
execute_process(COMMAND update-mime-database ${PREFIX}/${DATADIR}/mime RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "update-mime-database refused the installed packages: ${result}")
endif()
