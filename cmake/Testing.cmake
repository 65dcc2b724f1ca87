# Test framework for both builds: Debian's GoogleTest natively, the same sources built with MinGW for
# Windows (those test programs run under Wine through CMAKE_CROSSCOMPILING_EMULATOR).
enable_testing()
include(GoogleTest)

if(WIN32)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # GoogleTest 1.12 names its targets GTest::gtest and GTest::gtest_main itself.
else()
    find_package(GTest REQUIRED)
endif()

# tessivar_unoptimized_test_code(<target>): under the sanitizers a test program's own sources compile
# at -O0, in half the time of -O1 (the code under test, in the layers' libraries, keeps -O1).
function(tessivar_unoptimized_test_code target)
    if(TESSIVAR_SANITIZER)
        target_compile_options(${target} PRIVATE -O0)
    endif()
endfunction()

# A folder of the build's own for the user's settings, which tests that open the editor read.
set(TESSIVAR_TEST_SETTINGS ${CMAKE_BINARY_DIR}/test-settings)

# tessivar_add_test(name sources... [WINDOWLESS] LIBS libs...)
# On Windows the program gets sndfile.dll beside it, and its tests are listed through Wine when
# they run (a cold Wine prefix takes far longer than the default 5 s discovery timeout). Windows tests
# share one display and real input, so each holds the display while it runs, unless the program opens no
# window and no dialog at all (WINDOWLESS): those run beside the others.
function(tessivar_add_test name)
    cmake_parse_arguments(ARG "WINDOWLESS" "" "LIBS" ${ARGN})
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE GTest::gtest_main ${ARG_LIBS})
    tessivar_unoptimized_test_code(${name})
    tessivar_copy_sndfile(${name})
    # The user's settings folder of the build's own, never the user's (Windows tests set theirs). A property
    # of its own: the discovered tests' properties cannot hold a list.
    set(properties ENVIRONMENT_MODIFICATION "XDG_CONFIG_HOME=set:${TESSIVAR_TEST_SETTINGS}")
    if(TESSIVAR_SANITIZER STREQUAL "thread")
        list(APPEND properties ENVIRONMENT "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan-suppressions.txt")
    endif()
    if(WIN32 AND NOT ARG_WINDOWLESS)
        list(APPEND properties RESOURCE_LOCK display)
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                         PROPERTIES TIMEOUT 300 ${properties})
endfunction()

# tessivar_hold_display_in_plain_tests(): at the end of the calling folder, every test of its own
# add_test() holds the display as well (tessivar_add_test's tests decide by WINDOWLESS).
function(tessivar_hold_display_in_plain_tests)
    cmake_language(DEFER CALL tessivar_hold_display_now)
endfunction()
function(tessivar_hold_display_now)
    get_property(tests DIRECTORY PROPERTY TESTS)
    if(tests)
        set_tests_properties(${tests} PROPERTIES RESOURCE_LOCK display)
    endif()
endfunction()
