# Small helpers so that every subsystem declares its library, tests, fuzz targets and
# benchmarks the same way.

# cook_library(<name> SOURCES ... [LIBS ...])
function(cook_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# cook_tests(<name> SOURCES ... [LIBS ...])
# One GoogleTest runner per subsystem; every test case becomes its own CTest test, so
# each runs in a fresh process (Log.txt and the process-wide export tables start clean).
function(cook_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} cook_testsupport GTest::gtest_main GTest::gmock)
  set(workdir ${CMAKE_BINARY_DIR}/testrun/${name})
  file(MAKE_DIRECTORY ${workdir})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${workdir}
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "COOK_BIN_DIR=${CMAKE_BINARY_DIR}/bin;COOK_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# cook_fuzz(<name> SOURCES ... [LIBS ...])
# A libFuzzer target that the test suite runs for COOK_FUZZ_SECONDS.
function(cook_fuzz name)
  if(NOT COOK_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(workdir ${CMAKE_BINARY_DIR}/fuzzrun/${name})
  file(MAKE_DIRECTORY ${workdir}/corpus)
  # Hand-made seeds, when a target has them, start the search from valid files.
  set(seeds ${CMAKE_SOURCE_DIR}/fuzz/seeds/${name})
  if(NOT EXISTS ${seeds})
    set(seeds "")
  endif()
  add_test(NAME fuzz.${name}
    COMMAND ${name} -max_total_time=${COOK_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=10
            ${workdir}/corpus ${seeds}
    WORKING_DIRECTORY ${workdir})
endfunction()

# cook_bench(<name> SOURCES ... [LIBS ...])
function(cook_bench name)
  if(NOT COOK_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
