# What keeps a build from scratch short on a small machine.
#
# - The lld linker, where the tool chain has it: the test programs are large
#   (the static subsystems with their debug information), and lld links them
#   several times faster than the default linker.
# - One precompiled header shared by the tests: most of a test's compile time
#   is spent reading the Qt headers its Qt Test include brings (all of Qt
#   Core) and the widget classes it drives. The header holds only classes
#   whose declarations do not depend on which Qt modules a target links (the
#   compiler refuses a precompiled header made under other module macros), so
#   every test can share it. The program's own sources read far fewer
#   headers each; loading a header this large costs them more than it saves.
# - The compiler cache is told that precompiled headers are used, so it keeps
#   caching the files that use them.

include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld PLIX_HAVE_LLD)
if(PLIX_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  find_program(PLIX_ENV_PROGRAM env REQUIRED)
  set(plix_ccache_launcher ${PLIX_ENV_PROGRAM}
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${plix_ccache_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${plix_ccache_launcher})
endif()

set(PLIX_TEST_PCH_HEADERS
  <QtCore/QtCore>
  <QtGui/QColor> <QtGui/QFont> <QtGui/QIcon> <QtGui/QImage> <QtGui/QKeyEvent> <QtGui/QPainter>
  <QtGui/QPixmap> <QtGui/QScreen>
  <QtWidgets/QApplication> <QtWidgets/QCheckBox> <QtWidgets/QComboBox> <QtWidgets/QDialog>
  <QtWidgets/QHBoxLayout> <QtWidgets/QLabel> <QtWidgets/QLineEdit> <QtWidgets/QListWidget>
  <QtWidgets/QMenu> <QtWidgets/QPushButton> <QtWidgets/QToolButton> <QtWidgets/QVBoxLayout>
  <QtWidgets/QWidget>
  <QtTest/qtestcase.h> <QtTest/qsignalspy.h> <QtTest/qtestdata.h>
  <functional> <memory> <string> <vector>)

# Gives the test target the tests' shared precompiled header; made at the
# first call. A source that includes GLib's headers is compiled without: its
# structures have members named like Qt's keywords ("signals"), which must not
# be macros there yet.
function(plix_use_test_pch target)
  if(NOT TARGET plix_pch_test)
    set(source ${CMAKE_BINARY_DIR}/pch/plix_pch_test.cpp)
    file(WRITE ${source} "// Holds the precompiled header the tests share.\n")
    add_library(plix_pch_test OBJECT ${source})
    target_link_libraries(plix_pch_test PRIVATE Qt5::Widgets Qt5::Test)
    target_precompile_headers(plix_pch_test PRIVATE ${PLIX_TEST_PCH_HEADERS})
  endif()
  target_precompile_headers(${target} REUSE_FROM plix_pch_test)
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    get_filename_component(path ${source} ABSOLUTE)
    set(glib)
    if(path MATCHES "\\.cpp$" AND EXISTS ${path})
      file(STRINGS ${path} glib REGEX "^#include <(glib|gio)")
    endif()
    if(glib)
      set_source_files_properties(${path} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()
