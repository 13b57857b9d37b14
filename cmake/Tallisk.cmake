# Shared build settings for every target of the project.
set(TALLISK_WARNINGS -Wall -Wextra)

# tallisk_library(<name> SOURCES ... LIBS ...): a static library named tallisk_<name>.
function(tallisk_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(tallisk_${name} STATIC ${ARG_SOURCES})
  target_compile_options(tallisk_${name} PRIVATE ${TALLISK_WARNINGS})
  target_include_directories(tallisk_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(tallisk_${name} PUBLIC ${ARG_LIBS})
endfunction()

# tallisk_tests(<area> SOURCES ... LIBS ...): one GoogleTest program per area, names prefixed "<area>."
function(tallisk_tests area)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(target test_${area})
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${TALLISK_WARNINGS})
  target_compile_definitions(${target} PRIVATE
    TALLISK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TALLISK_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
    TALLISK_BINARY_DIR="${CMAKE_BINARY_DIR}")
  target_link_libraries(${target} PRIVATE tallisk_testmain ${ARG_LIBS})
  gtest_discover_tests(${target} TEST_PREFIX "${area}." DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
