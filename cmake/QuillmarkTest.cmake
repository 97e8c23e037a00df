# quillmark_add_test(NAME SOURCES... [LIBS ...] [QT])
# Builds one test executable and registers it in CTest with the environment every test runs in:
# offscreen Qt (on one 1400 by 900 screen), a UTF-8 locale and a fresh program folder of its own.
find_package(GTest REQUIRED)
include(GoogleTest)

function(quillmark_add_test name)
    cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE quillmark_test_support ${ARG_LIBS})
    set(home ${CMAKE_BINARY_DIR}/test-home/${name})
    set(env QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8 QUILLMARK_HOME=${home}
            QUILLMARK_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}
            QUILLMARK_BIN_DIR=${CMAKE_BINARY_DIR}/bin)
    if(ARG_QT)
        # A desktop-sized screen (the offscreen default is 800 by 800, smaller than the main
        # window), so windows kept on the screen stand where they ask to be.
        list(TRANSFORM env REPLACE "^QT_QPA_PLATFORM=offscreen$"
             "QT_QPA_PLATFORM=offscreen:configfile=${PROJECT_SOURCE_DIR}/tests/support/offscreen_screens.json")
        target_link_libraries(${name} PRIVATE Qt6::Test quillmark_qt_options)
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
    quillmark_fresh_home(${name} ${home})
endfunction()

# A fixture that empties the program folder of test `name` before it runs, so no test sees what
# an earlier run left behind.
function(quillmark_fresh_home name home)
    add_test(NAME ${name}_fresh_home
        COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\"" wipe ${home})
    set_tests_properties(${name}_fresh_home PROPERTIES FIXTURES_SETUP ${name}_home)
    set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED ${name}_home)
endfunction()

# Tests that run quillmark-cli need it built: CTest builds it first, and a test that cannot find
# it fails.
function(quillmark_tests_need_cli)
    if(NOT TEST quillmark_cli_build)
        add_test(NAME quillmark_cli_build
            COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target quillmark-cli)
        set_tests_properties(quillmark_cli_build PROPERTIES FIXTURES_SETUP quillmark_cli)
    endif()
    set_property(TEST ${ARGN} APPEND PROPERTY FIXTURES_REQUIRED quillmark_cli)
endfunction()

# Every folder below tests/core becomes one GoogleTest executable test_core_<folder>.
function(quillmark_add_core_test_folders root)
    file(GLOB areas LIST_DIRECTORIES true RELATIVE ${root} ${root}/*)
    foreach(area ${areas})
        if(IS_DIRECTORY ${root}/${area})
            file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${root}/${area}/*.cpp)
            if(sources)
                quillmark_add_test(test_core_${area} SOURCES ${sources} LIBS quillmark_core)
            endif()
        endif()
    endforeach()
endfunction()
