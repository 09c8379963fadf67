#pragma once

#include "editor/row_layout.h"

#include <QList>
#include <QTabWidget>

class QLabel;

namespace ondrix
{

class PageControls;

// One column of channel controls: the field, the object name of its two
// headings (name_0 on the first tab, name_1 on the second; a heading array
// shared by several columns numbers them from firstHeadingIndex) and the
// width of its controls.
struct ChannelColumn {
    int field = 0;
    QString headingName;
    int width = 90;
    int firstHeadingIndex = 0;
};

// A tab control with the channel rows of a page: rows 0..7 on the tab
// "Ch0~Ch7", rows 8..15 on "Ch8~Ch15", each tab with its own headings above
// the columns and a channel label ("Ch3") before every row. Whichever way the
// focus reaches a box (Enter in row 7 moves it to row 8), the tab that holds
// the box comes to the front, so that typing never lands unseen.
class ChannelTabs : public QTabWidget
{
    Q_OBJECT
public:
    static constexpr int kRowsPerTab = 8;

    ChannelTabs(const QString &objectName, PageControls &controls, const QString &channelLabelName,
                const QList<ChannelColumn> &columns, QWidget *parent = nullptr);
    // Stops following the focus before the tabs go: a focus change while
    // the child widgets are destroyed must not reach a half-destroyed control.
    ~ChannelTabs() override;

    // The row layout rule: the first tab's caption, the second tab and its
    // headings shown only for more than eight channels.
    void applyLayout(const RowLayout &layout);
    QLabel *heading(int column, int tab) const;
    // Brings the tab that holds the widget to the front; false when no tab
    // of this control holds it.
    bool showTabOf(const QWidget *widget);

private:
    QList<ChannelColumn> m_columns;
    QList<QLabel *> m_headings; // column * 2 + tab
    QMetaObject::Connection m_focusFollower;
};

} // namespace ondrix
