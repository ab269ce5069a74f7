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
endfunction()

# halvex_test_folder(DIR [DEPS ...]): tests/DIR/*_test.cpp run on Qt's offscreen platform,
# tests/DIR/*_xtest.cpp each on an X server of its own that the test main starts (Xvfb), so the X
# tests run side by side like any others.
function(halvex_test_folder dir)
  string(REPLACE "/" "_" base ${dir})
  file(GLOB_RECURSE unit CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*_test.cpp)
  file(GLOB_RECURSE xunit CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*_xtest.cpp)
  if(unit)
    add_executable(${base}_tests ${unit})
    target_link_libraries(${base}_tests PRIVATE halvex_test_support ${ARGN})
    halvex_warnings(${base}_tests)
    gtest_discover_tests(${base}_tests DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HALVEX_TEST_PLATFORM=offscreen"
      TEST_PREFIX "${base}.")
  endif()
  if(xunit)
    add_executable(${base}_xtests ${xunit})
    target_link_libraries(${base}_xtests PRIVATE halvex_test_support ${ARGN})
    halvex_warnings(${base}_xtests)
    gtest_discover_tests(${base}_xtests DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "HALVEX_TEST_PLATFORM=xcb"
      TEST_PREFIX "${base}.x.")
  endif()
endfunction()
