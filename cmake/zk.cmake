# Build helpers shared by every source folder.
#
# zk_folder_library(<target> [DEPS <targets>...])
#   One static library from the folder's top-level *.cpp files; headers are
#   included by their path from the project root ("core/ddd_file.h").
#   A folder without sources yet becomes an INTERFACE library.
#   Also registers tests/*_test.cpp (one executable each) and, in the fuzz
#   build, fuzz/*_fuzz.cpp (one libFuzzer target each).
function(zk_folder_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY ZK_ALL_LIBS ${target})

  if(ZK_BUILD_TESTS)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
    file(GLOB test_support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp)
    foreach(t ${tests})
      get_filename_component(name ${t} NAME_WE)
      set(exe ${target}_${name})
      add_executable(${exe} ${t} ${test_support})
      target_link_libraries(${exe} PRIVATE ${target} ${ARG_TEST_DEPS} zk_testing GTest::gtest_main GTest::gmock)
      # One variable per property: gtest_discover_tests flattens a list value,
      # which would drop every variable after the first.
      gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "ZK_BUILD_DIR=${CMAKE_BINARY_DIR}"
                   ENVIRONMENT_MODIFICATION "ZK_SOURCE_DIR=set:${CMAKE_SOURCE_DIR}")
    endforeach()
  endif()

  if(ZK_FUZZ)
    file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*_fuzz.cpp)
    foreach(f ${fuzzers})
      get_filename_component(name ${f} NAME_WE)
      add_executable(${name} ${f})
      target_link_libraries(${name} PRIVATE ${target} ${ARG_TEST_DEPS})
      target_link_options(${name} PRIVATE -fsanitize=fuzzer)
      set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
      add_dependencies(fuzz_all ${name})
    endforeach()
  endif()
endfunction()

# zk_tool(<name> SOURCES <files>... DEPS <targets>...): a command-line tool in bin/.
function(zk_tool name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()
