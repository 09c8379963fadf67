#include "link/request_kind.h"

namespace ondrix
{

int32_t tagNumber(const QString &tag)
{
    bool ok = false;
    const int32_t value = tag.trimmed().toInt(&ok);
    return ok ? value : 0;
}

WaitOutcome outcomeFromTag(const QString &tag)
{
    if (tagNumber(tag) == 0)
        return WaitOutcome::Stored;
    if (tag == QLatin1String("-1"))
        return WaitOutcome::ErrorResponse;
    return WaitOutcome::NoResponse;
}

QString outcomeText(WaitOutcome outcome)
{
    switch (outcome) {
    case WaitOutcome::Stored:
        return QStringLiteral("OK");
    case WaitOutcome::ErrorResponse:
        return QStringLiteral("Receive Error Messages");
    case WaitOutcome::NoResponse:
        return QStringLiteral("Response Timeout");
    case WaitOutcome::NotConnected:
        return QStringLiteral("Not connected");
    case WaitOutcome::Aborted:
        return QStringLiteral("Aborted");
    }
    return {};
}

} // namespace ondrix
