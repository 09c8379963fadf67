#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>

namespace ondrix
{

inline constexpr int kRangeCodeCount = 257; // range codes 0..256

// Display text of a range code; empty for codes not in the table and for
// codes outside 0..256.
QString RangeText(int code);

// Unit text of a range code ("mV", "V", "mA", "DegC" or empty).
QString UnitText(int16_t code);

// Codes a range combo box offers for a model, in list order; empty for a
// model without a list.
std::span<const int16_t> offeredRangeCodes(const QString &model);

// Index into offeredRangeCodes() of the entry selected when no code is given;
// -1 when the model has no list.
int defaultRangeEntry(const QString &model);

// Codes searched, in order, when a text is turned back into a code; wider
// than the offered list so that codes read from a module or a file are still
// recognised. Empty for a model without a search set.
std::span<const int16_t> rangeSearchSet(const QString &model);

// First code of the model's search set whose RangeText equals text exactly;
// 0 when none matches or the model has no search set (indistinguishable from
// a match of code 0).
int16_t RangeCodeFromText(const QString &model, const QString &text);

// What a range combo box shows for a model and a code: the offered texts in
// order and the index to select. A non-zero code selects the entry whose text
// is RangeText(code) (-1 when none has it, or the code is outside 0..256);
// code 0 selects the default entry.
struct RangeComboContent {
    QStringList texts;
    int selectedIndex = -1;
};
RangeComboContent rangeComboContent(const QString &model, int code);

} // namespace ondrix
