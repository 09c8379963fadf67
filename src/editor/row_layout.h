#pragma once

#include <QString>

namespace ondrix
{

// The rows and tabs of a page whose channel rows lie on two tabs, "Ch0~Ch7"
// and "Ch8~Ch15".
struct RowLayout {
    int rowsInUse = 0;           // rows 0..rowsInUse-1 are shown and filled
    QString firstTabCaption;     // "Ch0~Ch7", or "Ch0~Ch4" for five channels
    bool secondTabShown = false; // and the second tab's headings with it
};

inline constexpr const char *kSecondTabCaption = "Ch8~Ch15";

// The layout for a module with `channels` channels on a page of `pageRows`
// rows; the count is clamped to the rows the page has.
RowLayout channelRowLayout(int channels, int pageRows);

} // namespace ondrix
