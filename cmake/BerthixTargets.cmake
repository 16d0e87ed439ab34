# Target helpers: every library's include root is its Sources/ folder, sources are the files beside the
# CMakeLists.txt, and the link list is the layering (a library sees only what it links).

include(GNUInstallDirs)
# Where the installed program keeps its libraries, apart from the system's.
set(BERTHIX_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/berthix)

set(BERTHIX_QT_PCH <QtCore/QString> <QtCore/QList> <QtCore/QHash> <QtCore/QObject> <memory> <optional>
    <string> <vector> <functional>)

# A precompiled header of these weighs about 150 MB in a sanitized debug build. With GCC every library shares one and
# every test another (a header built under other options is only ignored, with a -Winvalid-pch warning); Clang
# rejects one built under other options outright (the fuzz build adds some), so under Clang each target keeps its own.
# Call once the packages have been found.
function(berthix_add_shared_precompiled_headers)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        return()
    endif()
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch/LibraryHeaders.cpp CONTENT "")
    add_library(berthix_library_pch OBJECT ${CMAKE_BINARY_DIR}/pch/LibraryHeaders.cpp)
    target_link_libraries(berthix_library_pch PRIVATE berthix_compile_options Qt6::Core)
    target_precompile_headers(berthix_library_pch PRIVATE ${BERTHIX_QT_PCH})
    set_target_properties(berthix_library_pch PROPERTIES AUTOMOC OFF)
    if(BERTHIX_BUILD_TESTS)
        # An executable, so that its header is built position-independent the way test programs are.
        file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch/TestHeaders.cpp CONTENT "int main() { return 0; }\n")
        add_executable(berthix_test_pch ${CMAKE_BINARY_DIR}/pch/TestHeaders.cpp)
        target_link_libraries(berthix_test_pch PRIVATE berthix_compile_options Qt6::Core GTest::gtest)
        target_precompile_headers(berthix_test_pch PRIVATE ${BERTHIX_QT_PCH} <gtest/gtest.h>)
        set_target_properties(berthix_test_pch PROPERTIES AUTOMOC OFF)
    endif()
endfunction()

function(_berthix_precompile_headers target shared_target)
    if(TARGET ${shared_target})
        target_precompile_headers(${target} REUSE_FROM ${shared_target})
    else()
        target_precompile_headers(${target} PRIVATE ${ARGN})
    endif()
endfunction()

function(_berthix_collect_sources out_var dir)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
    set(${out_var} ${sources} PARENT_SCOPE)
endfunction()

# berthix_add_library(<name> [STATIC] [DIR <dir>] [PUBLIC <libs...>] [PRIVATE <libs...>])
function(berthix_add_library name)
    cmake_parse_arguments(ARG "STATIC" "DIR" "PUBLIC;PRIVATE" ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    _berthix_collect_sources(sources ${ARG_DIR})
    if(ARG_STATIC)
        add_library(${name} STATIC ${sources})
    else()
        add_library(${name} SHARED ${sources})
    endif()
    get_filename_component(include_root ${ARG_DIR} DIRECTORY)
    target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${include_root}>)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE berthix_compile_options ${ARG_PRIVATE})
    _berthix_precompile_headers(${name} berthix_library_pch ${BERTHIX_QT_PCH})
    if(NOT ARG_STATIC)
        # Every shared library is the product's: installed side by side, each finding the others beside itself.
        set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN")
        install(TARGETS ${name} LIBRARY DESTINATION ${BERTHIX_INSTALL_LIBDIR})
    endif()
endfunction()

