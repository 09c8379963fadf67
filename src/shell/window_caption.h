#pragma once

#include <QString>

namespace ondrix
{

// Version of this release of the tool, shown in the caption and the about box.
inline constexpr int kVersionMajor = 3;
inline constexpr int kVersionMinor = 2;
inline constexpr int kVersionRevision = 3;

enum class CaptionMode { Plain, Online, Offline };

// "3.2.3"
QString programVersionText();
// " Ondrix-40 Utility  ver 3.2.3 " followed by "(Online Mode)" or
// "(Offline Mode)" for those modes.
QString mainWindowCaption(CaptionMode mode);

// Version ×100 as shown in the about box and the controller summary: two
// decimals, at least one integer digit, then "v" (300 gives "3.00v").
QString hundredthsVersionText(int value);

// Texts of the about box.
QString aboutVersionLabel(); // "Version:  3.2.3   "
QString aboutDateLabel();    // "  2014/04/22"

} // namespace ondrix
