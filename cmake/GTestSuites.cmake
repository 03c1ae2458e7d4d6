# Writes CTEST_FILE with one CTest test per GoogleTest suite of
# TEST_EXECUTABLE, named NAME/suite, whose cases run in one process. Run
# after the executable is built. Also takes LABELS, COST and ENVIRONMENT.
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Could not list the tests of ${TEST_EXECUTABLE} (${result}):\n${listing}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
  # A suite's line is its name and a dot (with a type comment for typed suites);
  # its cases follow indented.
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.( .*)?$")
    set(test "${NAME}/${CMAKE_MATCH_1}")
    string(APPEND script
      "add_test([=[${test}]=] [=[${TEST_EXECUTABLE}]=] [=[--gtest_filter=${CMAKE_MATCH_1}.*]=])\n"
      "set_tests_properties([=[${test}]=] PROPERTIES LABELS [=[${LABELS}]=] COST ${COST}"
      " ENVIRONMENT [=[${ENVIRONMENT}]=])\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
