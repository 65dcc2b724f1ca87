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

# A folder of the build's own for the user's settings, which tests that open the editor read.
set(TESSIVAR_TEST_SETTINGS ${CMAKE_BINARY_DIR}/test-settings)

# tessivar_add_test(name sources... LIBS libs...)
# On Windows the program gets sndfile.dll beside it, and its tests are listed through Wine when
# they run (a cold Wine prefix takes far longer than the default 5 s discovery timeout).
function(tessivar_add_test name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE GTest::gtest_main ${ARG_LIBS})
    tessivar_copy_sndfile(${name})
    # The user's settings folder of the build's own, never the user's (Windows tests set theirs). A property
    # of its own: the discovered tests' properties cannot hold a list.
    set(properties ENVIRONMENT_MODIFICATION "XDG_CONFIG_HOME=set:${TESSIVAR_TEST_SETTINGS}")
    if(TESSIVAR_SANITIZER STREQUAL "thread")
        list(APPEND properties ENVIRONMENT "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan-suppressions.txt")
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                         PROPERTIES TIMEOUT 300 ${properties})
endfunction()