# berthix_add_test(<name> [WIDGETS] [EACH_TEST] [SHARDS <n>] [DIR <dir>] LINKS <libs...>
#                  [PROPERTIES <test properties...>])
# One executable per test folder; the shared main provides the Qt application object. A test process costs about a
# second of start and leak check under the sanitizers, far more than most tests, so CTest runs the executable whole:
# as one test, or as <n> shards of it (gtest's own sharding) that run side by side. EACH_TEST registers every test
# of its own instead, for suites whose tests each run whole programs. PROPERTIES are set on every CTest test made.
# Run one test by hand with `build/bin/<name> --gtest_filter=<Suite.Test>`.
function(berthix_add_test name)
    cmake_parse_arguments(ARG "WIDGETS;EACH_TEST" "DIR;SHARDS" "LINKS;PROPERTIES" ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    if(NOT ARG_SHARDS)
        set(ARG_SHARDS 1)
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h ${ARG_DIR}/*.qrc)
    add_executable(${name} ${sources})
    if(ARG_WIDGETS)
        set(test_main BerthixTestMainWidgets)
    else()
        set(test_main BerthixTestMainCore)
    endif()
    target_link_libraries(${name} PRIVATE berthix_compile_options ${test_main} BerthixTestSupport ${ARG_LINKS})
    _berthix_precompile_headers(${name} berthix_test_pch ${BERTHIX_QT_PCH} <gtest/gtest.h>)
    if(ARG_EACH_TEST)
        gtest_discover_tests(${name}
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 60
            PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen ${ARG_PROPERTIES})
        return()
    endif()
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(shard RANGE ${last})
        if(ARG_SHARDS EQUAL 1)
            set(test ${name})
        else()
            math(EXPR number "${shard} + 1")
            set(test "${name}[${number}/${ARG_SHARDS}]")
        endif()
        add_test(NAME ${test} COMMAND ${name})
        set_tests_properties(${test} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}"
            ${ARG_PROPERTIES})
    endforeach()
endfunction()

# berthix_add_benchmark(<name> [WIDGETS] SOURCES <files...> LINKS <libs...>)
# WIDGETS: the shared main runs a widget application (offscreen unless told otherwise), for benchmarks of views.
function(berthix_add_benchmark name)
    cmake_parse_arguments(ARG "WIDGETS" "" "SOURCES;LINKS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_WIDGETS)
        set(benchmark_main BerthixBenchmarkMainWidgets)
    else()
        set(benchmark_main BerthixBenchmarkMain)
    endif()
    target_link_libraries(${name} PRIVATE berthix_compile_options ${benchmark_main} ${ARG_LINKS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# berthix_add_screenshot_scenes(<name> SOURCES <files...> LINKS <libs...>)
# A UI library's scenes for the screenshot program (see CoreUIScreenshots/ScreenshotScenes.h). They are compiled as
# objects and linked straight into the program, so their static registrations always run; the program's own folder
# links every such target once all folders have been read.
function(berthix_add_screenshot_scenes name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_library(${name} OBJECT ${ARG_SOURCES})
    # Each scene file registers a table named alike and builds its widgets with helpers of its own.
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
    target_link_libraries(${name} PRIVATE berthix_compile_options CoreUIScreenshots ${ARG_LINKS})
    set_property(GLOBAL APPEND PROPERTY BERTHIX_SCREENSHOT_SCENES ${name})
endfunction()

# Called at the end of the top folder: links every scene target into the screenshot program.
function(berthix_link_screenshot_scenes program)
    get_property(scene_targets GLOBAL PROPERTY BERTHIX_SCREENSHOT_SCENES)
    target_link_libraries(${program} PRIVATE ${scene_targets})
endfunction()

# berthix_add_fuzz_target(<name> <source> [SAMPLES <kinds...>] LINKS <libs...>)
# A libFuzzer program over the libraries it links. Its corpus is its seeds in corpus/<name> and the real-world samples
# of each kind it reads (folders of ../shared/fixtures/real-world). In the fuzzing build (clang, see
# BerthixToolchain) the target is libFuzzer's own program and scripts/fuzz.sh runs it; in the test build the same
# source is linked to a replay main, and a test feeds it the whole corpus once under the test build's sanitizers.
function(berthix_add_fuzz_target name source)
    cmake_parse_arguments(ARG "" "" "SAMPLES;LINKS" ${ARGN})
    add_executable(${name} ${source})
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE berthix_compile_options ${ARG_LINKS})
    list(JOIN ARG_SAMPLES " " kinds)
    set_property(GLOBAL APPEND_STRING PROPERTY BERTHIX_FUZZ_TARGETS "${name} ${kinds}\n")
    if(BERTHIX_BUILD_FUZZ)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        return()
    endif()
    target_link_libraries(${name} PRIVATE BerthixFuzzReplayMain)
    set(corpus)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
        set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
    endif()
    foreach(kind IN LISTS ARG_SAMPLES)
        list(APPEND corpus ${BERTHIX_REAL_WORLD_FIXTURES}/${kind})
    endforeach()
    add_test(NAME ${name}Corpus COMMAND ${name} ${corpus})
    set_tests_properties(${name}Corpus PROPERTIES LABELS fuzz-corpus ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()

# Called once every fuzz target is known: the list scripts/fuzz.sh reads, one "<target> <sample kinds…>" a line.
function(berthix_write_fuzz_target_list)
    get_property(targets GLOBAL PROPERTY BERTHIX_FUZZ_TARGETS)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets.txt CONTENT "${targets}")
endfunction()

# Called at the end of the top folder when benchmarks are built: `make bench` builds them without the tests, so a
# benchmark may reach only what that configuration builds too. Every target under bench/ links only targets, none of
# them (however indirectly) a test-only one, and every test-support header a benchmark includes is one of
# BerthixSharedTestSupport. The test build checks the same at its configure, so a benchmark that reaches for the tests'
# plumbing fails there and not first in a Release build of its own.
function(berthix_check_benchmarks_stand_alone bench_dir)
    _berthix_targets_under(bench_targets ${bench_dir})
    set(test_only BerthixTestMainCore BerthixTestMainWidgets BerthixTestSupport)
    set(errors)
    foreach(bench IN LISTS bench_targets)
        get_target_property(direct ${bench} LINK_LIBRARIES)
        foreach(item IN LISTS direct)
            if(NOT item OR TARGET ${item} OR item MATCHES "^-|^/|^\\$<")
                continue()
            endif()
            list(APPEND errors "${bench} links ${item}, which is no target of this configuration")
        endforeach()
        _berthix_link_closure(reached ${bench})
        foreach(item IN LISTS reached)
            if(item IN_LIST test_only OR item MATCHES "^GTest::")
                list(APPEND errors "${bench} links ${item}, which only the tests build")
            endif()
        endforeach()
    endforeach()
    get_target_property(shared_headers BerthixSharedTestSupport SOURCES)
    file(GLOB_RECURSE bench_sources ${bench_dir}/*.cpp ${bench_dir}/*.h)
    foreach(source IN LISTS bench_sources)
        file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]TestSupport/")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE ".*[<\"]TestSupport/([^>\"]*)[>\"].*" "TestSupport/\\1" header "${line}")
            if(NOT header IN_LIST shared_headers)
                file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${source})
                list(APPEND errors "${shown} includes ${header}, which only the tests build")
            endif()
        endforeach()
    endforeach()
    if(errors)
        list(JOIN errors "\n  " shown)
        message(FATAL_ERROR "A benchmark reaches for what only the tests build; `make bench` builds without them. "
                            "Move what it needs into BerthixSharedTestSupport:\n  ${shown}")
    endif()
endfunction()

function(_berthix_targets_under out_var dir)
    get_directory_property(targets DIRECTORY ${dir} BUILDSYSTEM_TARGETS)
    get_directory_property(subdirectories DIRECTORY ${dir} SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        _berthix_targets_under(more ${subdirectory})
        list(APPEND targets ${more})
    endforeach()
    set(${out_var} ${targets} PARENT_SCOPE)
endfunction()

# Every target a target links, directly or through the libraries it links (generator expressions' plain names too).
function(_berthix_link_closure out_var target)
    set(pending ${target})
    set(seen)
    while(pending)
        list(POP_FRONT pending current)
        set(links)
        foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
            get_target_property(values ${current} ${property})
            if(values)
                list(APPEND links ${values})
            endif()
        endforeach()
        foreach(item IN LISTS links)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
            if(TARGET ${item} AND NOT item IN_LIST seen)
                list(APPEND seen ${item})
                list(APPEND pending ${item})
            endif()
        endforeach()
    endwhile()
    set(${out_var} ${seen} PARENT_SCOPE)
endfunction()
