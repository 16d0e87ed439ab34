# Compiler settings shared by every target of the project.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    # The settings travel with the launcher so that every way of building (make, a bare cmake --build, an IDE)
    # caches alike: relative paths let a clone in another folder reuse the objects, and the sloppiness lets
    # ccache cache compiles that use the precompiled headers.
    set(BERTHIX_CCACHE_LAUNCHER ${CMAKE_COMMAND} -E env
        CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
        CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${BERTHIX_CCACHE_LAUNCHER})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${BERTHIX_CCACHE_LAUNCHER})
endif()

add_library(berthix_compile_options INTERFACE)
target_compile_options(berthix_compile_options INTERFACE
    -Wall -Wextra -Wpedantic
    $<$<CXX_COMPILER_ID:GNU>:-fdiagnostics-color=always>)
target_compile_definitions(berthix_compile_options INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_USE_QSTRINGBUILDER
    QT_NO_KEYWORDS
    QT_NO_URL_CAST_FROM_STRING)
if(CMAKE_UNITY_BUILD)
    # GCC takes every source but the first of a unity batch for a header and warns that a type of a file's own
    # (anonymous namespace) appears in a template instantiated there: true of a header, never of a source.
    target_compile_options(berthix_compile_options INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endif()
if(BERTHIX_SANITIZE)
    target_compile_options(berthix_compile_options INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(berthix_compile_options INTERFACE -fsanitize=address,undefined)
endif()
if(BERTHIX_SANITIZE_THREAD)
    if(BERTHIX_SANITIZE)
        message(FATAL_ERROR "ThreadSanitizer cannot run beside AddressSanitizer: choose one")
    endif()
    target_compile_options(berthix_compile_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(berthix_compile_options INTERFACE -fsanitize=thread)
endif()
if(BERTHIX_BUILD_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "BERTHIX_BUILD_FUZZ needs clang (configure with CC=clang CXX=clang++)")
    endif()
    # Every library a fuzz target reaches is instrumented for coverage and checked by the sanitizers; the targets
    # themselves add the fuzzer's own main. With fuzzer coverage, clang 14's function check cannot place its prologue
    # data in a coroutine's split-off parts ("Cannot represent a difference across sections"), so that one check is
    # left out.
    target_compile_options(berthix_compile_options INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer)
    target_link_options(berthix_compile_options INTERFACE -fsanitize=address,undefined)
endif()
