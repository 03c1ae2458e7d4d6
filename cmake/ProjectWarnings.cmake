# One place for the warning set of every target of this project.
function(project_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()

# Adds a GoogleTest executable registered with CTest under the given label.
# The programs it runs keep their register in the build folder, not in the
# user's data folder.
function(add_unit_test name label)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  project_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${label}
    ENVIRONMENT XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-data-home)
endfunction()
