/*
 * Gives window tests a MainWindow built in SetUp over the fixture's own Station, StationEvents and
 * ScriptedPrompter. It adds lookups that report a missing named child widget or action without
 * stopping the test. The members are declared before the window, so they exist when it is created
 * and are destroyed after it, since members are destroyed in reverse order.
 */
#pragma once

#include "model/station.h"
#include "model/station_events.h"
#include "shell/main_window.h"
#include "support/scripted_prompter.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace ondrix::test
{

// A main window over a fresh station with the scripted prompter; the picture
// files come from the source tree.
class WindowTest : public ::testing::Test
{
protected:
    // Each test gets a fresh window, whose pictures are read from the source-tree path compiled in
    // as ONDRIX_SOURCE_DIR.
    void SetUp() override
    {
        window = std::make_unique<MainWindow>(station, events, prompter);
        window->setProgramFolder(QStringLiteral(ONDRIX_SOURCE_DIR "/src/app/pictures"));
    }

    // Finds a descendant by object name and type. A missing or differently typed widget is
    // reported, but the null pointer is still returned.
    template <typename T = QWidget> T *child(const QString &name) const
    {
        T *widget = window->findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QAction *action(const QString &name) const
    {
        QAction *a = window->action(name);
        EXPECT_NE(a, nullptr) << name.toStdString();
        return a;
    }
    QString currentPageName() const { return window->currentPage()->objectName(); }
    QToolButton *button(const QString &name) const { return child<QToolButton>(name); }

    Station station;
    StationEvents events;
    ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> window;
};

} // namespace ondrix::test
