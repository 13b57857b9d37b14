# Sanitizer builds.
#   TALLISK_FUZZ      the libFuzzer targets (clang): AddressSanitizer and UndefinedBehaviorSanitizer.
#   TALLISK_SANITIZE  the whole project and its tests (g++ or clang) under both, for the build-asan
#                     pass of CI. Undefined behaviour stops the program, so a test fails on it.
# The run-time options (no leak checks: Qt, fontconfig and the web engine keep memory until exit)
# come from the environment that scripts/asan and scripts/fuzz set; the test programs carry the
# same defaults, since their tests are listed by running them while building.
option(TALLISK_FUZZ "Build the libFuzzer targets (configure with clang)" OFF)
option(TALLISK_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
set(TALLISK_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
if(TALLISK_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link ${TALLISK_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
elseif(TALLISK_SANITIZE)
  add_compile_options(${TALLISK_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

# tallisk_sanitizer_defaults(<program> [WEBENGINE]): in the sanitizer build, the program carries the
# run-time options itself. WEBENGINE leaves out the check of delete sizes, which Qt WebEngine's own
# code fails (AddressSanitizer cannot leave out one library for that check).
function(tallisk_sanitizer_defaults program)
  cmake_parse_arguments(ARG "WEBENGINE" "" "" ${ARGN})
  if(NOT TALLISK_SANITIZE OR NOT TARGET ${program})
    return()
  endif()
  set(options "detect_leaks=0")
  if(ARG_WEBENGINE)
    string(APPEND options ":new_delete_type_mismatch=0")
  endif()
  target_sources(${program} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/SanitizerDefaults.cpp)
  target_compile_definitions(${program} PRIVATE TALLISK_ASAN_DEFAULTS="${options}")
endfunction()
