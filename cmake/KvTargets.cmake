# One static library per layout folder, one test program per tested folder.
# Sources are globbed so that adding a file needs no edit here.

function(kv_library name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.c)
  if(NOT sources)
    # A folder whose first files have not landed yet still gives a target to link.
    set(sources ${PROJECT_BINARY_DIR}/kv_empty.cpp)
    file(WRITE ${sources} "")
  endif()
  add_library(${name} STATIC ${sources})
  # The installed shared library is linked from these archives.
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ${KV_SHARED_LIBRARY})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
  target_link_libraries(${name} ${ARGN})
  # Nothing process-wide is destroyed at exit: a frame in flight, the camera and the timers
  # may still run while the process exits, and must find every table, registry, queue and
  # context intact. Such objects are trivially destructible, or made with new and never
  # deleted; clang checks it.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${name} PRIVATE -Werror=exit-time-destructors)
    # Under clang, parsing these headers is about half of a kit file's compile time; parsed
    # once per library they save about two fifths of a sanitized build. g++ loads their
    # precompiled form about as slowly as it parses them, and its builds keep checking
    # that every file includes what it uses.
    target_precompile_headers(${name} PRIVATE
      "$<$<COMPILE_LANGUAGE:CXX>:<algorithm$<ANGLE-R>>" "$<$<COMPILE_LANGUAGE:CXX>:<array$<ANGLE-R>>"
      "$<$<COMPILE_LANGUAGE:CXX>:<cmath$<ANGLE-R>>" "$<$<COMPILE_LANGUAGE:CXX>:<cstdint$<ANGLE-R>>"
      "$<$<COMPILE_LANGUAGE:CXX>:<functional$<ANGLE-R>>" "$<$<COMPILE_LANGUAGE:CXX>:<memory$<ANGLE-R>>"
      "$<$<COMPILE_LANGUAGE:CXX>:<optional$<ANGLE-R>>" "$<$<COMPILE_LANGUAGE:CXX>:<span$<ANGLE-R>>"
      "$<$<COMPILE_LANGUAGE:CXX>:<string$<ANGLE-R>>" "$<$<COMPILE_LANGUAGE:CXX>:<string_view$<ANGLE-R>>"
      "$<$<COMPILE_LANGUAGE:CXX>:<vector$<ANGLE-R>>")
    # clang stamps the header with the time it was made, which would keep the compiler cache
    # from reusing it and every object built with it.
    target_compile_options(${name} PRIVATE "$<$<COMPILE_LANG_AND_ID:CXX,Clang>:SHELL:-Xclang -fno-pch-timestamp>")
  endif()
endfunction()

# kv_tests(<folder under tests/> <libraries...>): a gtest program named test_<folder>
# with '/' turned into '_'.
function(kv_tests folder)
  string(REPLACE "/" "_" name "test_${folder}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE KV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # Every test file parses these headers; parsing them once per program saves a
  # good share of the suite's build time.
  # (C++ only: some programs also compile a C file that uses the public headers.)
  target_precompile_headers(${name} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:<gtest/gtest.h$<ANGLE-R>>"
                                            "$<$<COMPILE_LANGUAGE:CXX>:<gmock/gmock.h$<ANGLE-R>>")
  # clang stamps the header with the time it was made, which would keep the compiler cache
  # from reusing the header and every object built with it.
  target_compile_options(${name} PRIVATE "$<$<COMPILE_LANG_AND_ID:CXX,Clang>:SHELL:-Xclang -fno-pch-timestamp>")
  if(KV_SANITIZE STREQUAL "address")
    # Test code needs the address checks on what it hands the kit; the undefined-behaviour
    # checks and the optimiser are for the kit's own code. Without them a test file compiles
    # in about two thirds of the time.
    target_compile_options(${name} PRIVATE -O0 -fno-sanitize=undefined,float-cast-overflow)
  endif()
  # A few processes per program rather than one per test: starting a sanitized program
  # costs more than most of its tests. A failing shard prints the names of its failed tests.
  set(shards 4)
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${name}.shard${index} COMMAND ${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_tests_properties(${name}.shard${index} PROPERTIES ENVIRONMENT
      "KV_SOURCE_DIR=${PROJECT_SOURCE_DIR};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

function(kv_benchmarks)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(kv_bench ${sources})
  target_include_directories(kv_bench PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(kv_bench PRIVATE ${ARGN} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(kv_bench PRIVATE KV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# kv_embed_file(<target> <data file> <header> <symbol>): compiles the bytes of a data file
# of the checkout into the target as the array <symbol> and its length <symbol>Size, which
# <header> declares. The array is written again whenever the file changes.
function(kv_embed_file target file header symbol)
  get_filename_component(name ${file} NAME_WE)
  set(output ${PROJECT_BINARY_DIR}/generated/${name}.cpp)
  add_custom_command(OUTPUT ${output}
                     COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/${file} -DOUTPUT=${output}
                             -DHEADER=${header} -DSYMBOL=${symbol}
                             -P ${PROJECT_SOURCE_DIR}/cmake/KvEmbedFile.cmake
                     DEPENDS ${PROJECT_SOURCE_DIR}/${file} ${PROJECT_SOURCE_DIR}/cmake/KvEmbedFile.cmake
                     COMMENT "Embedding ${file}"
                     VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
