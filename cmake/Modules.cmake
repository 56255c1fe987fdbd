# A module is a static library made of every .cpp below its folders, so adding a file needs no
# edit here. A folder with no sources yet yields an interface library.
function(okey_library name)
  cmake_parse_arguments(A "" "" "DIRS;DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  set(srcs)
  foreach(d IN LISTS A_DIRS)
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  foreach(e IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${e}")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# A test executable made of every .cpp in tests/<dir>; LABELS "unit" also run under sanitizers.
# PROPERTIES are more test properties of each of its tests (FIXTURES_REQUIRED ...).
function(okey_test name)
  cmake_parse_arguments(A "" "DIR" "DEPS;LABELS;EXCLUDE;PROPERTIES" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${A_DIR}/*.cpp)
  foreach(e IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${e}")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE OKEY_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                             OKEY_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Every test file includes gtest and gmock, the heaviest headers of most of them: parsed once
  # per executable in the clang (sanitizer) builds. Not with GCC 12, which loses the system-header
  # status of precompiled headers and so reports its false string warnings inside libstdc++.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  # The sanitizer builds make only what they run (./dev builds unit_tests there).
  if("unit" IN_LIST A_LABELS)
    add_dependencies(unit_tests ${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS "${A_LABELS}" ${A_PROPERTIES}
                       WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
endfunction()

# A benchmark executable made of every .cpp in bench/<dir>.
function(okey_bench name)
  cmake_parse_arguments(A "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/${A_DIR}/*.cpp)
  foreach(e IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${e}")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE OKEY_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                             OKEY_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
