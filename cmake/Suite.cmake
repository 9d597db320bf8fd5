# Every program must be able to create every table of the suite on a new database,
# so each subsystem hands its table declarations to one object library that all
# programs (and the tests that need the whole schema) link.

# suite_schema_sources(file...): a subsystem's files that register tables.
function(suite_schema_sources)
  foreach(f ${ARGN})
    get_filename_component(abs ${f} ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY SUITE_SCHEMA_SOURCES ${abs})
  endforeach()
endfunction()

# suite_uses_schema(target...): the target gets every registered table.
function(suite_uses_schema)
  set_property(GLOBAL APPEND PROPERTY SUITE_SCHEMA_USERS ${ARGN})
endfunction()

function(suite_link_schema)
  get_property(srcs GLOBAL PROPERTY SUITE_SCHEMA_SOURCES)
  get_property(users GLOBAL PROPERTY SUITE_SCHEMA_USERS)
  add_library(suite_schema OBJECT ${srcs})
  target_link_libraries(suite_schema PUBLIC frame)
  foreach(t ${users})
    target_link_libraries(${t} PRIVATE suite_schema)
  endforeach()
endfunction()

# suite_add_qt_test(name SOURCES ... LIBS ...): a QtTest executable run by ctest
# on the offscreen platform.
function(suite_add_qt_test name)
  cmake_parse_arguments(T "SCHEMA" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE testsupport Qt6::Test ${T_LIBS})
  if(T_SCHEMA)
    suite_uses_schema(${name})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()
