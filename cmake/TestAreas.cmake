# Test areas and the executables they share.
#
# Each folder of tests/unit and tests/ui is an area. Several areas are linked into one executable, so that a
# clean build links a few large test programs instead of one per folder; an area still runs only its own
# tests, chosen with a GoogleTest filter made from the suites its files define.

# A GoogleTest executable made of SOURCES, which finds the fixtures and the built resources.
function(quova_test_executable TARGET)
  add_executable(${TARGET} ${ARGN})
  target_link_libraries(${TARGET} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  # Test code runs once per test: compiled without optimisation it builds in about half the time, while
  # the code under test keeps the build type's options.
  target_compile_options(${TARGET} PRIVATE -O0)
  target_include_directories(${TARGET} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${TARGET} PRIVATE QUOVA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                             QUOVA_BINARY_DIR="${CMAKE_BINARY_DIR}")
endfunction()

# Sets OUT to the --gtest_filter expression that selects the tests defined in SOURCES: "Suite.*" for plain and
# fixture tests, "*/Suite.*" for value-parameterised ones (Prefix/Suite.Test/N) and "Suite/*" for typed ones
# (Suite/N.Test). CMake runs again whenever one of the sources changes, so a new suite is always seen.
function(quova_area_filter OUT)
  set(patterns)
  foreach(src ${ARGN})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
    file(READ ${src} text)
    string(REGEX MATCHALL
           "(^|[^A-Za-z0-9_])(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[ \t\r\n]*\\([ \t\r\n]*[A-Za-z_][A-Za-z0-9_]*"
           hits "${text}")
    foreach(hit ${hits})
      string(REGEX REPLACE "^.*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[ \t\r\n]*\\([ \t\r\n]*([A-Za-z0-9_]+)$"
             "\\1;\\2" parts "${hit}")
      list(GET parts 0 kind)
      list(GET parts 1 suite)
      if(kind STREQUAL "TEST_P")
        list(APPEND patterns "*/${suite}.*")
      elseif(kind MATCHES "^TYPED_TEST")
        list(APPEND patterns "${suite}/*")
      else()
        list(APPEND patterns "${suite}.*")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES patterns)
  list(JOIN patterns ":" filter)
  set(${OUT} "${filter}" PARENT_SCOPE)
endfunction()

# Sets <PREFIX>_<AREA>_PARTS to the names of the area's files that define tests (without ".cpp") and, for
# each, <PREFIX>_<AREA>_PART_<name>_FILTER: the filter of the suites that file is the first in the area to
# define, so that the parts together run each of the area's tests once (a fixture whose tests are spread
# over several files runs whole in the part of the first).
function(quova_area_parts PREFIX AREA)
  set(parts)
  set(taken)
  foreach(src ${${PREFIX}_${AREA}_SOURCES})
    quova_area_filter(filter ${src})
    string(REPLACE ":" ";" patterns "${filter}")
    set(own)
    foreach(pattern ${patterns})
      if(NOT pattern IN_LIST taken)
        list(APPEND own ${pattern})
        list(APPEND taken ${pattern})
      endif()
    endforeach()
    if(own)
      get_filename_component(name ${src} NAME_WE)
      list(APPEND parts ${name})
      list(JOIN own ":" own)
      set(${PREFIX}_${AREA}_PART_${name}_FILTER "${own}" PARENT_SCOPE)
    endif()
  endforeach()
  set(${PREFIX}_${AREA}_PARTS ${parts} PARENT_SCOPE)
endfunction()

# Sets <PREFIX>_AREAS to the areas under DIR (its folders that hold .cpp files, in name order) and, for each
# area, <PREFIX>_<area>_SOURCES and <PREFIX>_<area>_FILTER.
function(quova_test_areas PREFIX DIR)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${DIR}/*.cpp)
  set(areas)
  foreach(src ${all})
    file(RELATIVE_PATH rel ${DIR} ${src})
    if(rel MATCHES "^([^/]+)/")
      list(APPEND areas ${CMAKE_MATCH_1})
      list(APPEND sources_${CMAKE_MATCH_1} ${src})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES areas)
  list(SORT areas)
  foreach(area ${areas})
    quova_area_filter(filter ${sources_${area}})
    set(${PREFIX}_${area}_SOURCES ${sources_${area}} PARENT_SCOPE)
    set(${PREFIX}_${area}_FILTER "${filter}" PARENT_SCOPE)
  endforeach()
  set(${PREFIX}_AREAS ${areas} PARENT_SCOPE)
endfunction()

# Makes TARGET from the sources of the areas that follow PREFIX, and the test "<TARGET>.areas", which fails
# when a test of TARGET belongs to no area (a suite the filters do not know would otherwise never run).
# Two areas may not define the same suite: its tests would run under both.
function(quova_shared_test_executable TARGET PREFIX)
  set(sources)
  set(claimed)
  foreach(area ${ARGN})
    list(APPEND sources ${${PREFIX}_${area}_SOURCES})
    string(REPLACE ":" ";" patterns "${${PREFIX}_${area}_FILTER}")
    foreach(pattern ${patterns})
      if(pattern IN_LIST claimed)
        message(FATAL_ERROR "${TARGET}: the tests \"${pattern}\" are defined in more than one area (one is "
                            "${area}); give each area's suites names of their own")
      endif()
      list(APPEND claimed ${pattern})
    endforeach()
  endforeach()
  quova_test_executable(${TARGET} ${sources})
  list(JOIN claimed ":" claimed)
  add_test(NAME ${TARGET}.areas COMMAND $<TARGET_FILE:${TARGET}> --gtest_list_tests "--gtest_filter=-${claimed}")
  # The listing names a test on a line of its own, indented by two spaces.
  set_tests_properties(${TARGET}.areas PROPERTIES FAIL_REGULAR_EXPRESSION "\n  [A-Za-z0-9_]")
endfunction()
