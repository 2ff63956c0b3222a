# Test helpers shared by every folder's tests.
#
# Unit tests are GoogleTest programs that run on Qt's offscreen platform over
# the private font setup (tests/harness/make_testfonts.py), each with a fresh
# temporary home. End-to-end tests are Python scripts that start their own
# Xvfb server and run the real program.

set(GLYPHORA_TESTFONTS ${CMAKE_BINARY_DIR}/testfonts)
set(GLYPHORA_HARNESS ${CMAKE_SOURCE_DIR}/tests/harness)
set(GLYPHORA_TEST_ENV
  "QT_QPA_PLATFORM=offscreen"
  "FONTCONFIG_FILE=${GLYPHORA_TESTFONTS}/fonts.conf"
  "GLYPHORA_TESTFONTS=${GLYPHORA_TESTFONTS}"
  "QT_LOGGING_RULES=qt.qpa.*=false"
)
# Under the sanitizers: whole stacks for leaks, so that the suppressions
# can name the code that keeps memory on purpose.
if(GLYPHORA_SANITIZE)
  list(APPEND GLYPHORA_TEST_ENV
    "ASAN_OPTIONS=fast_unwind_on_malloc=0:detect_stack_use_after_return=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp"
    "UBSAN_OPTIONS=print_stacktrace=1")
endif()

# Every unit test program, for builds that run only those (label "unit").
add_custom_target(glyphora_unit_tests)

# glyphora_add_gtest(NAME SOURCES ... LIBS ...)
function(glyphora_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} glyphora_testmain)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED testfonts
    ENVIRONMENT "${GLYPHORA_TEST_ENV}"
    LABELS unit
    TIMEOUT 300)
  add_dependencies(glyphora_unit_tests ${name})
endfunction()

# glyphora_add_e2e(NAME SCRIPT)
function(glyphora_add_e2e name script)
  add_test(NAME ${name} COMMAND /usr/bin/python3 ${script})
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED testfonts
    ENVIRONMENT "GLYPHORA_BIN=$<TARGET_FILE:glyphora>;FONTCONFIG_FILE=${GLYPHORA_TESTFONTS}/fonts.conf;GLYPHORA_TESTFONTS=${GLYPHORA_TESTFONTS};PYTHONPATH=${GLYPHORA_HARNESS};PYTHONDONTWRITEBYTECODE=1"
    TIMEOUT 300)
endfunction()
