#pragma once

#include <QString>

#include <optional>

namespace ondrix
{

// How the pages read and write the numbers in their boxes.

// The value of a box's text: the number at its start ("." as decimal point,
// an optional "-", leading blanks skipped); 0 for a text that does not start
// with a number.
double entryTextValue(const QString &text);

// The whole text as a number; empty when the text is empty or anything but a
// number (a pasted "abc", "12abc").
std::optional<double> entryNumber(const QString &text);

// The message of a box's text that a rule refuses: a text that is not a
// number at all (a pasted "21xyz") says so before the range message; an
// empty text or a number out of range gets the range message alone.
QString entryRefusalText(const QString &text, const QString &rangeMessage);

// Engineering values on the pages: at least one integer digit and exactly one
// decimal ("2.0", "-270.0", "0.0" for a value that rounds to zero).
QString oneDecimalText(double value);

// A number in messages: the shortest decimal text (2 gives "2", -2.5 "-2.5").
QString shortestNumberText(double value);

} // namespace ondrix
