/*
 * Turns the text Tags the link writes into numbers and wait outcomes, and outcomes into the texts
 * shown for them. tagNumber reads the short forms by hand and falls back to a trimmed general
 * conversion. outcomeFromTag builds on it to tell a stored answer from an error answer or a
 * timeout.
 */
#include "link/request_kind.h"

namespace ondrix
{

int32_t tagNumber(const QString &tag)
{
    // The Tags the link writes ("0", "-1", a kind) are read without a trim
    // and a general number conversion per request; anything else takes it.
    const qsizetype digitsFrom = tag.startsWith(u'-') ? 1 : 0;
    // At most 9 digits take this path, so the value stays below 2^31 and cannot overflow; "-1"
    // gives digitsFrom 1, value 1, result -1.
    if (tag.size() > digitsFrom && tag.size() - digitsFrom <= 9) {
        int32_t value = 0;
        qsizetype i = digitsFrom;
        for (; i < tag.size() && tag[i] >= u'0' && tag[i] <= u'9'; ++i)
            value = 10 * value + (tag[i].unicode() - u'0');
        // A blank or other non-digit stops the loop early, so text such as " 5" goes on to the
        // general conversion.
        if (i == tag.size())
            return digitsFrom ? -value : value;
    }
    bool ok = false;
    const int32_t value = tag.trimmed().toInt(&ok);
    return ok ? value : 0;
}

WaitOutcome outcomeFromTag(const QString &tag)
{
    if (tagNumber(tag) == 0)
        return WaitOutcome::Stored;
    // Compared as text, so " -1" counts as NoResponse even though tagNumber reads it as -1.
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
