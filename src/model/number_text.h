#pragma once

#include <QString>

#include <optional>

namespace ondrix
{

// The one reader of numbers typed or stored as text. A number is decimal: an
// optional sign, digits with an optional "." and fraction, and (where the
// rules allow) an exponent "E" or "D" with digits ("1e3", "1.5D1"); or, where
// the rules allow, "&H" and hexadecimal digits, up to 4 significant digits
// read as 16-bit and up to 8 as 32-bit two's complement ("&HFFFF" is -1).
// The point is the decimal separator whatever the locale says. A magnitude
// too large for a double reads as infinity, one too small as 0.
//
// Who reads how:
//   settings file values, the net ID box,  default rules
//   the trend window's cells and boxes
//   analog output answers of the tables    no "&H"
//   entry boxes of the configuration pages no exponent, no "&H", blanks only
//                                          before the number
struct NumberTextRules {
    bool exponent = true;
    bool hexMarker = true;
    // Blanks, tabs and line feeds anywhere in a leading number are ignored
    // ("1 2" is 12); otherwise only blanks before it are skipped.
    bool blanksInside = true;
};

// The whole text, blanks around it removed, as a number; nothing when the
// text is empty or any part of it is not the number.
std::optional<double> readWholeNumber(const QString &text, const NumberTextRules &rules = {});

// The number at the start of the text; nothing when it does not start with
// one ("&H" without digits is none).
std::optional<double> readNumberPrefix(const QString &text, const NumberTextRules &rules = {});

// The number at the start of the text; 0 when it does not start with one.
double readLeadingNumber(const QString &text, const NumberTextRules &rules = {});

} // namespace ondrix
