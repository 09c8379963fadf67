#pragma once

#include "editor_ui/editor_pages.h"

#include <QObject>

namespace ondrix
{

class MainWindow;

// Puts the editor's page views into the window's page host and opens them
// when a slot is selected or an MCU picture clicked. The window knows the
// pages only by their frames' names.
class EditorWiring : public QObject
{
    Q_OBJECT
public:
    EditorWiring(MainWindow &window, Station &station, StationEvents &events, Prompter &prompter,
                 ReportSink &sink, QObject *parent = nullptr);

    EditorPages &pages() { return m_pages; }

private:
    EditorPages m_pages;
};

} // namespace ondrix
