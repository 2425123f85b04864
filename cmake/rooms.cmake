# SPDX-License-Identifier: MIT
# Helpers that turn folders into rooms, tools, test programs and benchmarks by globbing,
# so adding a module is adding a file.

set_property(GLOBAL PROPERTY PELLAX_ROOMS "")

# pellax_room(NAME DIR [SDL] [FFMPEG] [ZLIB] [DW] [PNG])
function(pellax_room name dir)
  cmake_parse_arguments(R "SDL;FFMPEG;ZLIB;DW;PNG" "" "" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(NOT srcs)
    return()
  endif()
  add_library(${name} OBJECT ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  if(R_SDL)
    target_link_libraries(${name} PRIVATE PkgConfig::SDL2)
  endif()
  if(R_FFMPEG)
    target_link_libraries(${name} PRIVATE PkgConfig::FFMPEG)
  endif()
  if(R_ZLIB)
    target_link_libraries(${name} PRIVATE ZLIB::ZLIB)
  endif()
  if(R_DW)
    target_link_libraries(${name} PRIVATE PkgConfig::DW)
  endif()
  if(R_PNG)
    target_link_libraries(${name} PRIVATE PkgConfig::PNG)
  endif()
  set_property(GLOBAL APPEND PROPERTY PELLAX_ROOMS ${name})
endfunction()

# One static library of every room's objects; the rooms call one another freely.
function(pellax_link_rooms name)
  get_property(rooms GLOBAL PROPERTY PELLAX_ROOMS)
  add_library(${name} STATIC)
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
  foreach(r IN LISTS rooms)
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:${r}>)
  endforeach()
  get_property(extra GLOBAL PROPERTY PELLAX_EXTRA_SOURCES)
  if(extra)
    target_sources(${name} PRIVATE ${extra})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  endif()
  target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
endfunction()

# tools/NAME/*.cpp becomes the program NAME.
function(pellax_tools dir)
  file(GLOB subdirs CONFIGURE_DEPENDS LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/${dir}/*)
  foreach(sub IN LISTS subdirs)
    if(IS_DIRECTORY ${sub})
      file(GLOB srcs CONFIGURE_DEPENDS ${sub}/*.cpp)
      if(srcs)
        get_filename_component(tool ${sub} NAME)
        add_executable(${tool} ${srcs})
        target_include_directories(${tool} PRIVATE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${tool} PRIVATE pellax)
        set_target_properties(${tool} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
        set_property(GLOBAL APPEND PROPERTY PELLAX_TOOLS ${tool})
      endif()
    endif()
  endforeach()
endfunction()

# tests/support/*.cpp is a library shared by the suites; tests/NAME/*.cpp is the suite NAME_tests.
function(pellax_tests dir)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/support/*.cpp)
  add_library(test_support STATIC ${support} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(test_support PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(test_support PUBLIC pellax GTest::gtest GTest::gmock)
  # Tests find the build's programs through these.
  target_compile_definitions(test_support PUBLIC
    PELLAX_BUILD_DIR="${CMAKE_BINARY_DIR}" PELLAX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  file(GLOB subdirs CONFIGURE_DEPENDS LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/${dir}/*)
  foreach(sub IN LISTS subdirs)
    get_filename_component(suite ${sub} NAME)
    if(IS_DIRECTORY ${sub} AND NOT suite STREQUAL "support" AND NOT suite STREQUAL "golden")
      file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${sub}/*.cpp)
      if(srcs)
        add_executable(${suite}_tests ${srcs})
        target_link_libraries(${suite}_tests PRIVATE test_support GTest::gtest_main)
        # Suites run the built tools (mkdata and friends), so the tools come first.
        get_property(tools GLOBAL PROPERTY PELLAX_TOOLS)
        if(tools)
          add_dependencies(${suite}_tests ${tools})
        endif()
        set_target_properties(${suite}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
        # A suite that keeps real time (a file named run_serial in its folder) runs alone.
        set(serial FALSE)
        if(EXISTS ${sub}/run_serial)
          set(serial TRUE)
        endif()
        gtest_discover_tests(${suite}_tests DISCOVERY_MODE PRE_TEST
          WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
          PROPERTIES TIMEOUT 600 RUN_SERIAL ${serial} ENVIRONMENT "${PELLAX_TEST_ENVIRONMENT}")
      endif()
    endif()
  endforeach()
endfunction()

# bench/NAME.cpp becomes the benchmark program bench_NAME.
function(pellax_benchmarks dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  foreach(src IN LISTS srcs)
    get_filename_component(name ${src} NAME_WE)
    add_executable(bench_${name} ${src})
    target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(bench_${name} PRIVATE pellax benchmark::benchmark benchmark::benchmark_main)
    set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  endforeach()
endfunction()

# fuzz/NAME.cpp and fuzz/FOLDER/NAME.cpp are libFuzzer targets (scripts/fuzz-* run them for
# long). Each is also built here as the replayer fuzz/NAME, and the test Fuzz.NAME replays
# fuzz/corpus/NAME/ (the committed seeds) and fuzz/crashes/NAME/ (reproducers of findings).
function(pellax_fuzz_replayers dir)
  file(GLOB_RECURSE targets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(FILTER targets EXCLUDE REGEX "/${dir}/(corpus|crashes)/")
  foreach(src IN LISTS targets)
    get_filename_component(name ${src} NAME_WE)
    add_executable(replay_${name} ${src} ${CMAKE_SOURCE_DIR}/cmake/fuzz_replay.cpp)
    target_include_directories(replay_${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(replay_${name} PRIVATE pellax)
    set_target_properties(replay_${name} PROPERTIES OUTPUT_NAME ${name} RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_test(NAME Fuzz.${name} COMMAND replay_${name} ${CMAKE_SOURCE_DIR}/${dir}/corpus/${name}
             ${CMAKE_SOURCE_DIR}/${dir}/crashes/${name})
    # Targets that need scratch files make them under TMPDIR: keep those in the build tree.
    set_tests_properties(Fuzz.${name} PROPERTIES
      ENVIRONMENT "TMPDIR=${CMAKE_BINARY_DIR}/fuzz;${PELLAX_TEST_ENVIRONMENT}" TIMEOUT 600)
    # A clang tree built with -fsanitize=fuzzer-no-link also links each target with libFuzzer,
    # for targets that need the whole game (scripts/fuzz-save).
    if(PELLAX_LIBFUZZER)
      add_executable(libfuzzer_${name} ${src})
      target_include_directories(libfuzzer_${name} PRIVATE ${CMAKE_SOURCE_DIR})
      target_link_libraries(libfuzzer_${name} PRIVATE pellax)
      target_link_options(libfuzzer_${name} PRIVATE -fsanitize=fuzzer)
      set_target_properties(libfuzzer_${name} PROPERTIES OUTPUT_NAME ${name}
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/libfuzzer)
    endif()
  endforeach()
endfunction()
