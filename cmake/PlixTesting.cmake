# Test registration. Every test executable is one test group and runs in its
# own process (so a singleton's tests never share a process with another
# group), inside a private sandbox made by tests/support/run_test.sh:
#   HOME, XDG_* folders, the settings stores and a runtime folder are private
#   to the run; QT_QPA_PLATFORM=offscreen unless XVFB is given.
#
#   plix_add_test(<name> SOURCES ... [LIBS ...]
#                 [XVFB] [KEYRING] [DBUS] [TIMEOUT <s>] [LABELS ...]
#                 [ENVIRONMENT VAR=value ...] [ARGS ...])
#
# XVFB    starts a private Xvfb display with the openbox window manager.
# KEYRING starts a private D-Bus session bus with an unlocked gnome-keyring.
# DBUS    starts a private D-Bus session bus only.

# Qt's test module hands every user the build folder's absolute path as
# QT_TESTCASE_BUILDDIR, which only QFINDTESTDATA reads and no test uses. Left
# in, it makes every test's compile command differ between two clones of the
# tree, and the compiler cache shares no test object between them.
get_target_property(_plix_qttest_definitions Qt5::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER _plix_qttest_definitions EXCLUDE REGEX "^QT_TESTCASE_BUILDDIR=")
set_target_properties(Qt5::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${_plix_qttest_definitions}")

set(PLIX_TEST_RUNNER ${CMAKE_SOURCE_DIR}/tests/support/run_test.sh)

function(plix_add_test name)
  cmake_parse_arguments(ARG "XVFB;KEYRING;DBUS" "TIMEOUT"
                        "SOURCES;LIBS;LABELS;ENVIRONMENT;ARGS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  target_link_libraries(${name} PRIVATE Qt5::Test plix_testsupport ${ARG_LIBS})
  plix_set_warnings(${name})
  # Line tables only: a failing test's backtrace keeps its files and lines,
  # and the test sources compile a fifth faster than with full debug data.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Debug>:-g1>)
  plix_layout_register(${name})
  set(runner_flags)
  if(ARG_XVFB)
    list(APPEND runner_flags --xvfb)
  endif()
  if(ARG_KEYRING)
    list(APPEND runner_flags --keyring)
  elseif(ARG_DBUS)
    list(APPEND runner_flags --dbus)
  endif()
  add_test(NAME ${name}
           COMMAND ${PLIX_TEST_RUNNER} ${runner_flags} -- $<TARGET_FILE:${name}> ${ARG_ARGS})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    LABELS "${ARG_LABELS}"
    ENVIRONMENT "PLIX_BIN_DIR=${PLIX_BIN_DIR};PLIX_SOURCE_DIR=${CMAKE_SOURCE_DIR};PLIX_TEST_ARTIFACTS=${CMAKE_BINARY_DIR}/test-artifacts;${ARG_ENVIRONMENT}")
endfunction()
