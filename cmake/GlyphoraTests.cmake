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
    TIMEOUT 300)
endfunction()

# glyphora_add_e2e(NAME SCRIPT)
function(glyphora_add_e2e name script)
  add_test(NAME ${name} COMMAND /usr/bin/python3 ${script})
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED testfonts
    ENVIRONMENT "GLYPHORA_BIN=$<TARGET_FILE:glyphora>;FONTCONFIG_FILE=${GLYPHORA_TESTFONTS}/fonts.conf;GLYPHORA_TESTFONTS=${GLYPHORA_TESTFONTS};PYTHONPATH=${GLYPHORA_HARNESS};PYTHONDONTWRITEBYTECODE=1"
    TIMEOUT 300)
endfunction()
