#pragma once

#include "editor_ui/editor_pages.h"

namespace ondrix
{

class MainWindow;

// Puts the editor's page views into the window's page stack and opens them
// from the slot and MCU picture clicks. The window knows the pages only by
// their frames' names.
class EditorWiring
{
public:
    EditorWiring(MainWindow &window, StationEvents &events);

    EditorPages &pages() { return m_pages; }

private:
    EditorPages m_pages;
};

} // namespace ondrix
