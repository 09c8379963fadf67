# Precompiled headers for the Qt, standard library and GoogleTest headers that
# nearly every file includes: parsing them is most of the time of a cold build.
#
# Targets come in a few kinds (the Qt modules they see, tests or not). One
# small host library per kind compiles the headers once; every target of that
# kind reuses its precompiled header. Only headers from outside the project go
# in, so a change of our own headers never rebuilds a precompiled header.
# GCC refuses a precompiled header built with other code-generation options:
# CMake adds -Winvalid-pch, and with -Werror such a mismatch fails the build
# instead of passing unnoticed.

set(ONDRIX_PCH_CORE
  <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory> <optional> <set> <vector>
  <QByteArray> <QDateTime> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QHash> <QList> <QMap>
  <QObject> <QPointer> <QRegularExpression> <QSet> <QString> <QStringList> <QTextStream> <QTimer>
  <QVariant>)
set(ONDRIX_PCH_NETWORK <QAbstractSocket> <QHostAddress> <QTcpServer> <QTcpSocket>)
set(ONDRIX_PCH_WIDGETS
  <QAction> <QApplication> <QBoxLayout> <QCheckBox> <QComboBox> <QDialog> <QFileDialog>
  <QGridLayout> <QGroupBox> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QListWidget>
  <QMainWindow> <QMenu> <QMenuBar> <QMessageBox> <QPainter> <QPixmap> <QProgressBar>
  <QPushButton> <QRadioButton> <QSpinBox> <QStatusBar> <QTabWidget> <QTableView> <QTableWidget>
  <QTextEdit> <QToolBar> <QWidget>)
set(ONDRIX_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

# The Qt kind of a list of link libraries, followed through our own targets:
# widgets (Gui, Widgets, Charts), network or core.
function(_ondrix_qt_kind out)
  set(kind core)
  set(queue ${ARGN})
  set(seen)
  while(queue)
    list(POP_FRONT queue lib)
    if(lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    if(lib MATCHES "^Qt6::(Gui|Widgets|Charts)$")
      set(kind widgets)
      break()
    elseif(lib STREQUAL "Qt6::Network")
      set(kind network)
    elseif(TARGET ${lib} AND NOT lib MATCHES "::")
      get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
      if(deps)
        list(APPEND queue ${deps})
      endif()
    endif()
  endwhile()
  set(${out} ${kind} PARENT_SCOPE)
endfunction()

# ondrix_use_pch(TARGET IS_TEST LIBS ...)
function(ondrix_use_pch target is_test)
  if(NOT ONDRIX_PCH)
    return()
  endif()
  _ondrix_qt_kind(kind ${ARGN})
  set(host ondrix_pch_${kind})
  set(qt Qt6::Core)
  set(headers ${ONDRIX_PCH_CORE})
  if(kind STREQUAL "network" OR kind STREQUAL "widgets")
    list(APPEND qt Qt6::Network)
    list(APPEND headers ${ONDRIX_PCH_NETWORK})
  endif()
  if(kind STREQUAL "widgets")
    list(APPEND qt Qt6::Widgets)
    list(APPEND headers ${ONDRIX_PCH_WIDGETS})
  endif()
  if(is_test)
    set(host ${host}_test)
    list(APPEND qt GTest::gtest GTest::gmock)
    list(APPEND headers ${ONDRIX_PCH_TEST})
  endif()
  if(NOT TARGET ${host})
    set(source ${CMAKE_BINARY_DIR}/ondrix_pch/${host}.cpp)
    if(NOT EXISTS ${source})
      file(WRITE ${source} "// Compiles the precompiled header of ${host}.\n")
    endif()
    add_library(${host} STATIC ${source})
    target_compile_options(${host} PRIVATE ${ONDRIX_WARNINGS})
    target_link_libraries(${host} PRIVATE ${qt})
    set_target_properties(${host} PROPERTIES AUTOMOC OFF)
    target_precompile_headers(${host} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()
