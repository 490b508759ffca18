# What every test program runs with: widgets offscreen, the fixtures, the sanitizers' options.
set(QUORVEL_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUORVEL_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures;ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")

# quorvel_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One Qt Test program per unit or window, registered with CTest. Widget tests run offscreen.
function(quorvel_add_test name)
    if(NOT QUORVEL_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    # Tests may open a catalogue on a server, through the engine module that is loaded then.
    add_dependencies(${name} quorvel-postgres)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${QUORVEL_TEST_ENVIRONMENT}" TIMEOUT 300)
endfunction()

# quorvel_add_server_run(<test>)
# Registers <test>_server: the same program with QUORVEL_TEST_ON_SERVER set, so that its
# catalogues are loaded onto a PostgreSQL server of its own. Exit code 77 counts as skipped.
function(quorvel_add_server_run name)
    if(NOT TARGET ${name})
        return()
    endif()
    add_test(NAME ${name}_server COMMAND ${name})
    set_tests_properties(${name}_server PROPERTIES
        ENVIRONMENT "${QUORVEL_TEST_ENVIRONMENT};QUORVEL_TEST_ON_SERVER=1"
        SKIP_RETURN_CODE 77 TIMEOUT 300)
endfunction()
