# Writes OUTPUT, a ctest file with one test for each suite of the unit test
# program TEST_BINARY, run in WORKING_DIRECTORY. Most unit tests take less
# time than the program's start under the sanitizers, so a suite runs in one
# process; GoogleTest names the case that fails or skips.
execute_process(COMMAND "${TEST_BINARY}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_BINARY} --gtest_list_tests failed: ${status}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(tests "")
foreach(line IN LISTS lines)
  # "Suite." or "Prefix/Suite." at the start of a line (a typed suite adds
  # "  # TypeParam = ..."); its cases follow, indented.
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND tests
           "add_test([=[${suite}]=] [=[${TEST_BINARY}]=] [=[--gtest_filter=${suite}.*]=])\n"
           "set_tests_properties([=[${suite}]=] PROPERTIES"
           " WORKING_DIRECTORY [=[${WORKING_DIRECTORY}]=])\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${tests}")
