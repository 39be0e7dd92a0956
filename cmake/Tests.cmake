# The test suite: one GoogleTest program whose tests mirror src/, plus checks of the files
# that ship beside the program.
enable_testing()
find_package(GTest REQUIRED)
file(GLOB_RECURSE RPS_TEST_SOURCES CONFIGURE_DEPENDS tests/*.cpp)
list(FILTER RPS_TEST_SOURCES EXCLUDE REGEX "tests/(fuzz|layers)/")
add_executable(rps_tests ${RPS_TEST_SOURCES})
target_link_libraries(rps_tests PRIVATE rps_program GTest::gtest GTest::gmock GTest::gtest_main)
target_compile_definitions(rps_tests PRIVATE
    RPS_TEST_SCRIPTS="${CMAKE_CURRENT_SOURCE_DIR}/tests/scripts"
    RPS_BINARY="$<TARGET_FILE:rps-duel>")
target_compile_definitions(rps_tests PRIVATE RPS_ASSETS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/assets")
target_compile_definitions(rps_tests PRIVATE
    RPS_DESKTOP_FILE="${CMAKE_CURRENT_SOURCE_DIR}/data/${RPS_APP_ID}.desktop"
    RPS_METAINFO_FILE="${CMAKE_BINARY_DIR}/${RPS_APP_ID}.metainfo.xml"
    RPS_MAN_PAGE="${RPS_MAN_PAGE}")
add_dependencies(rps_tests rps-duel)
include(GoogleTest)
# The game run by the tests keeps its rasters in the build folder, not in the home folder
# (tests/support/TestEnvironment.cpp sets it, with the dummy sound driver).
target_compile_definitions(rps_tests PRIVATE RPS_TEST_CACHE_DIR="${CMAKE_BINARY_DIR}/test-cache")
gtest_discover_tests(rps_tests DISCOVERY_TIMEOUT 60)

# The layering check on the real tree, and on small trees that break it: an include up from the
# engine, two game folders including each other, and a folder no layer holds.
add_test(NAME Layers.TheSourceKeepsToItsLayers
    COMMAND ${CMAKE_COMMAND} -DRPS_SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}/src
        -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/CheckLayers.cmake)
foreach(broken upward circle stray)
    add_test(NAME Layers.RefusesA_${broken}_Tree
        COMMAND ${CMAKE_COMMAND} -DRPS_SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}/tests/layers/${broken}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/CheckLayers.cmake)
endforeach()
set_tests_properties(Layers.RefusesA_upward_Tree PROPERTIES PASS_REGULAR_EXPRESSION
    "src/platform/Engine.hpp: #include \"match/GameManager.hpp\": the engine layer may not use match/")
set_tests_properties(Layers.RefusesA_circle_Tree PROPERTIES PASS_REGULAR_EXPRESSION
    "folders include each other in a circle: match -> stats -> match")
set_tests_properties(Layers.RefusesA_stray_Tree PROPERTIES PASS_REGULAR_EXPRESSION
    "src/newroom/ belongs to no layer")

# A case printed as raw bytes would name the test differently in every build, which breaks
# `ctest -R`, `--rerun-failed` and ctest's cost history: give its struct a PrintTo.
add_test(NAME TestNamesAreReadable COMMAND sh -c
    "! \"$0\" --gtest_list_tests | grep -E 'byte object|[0-9A-F]{2}-[0-9A-F]{2} '"
    $<TARGET_FILE:rps_tests>)
add_test(NAME SetupReconfiguresWhenItsArgumentsChange
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/tooling/setup-reconfigures.sh)

# Every file of the tree says under which licence it is (debian/copyright, read through
# .reuse/dep5); a new licence, or a file outside every stanza, fails here.
find_program(RPS_REUSE reuse)
if(RPS_REUSE)
    add_test(NAME Licences.EveryFileOfTheTreeHasOne
        COMMAND ${RPS_REUSE} --root ${CMAKE_CURRENT_SOURCE_DIR} lint)
else()
    message(STATUS "reuse not found: the tree's licences are not checked (apt-get install reuse)")
endif()
