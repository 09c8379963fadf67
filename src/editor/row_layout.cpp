/*
 * Works out how many channel rows a page shows and how its two channel tabs are captioned.
 */
#include "editor/row_layout.h"

#include <algorithm>

namespace ondrix
{

RowLayout channelRowLayout(int channels, int pageRows)
{
    RowLayout layout;
    layout.rowsInUse = std::clamp(channels, 0, std::max(0, pageRows));
    // Up to eight rows fit on the first tab. Five channels give rowsInUse 5 and "Ch0~Ch4"; nine or
    // more show both tabs.
    if (layout.rowsInUse < 9) {
        layout.firstTabCaption = QStringLiteral("Ch0~Ch%1").arg(layout.rowsInUse - 1);
        layout.secondTabShown = false;
    } else {
        layout.firstTabCaption = QStringLiteral("Ch0~Ch7");
        layout.secondTabShown = true;
    }
    return layout;
}

} // namespace ondrix
