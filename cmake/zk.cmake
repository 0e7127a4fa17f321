# Build helpers shared by every source folder.
#
# zk_area(<target> [PART_OF <shared library>] [DEPS <targets>...]
#         [LIBS <outside libraries>...] [TEST_DEPS <targets>...])
#   One static library from the folder's *.cpp and *.c files, tests and fuzz
#   targets excepted; headers are included by their path from the project root
#   ("core/ddd/ddd_file.h"). A folder without sources yet is an INTERFACE library.
#   DEPS names every area or library the area's code calls directly. A link
#   check (<target>_linkcheck, a shared object made of the area's objects and
#   linked with -Wl,--no-undefined against the link checks of its DEPS only)
#   makes a call into an area that is not declared a link error.
#   PART_OF: the area's archive goes whole into that shared library (the
#   platform's areas into zk_platform); its tests and fuzz targets link the
#   shared library, so that its state exists once per process.
#   Each <name>_test.cpp beside the sources is one test executable
#   <target>_<name>_test; in the fuzz build each <name>_fuzz.cpp is one
#   libFuzzer target, with seeds in seeds/<name>/.
function(zk_area target)
  cmake_parse_arguments(ARG "" "PART_OF" "DEPS;LIBS;TEST_DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  list(FILTER srcs EXCLUDE REGEX "_(test|fuzz)\\.cpp$")
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${ARG_LIBS})
    set_property(GLOBAL APPEND PROPERTY ZK_LINK_CHECKED_AREAS ${target})
    set_target_properties(${target} PROPERTIES ZK_DEPS "${ARG_DEPS}" ZK_LIBS "${ARG_LIBS}")
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS} ${ARG_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY ZK_AREAS ${target})

  if(ARG_PART_OF)
    set_property(GLOBAL APPEND PROPERTY ZK_PARTS_OF_${ARG_PART_OF} ${target})
    set(user ${ARG_PART_OF})
  else()
    set_property(GLOBAL APPEND PROPERTY ZK_ALL_LIBS ${target})
    set(user ${target})
  endif()

  if(ZK_BUILD_TESTS)
    file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
    foreach(t ${tests})
      get_filename_component(name ${t} NAME_WE)
      zk_test(${target}_${name} SOURCES ${t} DEPS ${user} ${ARG_TEST_DEPS})
    endforeach()
  endif()

  if(ZK_FUZZ)
    file(GLOB fuzzers CONFIGURE_DEPENDS ${dir}/*_fuzz.cpp)
    foreach(f ${fuzzers})
      get_filename_component(name ${f} NAME_WE)
      zk_fuzz_target(${name} SOURCES ${f} DEPS ${user} ${ARG_TEST_DEPS})
    endforeach()
  endif()
endfunction()

# zk_test(<executable> SOURCES <files>... DEPS <targets>...): one GoogleTest
# executable, registered with CTest.
function(zk_test exe)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${exe} ${ARG_SOURCES})
  target_link_libraries(${exe} PRIVATE ${ARG_DEPS} zk_testing GTest::gtest_main GTest::gmock)
  # One variable per property: gtest_discover_tests flattens a list value,
  # which would drop every variable after the first.
  gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "ZK_BUILD_DIR=${CMAKE_BINARY_DIR}"
               ENVIRONMENT_MODIFICATION "ZK_SOURCE_DIR=set:${CMAKE_SOURCE_DIR}")
endfunction()

# zk_fuzz_target(<name> SOURCES <files>... DEPS <targets>...): one libFuzzer
# target in <build>/fuzz/. Seeds kept in the source tree sit in seeds/<name>/
# beside the target; <build>/fuzz/<name>.seeds lists them for scripts/test.
function(zk_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(fuzz_all ${name})
  set(seed_dirs)
  if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/seeds/${name})
    list(APPEND seed_dirs ${CMAKE_CURRENT_SOURCE_DIR}/seeds/${name})
  endif()
  list(APPEND seed_dirs ${CMAKE_BINARY_DIR}/seeds/${name})
  list(JOIN seed_dirs "\n" seed_text)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/fuzz/${name}.seeds CONTENT "${seed_text}\n")
endfunction()

# zk_tool(<name> SOURCES <files>... DEPS <targets>...): a command-line tool in
# bin/. Its tests, tests/*_test.cpp in the tool's folder, are built with it and
# always find it built.
function(zk_tool name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;TEST_DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  if(ZK_BUILD_TESTS)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
    foreach(t ${tests})
      get_filename_component(test_name ${t} NAME_WE)
      string(REPLACE "-" "_" stem ${name})
      zk_test(zk_tool_${stem}_${test_name} SOURCES ${t} DEPS ${ARG_DEPS} ${ARG_TEST_DEPS})
      add_dependencies(zk_tool_${stem}_${test_name} ${name})
    endforeach()
  endif()
endfunction()

# zk_embed_strings(<target> <text source>): compiles a resource text source
# (format in platform/system/resource_file.h) with qrs-build and links the bytes
# into the target as its own string table, which LoadStringW reads on its
# module handle.
function(zk_embed_strings target source)
  get_filename_component(src ${source} ABSOLUTE)
  get_filename_component(stem ${source} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${stem}_resources.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND qrs-build ${src} --c-source ${out}
    DEPENDS qrs-build ${src}
    COMMENT "Embedding the string table of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()

# zk_shared_from_areas(<target> OUTPUT_NAME <name> [LIBS <outside libraries>...]):
# the shared library made of every area declared PART_OF <target>, whole, and
# linked with the outside libraries those areas name. Called once all those
# areas exist.
function(zk_shared_from_areas target)
  cmake_parse_arguments(ARG "" "OUTPUT_NAME" "LIBS" ${ARGN})
  get_property(parts GLOBAL PROPERTY ZK_PARTS_OF_${target})
  set(archives)
  set(libs ${ARG_LIBS})
  foreach(part ${parts})
    get_target_property(type ${part} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND archives ${part})
      get_target_property(part_libs ${part} ZK_LIBS)
      if(part_libs)
        list(APPEND libs ${part_libs})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES libs)
  zk_empty_source(empty)
  add_library(${target} SHARED ${empty})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME} LINKER_LANGUAGE CXX)
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  # The archives are named by file so that their own link interfaces (the
  # other areas) do not come along a second time.
  set(whole)
  foreach(a ${archives})
    list(APPEND whole $<TARGET_FILE:${a}>)
  endforeach()
  target_link_libraries(${target} PRIVATE -Wl,--whole-archive ${whole} -Wl,--no-whole-archive ${libs})
  # Under clang's sanitizers the runtime lives in the executable only.
  if(NOT ZK_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  if(archives)
    add_dependencies(${target} ${archives})
  endif()
endfunction()

# An empty source file for libraries made only of archives.
function(zk_empty_source out_var)
  set(file ${CMAKE_BINARY_DIR}/zk_empty.cpp)
  file(CONFIGURE OUTPUT ${file} CONTENT "// Libraries made only of archives need one source.\n")
  set(${out_var} ${file} PARENT_SCOPE)
endfunction()

# zk_finish_areas(): the link checks of every area, once all targets exist.
function(zk_finish_areas)
  if(ZK_FUZZ)
    return()  # sanitizer runtimes are not linked into shared objects under clang
  endif()
  zk_empty_source(empty)
  get_property(areas GLOBAL PROPERTY ZK_LINK_CHECKED_AREAS)
  foreach(area ${areas})
    get_target_property(deps ${area} ZK_DEPS)
    get_target_property(libs ${area} ZK_LIBS)
    set(check ${area}_linkcheck)
    add_library(${check} SHARED ${empty})
    set_target_properties(${check} PROPERTIES LINKER_LANGUAGE CXX
                          LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/linkcheck)
    set(against)
    foreach(dep ${deps})
      if(dep IN_LIST areas)
        list(APPEND against ${dep}_linkcheck)
      elseif(TARGET ${dep})
        get_target_property(type ${dep} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY" AND NOT dep MATCHES "::")
          continue()  # an area without sources yet gives nothing to link
        endif()
        list(APPEND against ${dep})
      else()
        message(FATAL_ERROR "${area} declares ${dep}, which is no target")
      endif()
    endforeach()
    if(NOT libs)
      set(libs)
    endif()
    target_link_libraries(${check} PRIVATE -Wl,--whole-archive $<TARGET_FILE:${area}> -Wl,--no-whole-archive
                          ${against} ${libs})
    target_link_options(${check} PRIVATE -Wl,--no-undefined)
    add_dependencies(${check} ${area})
  endforeach()
endfunction()

# zk_header_checks(<folders>...): every header of the folders compiles on its
# own (target zk_header_check, one generated source per header), and a test
# checks that each source includes its own header first.
function(zk_header_checks)
  set(headers)
  foreach(folder ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    list(APPEND headers ${found})
  endforeach()
  set(srcs)
  foreach(h ${headers})
    string(REGEX REPLACE "[/.-]" "_" stem ${h})
    set(src ${CMAKE_BINARY_DIR}/header_check/${stem}.cpp)
    file(CONFIGURE OUTPUT ${src} CONTENT "#include \"${h}\"\n")
    list(APPEND srcs ${src})
  endforeach()
  add_library(zk_header_check OBJECT ${srcs})
  target_include_directories(zk_header_check PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(zk_header_check PRIVATE GTest::gtest GTest::gmock SQLite::SQLite3)
  if(ZK_BUILD_TESTS)
    add_test(NAME Layout.EachSourceIncludesItsOwnHeaderFirst
             COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} "-DFOLDERS=${ARGN}"
                     -P ${CMAKE_SOURCE_DIR}/cmake/own_header_first.cmake)
  endif()
endfunction()
