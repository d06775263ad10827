# zv_add_test(<name> SOURCES <files...> [LIBS <targets...>] [GUI] [HOST_ONLY] [WINDOWS_ONLY]
#             [DPIS <dpi...>] [RUN_WITH <script> <arguments...>])
#
# One GoogleTest executable. In the host build its cases are registered one by
# one with the label "host". In the windows build the executable runs whole
# under Wine (through CMAKE_CROSSCOMPILING_EMULATOR) with the label "wine", or
# "gui" when it opens windows and so needs the X display the test script starts.
# With DPIS it runs once per text size instead, as <name>_dpi<dpi>, each time
# in a scratch prefix set to that DPI (tests/support/at_dpi.sh). With RUN_WITH
# (windows build) a script of tests/support sets the run up and starts the
# program under Wine: bash <script> <arguments...> <program> --gtest_color=no.

# Test code is built to compile quickly, not to run fast (speed is measured in
# bench/, never in tests): -Og where the configuration optimises. The layers'
# libraries the tests link keep the configuration's own flags.
set(ZV_TEST_OPTIMISE "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Og>")
if(ZV_BUILD_TESTS AND NOT TARGET GTest::gtest_main)
  set(ZV_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources (Debian package googletest)")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(${ZV_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  foreach(t gtest gtest_main gmock gmock_main)
    target_compile_options(${t} PRIVATE ${ZV_TEST_OPTIMISE})
  endforeach()
endif()
include(GoogleTest)

function(zv_add_test name)
  cmake_parse_arguments(ZT "GUI;HOST_ONLY;WINDOWS_ONLY" "" "SOURCES;LIBS;DPIS;RUN_WITH" ${ARGN})
  if(ZT_HOST_ONLY AND NOT ZV_HOST)
    return()
  endif()
  if(ZT_WINDOWS_ONLY AND NOT ZV_WINDOWS)
    return()
  endif()
  add_executable(${name} ${ZT_SOURCES})
  if(ZV_WINDOWS)
    # Nothing modal waits for a person under the test runner (below).
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/NoModalUnderTests.cpp)
  endif()
  if(ZV_WINDOWS AND NOT ZT_WINDOWS_ONLY)
    # Suites of both configurations are portable code (framework/ZvTypes.h).
    set(portable ${ZT_SOURCES})
    list(FILTER portable INCLUDE REGEX "\\.cpp$")
    set_property(SOURCE ${portable} APPEND PROPERTY COMPILE_DEFINITIONS ZV_PORTABLE)
  endif()
  target_link_libraries(${name} PRIVATE ${ZT_LIBS} zv_testsupport GTest::gmock GTest::gtest_main)
  if(ZV_HOST)
    gtest_discover_tests(${name} PROPERTIES LABELS host DISCOVERY_TIMEOUT 60)
  else()
    if(ZT_GUI)
      set(label gui)
    else()
      set(label wine)
    endif()
    set(runs ${name})
    if(ZT_DPIS)
      set(runs)
      foreach(dpi ${ZT_DPIS})
        add_test(NAME ${name}_dpi${dpi}
          COMMAND bash ${CMAKE_SOURCE_DIR}/tests/support/at_dpi.sh ${dpi} $<TARGET_FILE:${name}> --gtest_color=no)
        list(APPEND runs ${name}_dpi${dpi})
      endforeach()
    elseif(ZT_RUN_WITH)
      list(POP_FRONT ZT_RUN_WITH script)
      add_test(NAME ${name}
        COMMAND bash ${CMAKE_SOURCE_DIR}/tests/support/${script} ${ZT_RUN_WITH} $<TARGET_FILE:${name}> --gtest_color=no)
    else()
      add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    endif()
    # A test that shows something modal without scripting it (tests/support
    # ScriptedModal) gets "cancel" instead of a window nobody can click. The
    # value names the test program, so programs it starts behave as usual.
    foreach(run ${runs})
      set_tests_properties(${run} PROPERTIES LABELS ${label} TIMEOUT 600 ENVIRONMENT ZV_TEST_NO_MODAL=${name}.exe)
    endforeach()
  endif()
endfunction()
