# Run by cpack before it installs: builds the targets the package ships and
# nothing else (no tests, benchmarks or tools beyond the skin maker the
# skins need), with as many jobs as CMAKE_BUILD_PARALLEL_LEVEL asks for, or
# one a core.
#   cmake -DBINARY_DIR=<build> -DCONFIG=<config> -P GlyphoraPackageBuild.cmake
if(DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL})
  set(jobs "")
else()
  cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} --config ${CONFIG} --target glyphora
                        --parallel ${jobs}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Building the packaged program failed")
endif()
