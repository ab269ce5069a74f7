# Shared build rules: warnings for our own code (errors with HALVEX_WERROR), one library per
# source folder.

# Off by default: a packager's compiler or build type may warn where ours does not, and a warning
# must not cost them the program. CI turns it on so that no warning lands.
option(HALVEX_WERROR "Treat compiler warnings in our own code as errors" OFF)

function(halvex_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    -Wno-missing-field-initializers)
  if(HALVEX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      # g++ 12 reports -Wrestrict inside std::string's own code at -O2/-O3 (GCC bug 105329):
      # it stays a warning there, since no change of ours can silence it.
      target_compile_options(${target} PRIVATE -Wno-error=restrict)
    endif()
  endif()
endfunction()

# halvex_library(NAME DIR [DEPS ...]): a static library of every .cpp/.h below DIR.
function(halvex_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARGN})
  halvex_warnings(${name})
  halvex_precompiled_headers(${name} SOURCE)
  halvex_unity_build(${name})
endfunction()

# halvex_test_folder(DIR [DEPS ...]): tests/DIR/*_test.cpp run on Qt's offscreen platform,
# tests/DIR/*_xtest.cpp each on an X server of its own that the test main starts (Xvfb), so the X
# tests run side by side like any others.
#
# CI runs the X tests in two of its three builds; the third, which runs only the other tests, does
# not build them (HALVEX_X_TESTS=OFF): the sanitizer build compiles the same sources with the
# same compiler and warnings.
option(HALVEX_X_TESTS "Build the tests that need an X server (*_xtest.cpp)" ON)
function(halvex_test_folder dir)
  string(REPLACE "/" "_" base ${dir})
  file(GLOB_RECURSE unit CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*_test.cpp)
  file(GLOB_RECURSE xunit CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*_xtest.cpp)
  if(unit)
    add_executable(${base}_tests ${unit})
    target_link_libraries(${base}_tests PRIVATE halvex_test_support ${ARGN})
    halvex_warnings(${base}_tests)
    halvex_precompiled_headers(${base}_tests TEST)
    halvex_unity_build(${base}_tests)
    gtest_discover_tests(${base}_tests DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HALVEX_TEST_PLATFORM=offscreen"
      TEST_PREFIX "${base}.")
  endif()
  if(xunit AND HALVEX_X_TESTS)
    add_executable(${base}_xtests ${xunit})
    target_link_libraries(${base}_xtests PRIVATE halvex_test_support ${ARGN})
    halvex_warnings(${base}_xtests)
    halvex_precompiled_headers(${base}_xtests TEST)
    halvex_unity_build(${base}_xtests)
    gtest_discover_tests(${base}_xtests DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "HALVEX_TEST_PLATFORM=xcb"
      TEST_PREFIX "${base}.x.")
  endif()
endfunction()

# Precompiled headers. Qt's, the JSON library's and GoogleTest's headers cost seconds in every
# translation unit that includes them (most do, through the widely included headers), so each
# target parses them once. Sources stay self-contained: every file still includes what it uses.
# On by default with clang, whose precompiled headers load lazily: measured on the shell library
# and its tests, a unit takes 11 to 73 % of its time without them. g++ loads its 200 MB
# header whole into every unit, which made the same build slower, so it is off there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(halvex_pch_default ON)
else()
  set(halvex_pch_default OFF)
endif()
option(HALVEX_PCH "Precompile the system headers most sources include" ${halvex_pch_default})
set(halvex_source_pch_headers
  <algorithm> <cstdint> <functional> <memory> <optional> <string> <string_view> <vector>
  <QtCore/QObject> <QtCore/QString> <QtGui/QImage> <QtGui/QPainter> <QtWidgets/QWidget>
  <fmt/format.h> <nlohmann/json.hpp>)
set(halvex_test_pch_headers ${halvex_source_pch_headers}
  <gtest/gtest.h> <gmock/gmock.h> <QtTest/QTest> <QtTest/QSignalSpy>)

# halvex_precompiled_headers(TARGET SOURCE|TEST): the header set for our sources or for tests.
# The first target of a kind precompiles it and every later one reuses that header: all targets
# of a kind are compiled with the same options and definitions, and a precompiled header costs
# about as much as a batch of sources, once per target otherwise.
function(halvex_precompiled_headers target kind)
  if(NOT HALVEX_PCH)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY halvex_pch_owner_${kind})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
    return()
  endif()
  set_property(GLOBAL PROPERTY halvex_pch_owner_${kind} ${target})
  if(kind STREQUAL "TEST")
    target_precompile_headers(${target} PRIVATE ${halvex_test_pch_headers})
  else()
    target_precompile_headers(${target} PRIVATE ${halvex_source_pch_headers})
  endif()
endfunction()

# Unity builds. Most of a unit's time goes to the headers it includes (Qt's, the JSON library's,
# GoogleTest's), not to its own code, so every library and test target compiles its sources in
# batches: a batch parses those headers once for several files. A batch stays small enough that a
# change to one file rebuilds only a few of its neighbours. Names in anonymous namespaces must then
# differ between the files of one target (the build says so when they do not). Turn it off to
# rebuild single files while iterating on one of them.
option(HALVEX_UNITY_BUILD "Compile each target's sources in batches of several files" ON)
set(HALVEX_UNITY_BATCH_SIZE 8 CACHE STRING "Source files per batch of a unity build")

function(halvex_unity_build target)
  if(NOT HALVEX_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON
    UNITY_BUILD_BATCH_SIZE ${HALVEX_UNITY_BATCH_SIZE})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ takes the sources a batch includes for headers, and a test fixture in an anonymous
    # namespace for a header's type that leaks into the test class it derives.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
