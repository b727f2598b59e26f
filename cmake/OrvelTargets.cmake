# Helpers shared by every subsystem folder.
#
#   orvel_library(name PORTABLE a.cpp ... WINDOWS b_win.cpp ... DEPS lib ... WINDOWS_LIBS ole32 ...)
#     One static library per subsystem. PORTABLE files never include <windows.h> and
#     also build natively; WINDOWS files build only in the Windows configuration.
#   orvel_test(name SOURCES ... LIBS ... [WINDOWS_ONLY] [OWN_PREFIX] [TIMEOUT s] [LABELS ...])
#     A GoogleTest executable; one ctest test. Labelled "native" or "wine"; a "wine" one
#     runs in the build prefix's held Wine session (fixture wine_session), or with
#     OWN_PREFIX in a prefix and desktop of its own (tests/tools/own_prefix.sh).
#   orvel_fuzz(name SOURCES ... LIBS ... [SECONDS s])
#     A libFuzzer target, built and run only in the fuzz configuration.
#   orvel_e2e(name SCRIPT script.sh [MAKES_PREFIX] TIMEOUT s [FIXTURES ...] SCENARIOS ...)
#     End-to-end scenarios of the Windows configuration, labelled "e2e": one test
#     name_SCENARIO per scenario, running "script.sh BUILD_DIR SCENARIO" with the timeout
#     in ORVEL_E2E_TIMEOUT and a weight of two processors. MAKES_PREFIX
#     adds name_prefix ("script.sh BUILD_DIR template"), which makes the clean Wine
#     prefix the scenarios of fixture "name" copy.

add_library(orvel_options INTERFACE)
target_include_directories(orvel_options INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_compile_options(orvel_options INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
if(WIN32)
  target_compile_definitions(orvel_options INTERFACE
    UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00 NTDDI_VERSION=0x0A000006)
endif()
if(ORVEL_SANITIZE)
  target_compile_options(orvel_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(orvel_options INTERFACE -fsanitize=address,undefined)
endif()
if(ORVEL_FUZZ)
  target_compile_options(orvel_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
  target_link_options(orvel_options INTERFACE -fsanitize=address,undefined)
endif()

function(orvel_library name)
  cmake_parse_arguments(A "" "" "PORTABLE;WINDOWS;DEPS;WINDOWS_LIBS" ${ARGN})
  set(srcs ${A_PORTABLE})
  if(WIN32)
    list(APPEND srcs ${A_WINDOWS})
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC orvel_options ${A_DEPS})
    if(WIN32 AND A_WINDOWS_LIBS)
      target_link_libraries(${name} PUBLIC ${A_WINDOWS_LIBS})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE orvel_options ${A_DEPS})
  endif()
endfunction()

function(orvel_test name)
  cmake_parse_arguments(A "WINDOWS_ONLY;OWN_PREFIX" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(ORVEL_FUZZ OR (A_WINDOWS_ONLY AND NOT WIN32))
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE orvel_options ${A_LIBS} GTest::gtest_main GTest::gmock)
  if(WIN32)
    set(kind wine)
  else()
    set(kind native)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  if(WIN32 AND A_OWN_PREFIX)
    add_test(NAME ${name}
             COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/own_prefix.sh ${CMAKE_SOURCE_DIR}/scripts/wine-run
                     ${CMAKE_CURRENT_BINARY_DIR}/${name}-wineprefix $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${kind};${A_LABELS}" TIMEOUT ${A_TIMEOUT})
  if(WIN32 AND NOT A_OWN_PREFIX)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_session)
  endif()
endfunction()

function(orvel_fuzz name)
  cmake_parse_arguments(A "" "SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT ORVEL_FUZZ)
    return()
  endif()
  if(NOT A_SECONDS)
    set(A_SECONDS 30)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE orvel_options ${A_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${corpus})
  set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/${name}_seeds)
  add_test(NAME ${name}
           COMMAND ${name} -max_total_time=${A_SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 ${corpus} ${seeds})
  math(EXPR limit "${A_SECONDS} * 3 + 60")
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT ${limit})
endfunction()

function(orvel_e2e name)
  cmake_parse_arguments(A "MAKES_PREFIX" "SCRIPT;TIMEOUT" "FIXTURES;SCENARIOS" ${ARGN})
  if(ORVEL_FUZZ OR NOT WIN32)
    return()
  endif()
  set(script ${CMAKE_CURRENT_SOURCE_DIR}/${A_SCRIPT})
  if(A_MAKES_PREFIX)
    add_test(NAME ${name}_prefix COMMAND ${script} ${CMAKE_BINARY_DIR} template)
    set_tests_properties(${name}_prefix PROPERTIES FIXTURES_SETUP ${name} LABELS e2e TIMEOUT 300)
  endif()
  set(fixtures ${name} ${A_FIXTURES})
  foreach(scenario IN LISTS A_SCENARIOS)
    add_test(NAME ${name}_${scenario} COMMAND ${script} ${CMAKE_BINARY_DIR} ${scenario})
    # A scenario keeps about two cores busy (Xvfb, Wine and software rendering), so
    # ctest -j N runs at most N / 2 of them at once. The script fits its programs' own
    # guard under the timeout it is told.
    set_tests_properties(${name}_${scenario} PROPERTIES
      FIXTURES_REQUIRED "${fixtures}" LABELS e2e TIMEOUT ${A_TIMEOUT} PROCESSORS 2
      ENVIRONMENT "ORVEL_E2E_TIMEOUT=${A_TIMEOUT}")
  endforeach()
endfunction()
