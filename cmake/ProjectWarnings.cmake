# One place for the warning set of every target of this project.
function(project_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()

# The scheduling cost of a test with the given labels. CTest starts the
# costliest tests first when it has no timings of an earlier run (a fresh
# build): the tests that wait on the simulated logger or a window then run
# beside each other and the many short ones fill the gaps, instead of the long
# ones starting last and holding up the end.
function(test_cost labels out)
  if("e2e" IN_LIST labels OR "roundtrip" IN_LIST labels)
    set(${out} 10 PARENT_SCOPE)
  elseif("gui" IN_LIST labels)
    set(${out} 5 PARENT_SCOPE)
  else()
    set(${out} 0 PARENT_SCOPE)
  endif()
endfunction()

# Adds a GoogleTest executable registered with CTest under the given label.
# The programs it runs keep their register in the build folder, not in the
# user's data folder. COST: the scheduling cost, where the label's is wrong.
#
# A unit test executable is one CTest test per suite: its cases take a few
# milliseconds each, far less than starting a process for each of them, and
# the output names the case that failed. Other executables are one CTest test
# per case, so that the cases that wait on the simulated logger run side by
# side.
function(add_unit_test name label)
  cmake_parse_arguments(ARG "" "COST" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  project_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  test_cost(${label} cost)
  if(DEFINED ARG_COST)
    set(cost ${ARG_COST})
  endif()
  set(environment XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-data-home)
  if(label STREQUAL "unit")
    set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -D TEST_EXECUTABLE=$<TARGET_FILE:${name}> -D NAME=${name}
        -D CTEST_FILE=${ctest_file} -D LABELS=${label} -D COST=${cost} -D ENVIRONMENT=${environment}
        -P ${PROJECT_SOURCE_DIR}/cmake/GTestSuites.cmake
      BYPRODUCTS ${ctest_file}
      VERBATIM)
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake)
    file(WRITE ${include_file}
      "if(EXISTS \"${ctest_file}\")\n  include(\"${ctest_file}\")\n"
      "else()\n  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
  else()
    include(GoogleTest)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${label} COST ${cost}
      ENVIRONMENT ${environment})
  endif()
endfunction()
