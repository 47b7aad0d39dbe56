# Build helpers shared by every folder.
#
# Two builds come from one tree:
#   native (DVG_WIN32 off): the portable core, its tests, fuzz targets and benchmarks,
#                           with AddressSanitizer and UndefinedBehaviorSanitizer unless DVG_SANITIZE=OFF;
#   win32  (DVG_WIN32 on):  everything, cross-built with cmake/mingw-i686.cmake; tests run under Wine.
#
#   dvg_core_library(name SOURCES ... [DEPS ...])   portable code, in both builds; never includes windows.h
#   dvg_win_library(name SOURCES ... [DEPS ...])    Win32 only
#   dvg_native_test(name SOURCES ... [DEPS ...])    GoogleTest, native build only
#   dvg_win_test(name SOURCES ... [DEPS ...] [RC ...] [TIMEOUT s] [SERIAL])
#                                                    GoogleTest built with MinGW, run under Wine;
#                                                    runs in its own empty folder build/win32/testrun/<name>
#   dvg_fuzz(name SOURCES ... [DEPS ...] [SECONDS n])  libFuzzer target (clang); ctest runs it briefly
#   dvg_bench(name SOURCES ... [DEPS ...])          Google Benchmark, native build only
#
# Subsystem folders are picked up by the top-level list; app/ must not add app/reports itself.

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(DVG_WIN32 ON)
else()
  set(DVG_WIN32 OFF)
endif()

option(DVG_SANITIZE "native build with ASan and UBSan" ON)
set(DVG_FUZZ_SECONDS 10 CACHE STRING "seconds each fuzz target runs under ctest")

set(DVG_WARNINGS -Wall -Wextra)
add_compile_options(${DVG_WARNINGS})
include_directories(${CMAKE_SOURCE_DIR})

if(DVG_WIN32)
  add_compile_definitions(_WIN32_WINNT=0x0501 WINVER=0x0501 _WIN32_IE=0x0600 NOMINMAX STRICT)
  # ANSI APIs throughout: UNICODE must stay undefined.
  add_link_options(-static -static-libgcc -static-libstdc++)
  set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -I${CMAKE_SOURCE_DIR} -I${CMAKE_SOURCE_DIR}/res")
  enable_language(RC)
  # windres writes no dependency file: whatever the resource scripts include (templates,
  # bitmaps, icons, ids) makes every script that a target compiles build again.
  file(GLOB_RECURSE DVG_RC_INPUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/* ${CMAKE_SOURCE_DIR}/mail/res/*)
else()
  if(DVG_SANITIZE)
    set(DVG_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      list(APPEND DVG_SAN_FLAGS -fsanitize=fuzzer-no-link)
    endif()
    add_compile_options(${DVG_SAN_FLAGS})
    add_link_options(-fsanitize=address,undefined)
  endif()
endif()

# GoogleTest from Debian's source package, built by each build with its own compiler.
if(EXISTS /usr/src/googletest/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(t gtest gtest_main gmock gmock_main)
    if(TARGET ${t})
      target_compile_options(${t} PRIVATE -w)
    endif()
  endforeach()
else()
  message(FATAL_ERROR "googletest sources missing: run scripts/setup")
endif()

function(_dvg_parse prefix)
  cmake_parse_arguments(PARSE_ARGV 1 A "SERIAL" "TIMEOUT;SECONDS" "SOURCES;DEPS;RC")
  foreach(k SERIAL TIMEOUT SECONDS SOURCES DEPS RC)
    set(${prefix}_${k} "${A_${k}}" PARENT_SCOPE)
  endforeach()
endfunction()

function(dvg_core_library name)
  _dvg_parse(A ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

function(dvg_win_library name)
  if(NOT DVG_WIN32)
    return()
  endif()
  _dvg_parse(A ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

function(dvg_native_test name)
  if(DVG_WIN32)
    return()
  endif()
  _dvg_parse(A ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} gmock gtest_main)
  add_test(NAME native.${name} COMMAND ${name})
  set_tests_properties(native.${name} PROPERTIES TIMEOUT 300
    ENVIRONMENT "DVG_SOURCE_DIR=${CMAKE_SOURCE_DIR};DVG_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

function(dvg_win_test name)
  if(NOT DVG_WIN32)
    return()
  endif()
  _dvg_parse(A ${ARGN})
  add_executable(${name} ${A_SOURCES} ${A_RC})
  if(A_RC)
    set_source_files_properties(${A_RC} PROPERTIES OBJECT_DEPENDS "${DVG_RC_INPUTS}")
  endif()
  target_link_libraries(${name} PRIVATE ${A_DEPS} gmock gtest_main)
  set(run_dir ${CMAKE_BINARY_DIR}/testrun/${name})
  file(MAKE_DIRECTORY ${run_dir})
  add_test(NAME win32.${name} COMMAND ${name} WORKING_DIRECTORY ${run_dir})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 600)
  endif()
  set_tests_properties(win32.${name} PROPERTIES TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "DVG_SOURCE_DIR=${CMAKE_SOURCE_DIR};DVG_BINARY_DIR=${CMAKE_BINARY_DIR};DVG_RUN_DIR=${run_dir}")
  if(A_SERIAL)
    set_tests_properties(win32.${name} PROPERTIES RUN_SERIAL ON)
  endif()
endfunction()

function(dvg_fuzz name)
  if(DVG_WIN32 OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT DVG_SANITIZE)
    return()
  endif()
  _dvg_parse(A ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  if(NOT A_SECONDS)
    set(A_SECONDS ${DVG_FUZZ_SECONDS})
  endif()
  set(corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
  file(MAKE_DIRECTORY ${corpus})
  set(seeds "")
  if(EXISTS ${CMAKE_SOURCE_DIR}/fuzz/seeds/${name})
    set(seeds ${CMAKE_SOURCE_DIR}/fuzz/seeds/${name})
  endif()
  add_test(NAME fuzz.${name}
    COMMAND ${name} -max_total_time=${A_SECONDS} -rss_limit_mb=1024 -timeout=10 ${corpus} ${seeds})
  set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 120)
endfunction()

find_package(benchmark QUIET)
function(dvg_bench name)
  if(DVG_WIN32 OR NOT benchmark_FOUND)
    return()
  endif()
  _dvg_parse(A ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
endfunction()
