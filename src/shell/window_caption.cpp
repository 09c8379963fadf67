/*
 * Builds the version texts: major.minor.revision, the main window caption with an Online suffix,
 * an Offline suffix or none, and the About box labels.
 */
#include "shell/window_caption.h"

namespace ondrix
{

QString programVersionText()
{
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

QString mainWindowCaption(CaptionMode mode)
{
    // The trailing space stays in the Plain caption too.
    QString caption = QStringLiteral(" Ondrix-40 Utility  ver ") + programVersionText() + QLatin1Char(' ');
    switch (mode) {
    case CaptionMode::Plain:
        break;
    case CaptionMode::Online:
        caption += QStringLiteral("(Online Mode)");
        break;
    case CaptionMode::Offline:
        caption += QStringLiteral("(Offline Mode)");
        break;
    }
    return caption;
}

// The sign is removed first and put back in front. So 205 gives "2.05v" and -7 gives "-0.07v",
// with the remainder padded to two digits.
QString hundredthsVersionText(int value)
{
    // Integer arithmetic keeps 205 from printing as 2.04 through binary
    // fractions.
    const bool negative = value < 0;
    const long magnitude = negative ? -static_cast<long>(value) : value;
    return QStringLiteral("%1%2.%3v")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString aboutVersionLabel()
{
    return QStringLiteral("Version:  ") + programVersionText() + QStringLiteral("   ");
}

QString aboutDateLabel()
{
    return QStringLiteral("  2014/04/22");
}

} // namespace ondrix
