# Precompiled headers: the Qt, standard-library and GoogleTest headers that nearly every source
# includes are parsed once per library (and once for all the tests) instead of once per source.
#
# GCC takes a precompiled header only in a compile whose macros include every macro the header
# was made with (QT_WIDGETS_LIB and the like, from the Qt libraries linked); otherwise it warns
# (-Winvalid-pch) and parses the headers again. So a header is made in the target with the
# fewest Qt libraries and taken over (REUSE_FROM) by targets that link more:
#   duofolio_core        its own (Qt Core and Gui; never a widget header, the core layer's rule)
#   duofolio_platform    the window list, taken over by duofolio_ui and the executable
#   duofolio_testsupport the test list, taken over by every test executable
option(DUOFOLIO_PCH "Precompile the common Qt, standard-library and GoogleTest headers" ON)

set(DUOFOLIO_PCH_CORE
    <algorithm> <atomic> <functional> <memory> <mutex> <optional> <thread> <vector>
    <QByteArray> <QDir> <QFile> <QFileInfo> <QImage> <QObject> <QString> <QStringList>)
set(DUOFOLIO_PCH_WINDOW ${DUOFOLIO_PCH_CORE}
    <QAction> <QApplication> <QCheckBox> <QLabel> <QLineEdit> <QMenu> <QMessageBox> <QPainter>
    <QPushButton> <QScrollBar> <QTimer> <QWidget>)
set(DUOFOLIO_PCH_TESTS ${DUOFOLIO_PCH_CORE} <QTemporaryDir> <gtest/gtest.h>)

# duofolio_precompile(<target> <list>): makes <target>'s precompiled header from a list above.
# duofolio_precompile(<target> FROM <host>): takes over <host>'s.
function(duofolio_precompile target)
    if(NOT DUOFOLIO_PCH)
        return()
    endif()
    if(ARGV1 STREQUAL "FROM")
        target_precompile_headers(${target} REUSE_FROM ${ARGV2})
    else()
        target_precompile_headers(${target} PRIVATE ${${ARGV1}})
    endif()
endfunction()
