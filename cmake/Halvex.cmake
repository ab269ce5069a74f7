# Shared build rules: warnings as errors for our own code, one library per source folder.

function(halvex_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers)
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
# tests/DIR/*_xtest.cpp on the X server named by DISPLAY (xvfb-run in CI).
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
      PROPERTIES ENVIRONMENT "HALVEX_TEST_PLATFORM=xcb" RUN_SERIAL TRUE
      TEST_PREFIX "${base}.x.")
  endif()
endfunction()
