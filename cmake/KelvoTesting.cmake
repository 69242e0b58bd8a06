# kelvo_add_test(NAME <target> LABEL <module> SOURCES ... LIBS ...)
# One test executable per module. Its main gives the process a scratch HOME and
# XDG folders, so no test can reach the real home folder or the real Trash.
find_package(GTest REQUIRED)

function(kelvo_add_test)
  cmake_parse_arguments(T "" "NAME;LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} kelvo_test_support GTest::gtest GTest::gmock)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABEL}" TIMEOUT 900)
  if(KELVO_SANITIZE)
    set_property(TEST ${T_NAME} APPEND PROPERTY ENVIRONMENT
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan_suppressions.txt")
  endif()
endfunction()
