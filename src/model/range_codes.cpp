/*
 * Maps range codes to display and unit texts, and module models to their range codes. kRangeTexts
 * is expanded once into a table indexed by code, in which unlisted codes stay empty.
 * offeredRangeCodes gives a model's combo entries in combo order, and defaultRangeEntry gives the
 * combo index used when a channel's code is 0. rangeSearchSet gives the codes RangeCodeFromText
 * tries when a combo text is turned back into a code. rangeComboContent puts these together for
 * one channel.
 */
#include "model/range_codes.h"

#include <array>
#include <initializer_list>

namespace ondrix
{

namespace
{

struct CodeText {
    int16_t code;
    const char *text;
};

// Codes without an entry (26..31, 55..63 and others) have an empty text. Codes 3 and 11 share a
// text, and so do 4 and 10.
constexpr std::array kRangeTexts{
    CodeText{0, "+/- 15.0 mV"},
    CodeText{1, "+/- 50.0 mV"},
    CodeText{2, "+/- 100.0 mV"},
    CodeText{3, "+/- 500.0 mV"},
    CodeText{4, "+/- 1.0 V"},
    CodeText{5, "+/- 2.5 V"},
    CodeText{6, "+/- 20.0 mA"},
    CodeText{7, "+4.0 ~ 20.0 mA"},
    CodeText{8, "+/- 10.0 V"},
    CodeText{9, "+/- 5.0 V"},
    CodeText{10, "+/- 1.0 V"},
    CodeText{11, "+/- 500.0 mV"},
    CodeText{12, "+/- 150.0 mV"},
    CodeText{13, "+/- 20.0 mV"},
    CodeText{14, "J-type (-210.0 ~ +1200.0 C)"},
    CodeText{15, "K-type (-270.0 ~ +1372.0 C)"},
    CodeText{16, "T-type (-270.0 ~ +400.0 C)"},
    CodeText{17, "E-type (-270.0 ~ +1000.0 C)"},
    CodeText{18, "R-type (-50.0 ~ +1765.0 C)"},
    CodeText{19, "S-type (-50.0 ~ +1765.0 C)"},
    CodeText{20, "B-type (0.0 ~ +1820.0 C)"},
    CodeText{21, "N-type (-270.0 ~ +1300.0 C)"},
    CodeText{22, "C-type (0.0 ~ +2320.0 C)"},
    CodeText{23, "L-type (-200.0 ~ +800.0 C)"},
    CodeText{24, "M-type (-200.0 ~ +100.0 C)"},
    CodeText{25, "L2-type (-200.0 ~ +900.0 C)(DIN43710)"},
    CodeText{32, "(Pt100) -100.0 To +100.0 C"},
    CodeText{33, "(Pt100) +0.0 To +100.0 C"},
    CodeText{34, "(Pt100) +0.0 To +200.0 C"},
    CodeText{35, "(Pt100) +0.0 To +600.0 C"},
    CodeText{36, "(JPt100) -100.0 To +100.0 C"},
    CodeText{37, "(JPt100) +0.0 To +100.0 C"},
    CodeText{38, "(JPt100) +0.0 To +200.0 C"},
    CodeText{39, "(JPt100) +0.0 To +600.0 C"},
    CodeText{40, "(Ni120) -80.0 To +100.0 C"},
    CodeText{41, "(Ni120) +0.0 To +100.0 C"},
    CodeText{42, "(Pt1000) -200.0 To +600.0 C"},
    CodeText{43, "(Cu100) -20.0 To +150.0 C"},
    CodeText{44, "(Cu100) 0.0 To +200.0 C"},
    CodeText{45, "(Cu1000) -20.0 To +150.0 C"},
    CodeText{46, "(Pt100) -200.0 To +200.0 C"},
    CodeText{47, "(JPt100) -200.0 To +200.0 C"},
    CodeText{48, "+0.0 To +20.0 mA"},
    CodeText{49, "+4.0 To +20.0 mA"},
    CodeText{50, "+0.0 To +10.0 V"},
    CodeText{51, "-10.0 To +10.0 V"},
    CodeText{52, "+0.0 To +5.0 V"},
    CodeText{53, "-5.0 To +5.0 V"},
    CodeText{54, "+4.0 To +20.0 mA & HART"},
    CodeText{64, "Digital module"},
    CodeText{80, "Dir/Pulse"},
    CodeText{81, "Up/Down"},
    CodeText{82, "Frequency"},
    CodeText{83, "Up Counter"},
    CodeText{84, "AB Pulse"},
    CodeText{96, "One Shot"},
    CodeText{97, "Continuous"},
    CodeText{98, "PWM"},
    CodeText{128, "(Pt100) -200.0 To +600.0 C"},
    CodeText{129, "(JPt100) -200.0 To +600.0 C"},
    CodeText{132, "(Pt100) -200.0 To +850.0 C"},
    CodeText{133, "(JPt100) -200.0 To +630.0 C"},
    CodeText{134, "(Pt1000)-200.0 To +630.0 C"},
};

const std::array<QString, kRangeCodeCount> &rangeTextTable()
{
    // Built on the first call only; the language makes the initialisation of a function-local
    // static happen once.
    static const std::array<QString, kRangeCodeCount> table = [] {
        std::array<QString, kRangeCodeCount> filled;
        for (const CodeText &entry : kRangeTexts)
            filled[static_cast<size_t>(entry.code)] = QString::fromLatin1(entry.text);
        return filled;
    }();
    return table;
}

// Offered lists (combo order).
constexpr std::array<int16_t, 3> kOffered5310{132, 133, 134};
// The offered lists decide the combo order: the Q-5350 shows the thermocouple codes first, then
// the voltage codes.
constexpr std::array<int16_t, 7> kOffered5330{7, 8, 9, 10, 11, 12, 13};
constexpr std::array<int16_t, 9> kOffered5340{14, 15, 16, 17, 18, 19, 20, 21, 22};
constexpr std::array<int16_t, 18> kOffered5350{14, 15, 16, 17, 18, 19, 20, 21, 22,
                                               0,  1,  2,  12, 3,  4,  5,  9,  8};
constexpr std::array<int16_t, 2> kOffered5610{82, 83};
constexpr std::array<int16_t, 3> kOffered5121T{96, 97, 98};
constexpr std::array<int16_t, 6> kOfferedAo{48, 49, 50, 51, 52, 53};

// Search sets (search order).
constexpr std::array<int16_t, 21> kSearch5310{32, 33, 34, 35, 36, 37,  38,  39,  40,  41, 42,
                                              43, 44, 45, 46, 47, 128, 129, 132, 133, 134};
// A search set can be wider than the offered list. A text of any code in the set maps back even
// when the combo does not offer it; for example, the Q-5310 offers 3 codes but searches 21.
constexpr std::array<int16_t, 7> kSearch5330{7, 8, 9, 10, 11, 12, 13};
constexpr std::array<int16_t, 12> kSearch5340{14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
constexpr std::array<int16_t, 26> kSearch5350{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                              13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
constexpr std::array<int16_t, 6> kSearchAo{48, 49, 50, 51, 52, 53};
constexpr std::array<int16_t, 5> kSearch5610{80, 81, 82, 83, 84};
constexpr std::array<int16_t, 3> kSearch5121T{96, 97, 98};

// Exact, case-sensitive comparison of the whole name.
bool isOneOf(const QString &model, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        if (model == QLatin1String(name))
            return true;
    }
    return false;
}

bool isAnalogInputVoltageCurrent(const QString &model)
{
    return isOneOf(model, {"Q-5330A", "Q-5330A2", "Q-5330AH", "Q-5330U"});
}

bool isAnalogOutput(const QString &model)
{
    return isOneOf(model, {"Q-5420A", "Q-5420AH", "Q-5420U", "Q-5420U2", "Q-5420AU"});
}

} // namespace

QString RangeText(int code)
{
    // A negative code or one past the table gives an empty text.
    if (code < 0 || code >= kRangeCodeCount)
        return QString();
    return rangeTextTable()[static_cast<size_t>(code)];
}

QString UnitText(int16_t code)
{
    switch (code) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 11:
    case 12:
        return QStringLiteral("mV");
    case 4:
    case 5:
    case 8:
    case 9:
    case 10:
    case 50:
    case 51:
    case 52:
    case 53:
        return QStringLiteral("V");
    // Code 13 reads "+/- 20.0 mV" but its unit is mA, as the modules report it.
    case 6:
    case 7:
    case 13:
    case 48:
    case 49:
        return QStringLiteral("mA");
    default:
        break;
    }
    // Only the thermocouple codes 14..22 get DegC; 23..25, the RTD codes and the pulse codes give
    // an empty unit.
    if (code >= 14 && code <= 22)
        return QStringLiteral("DegC");
    return QString();
}

std::span<const int16_t> offeredRangeCodes(const QString &model)
{
    // The first matching test wins; the model names tested are all different, so the order only
    // affects speed.
    if (model == QLatin1String("Q-5310"))
        return kOffered5310;
    if (isAnalogInputVoltageCurrent(model))
        return kOffered5330;
    if (model == QLatin1String("Q-5340"))
        return kOffered5340;
    if (model == QLatin1String("Q-5350"))
        return kOffered5350;
    if (model == QLatin1String("Q-5610"))
        return kOffered5610;
    if (model == QLatin1String("Q-5121T"))
        return kOffered5121T;
    if (isAnalogOutput(model))
        return kOfferedAo;
    // A model not named above gets an empty list, and with it no default entry and no searchable
    // codes.
    return {};
}

int defaultRangeEntry(const QString &model)
{
    if (offeredRangeCodes(model).empty())
        return -1;
    // The voltage/current output modules start at "+0.0 To +10.0 V"; the
    // Q-5420AU, a current output, at its first entry.
    if (isOneOf(model, {"Q-5420A", "Q-5420AH", "Q-5420U", "Q-5420U2"}))
        return 2;
    // For the Q-5420AU this is code 48, "+0.0 To +20.0 mA". For the other models it is the first
    // offered code.
    return 0;
}

std::span<const int16_t> rangeSearchSet(const QString &model)
{
    if (model == QLatin1String("Q-5310"))
        return kSearch5310;
    if (isAnalogInputVoltageCurrent(model))
        return kSearch5330;
    if (model == QLatin1String("Q-5340"))
        return kSearch5340;
    if (model == QLatin1String("Q-5350"))
        return kSearch5350;
    if (isAnalogOutput(model))
        return kSearchAo;
    if (model == QLatin1String("Q-5610"))
        return kSearch5610;
    if (model == QLatin1String("Q-5121T"))
        return kSearch5121T;
    return {};
}

int16_t RangeCodeFromText(const QString &model, const QString &text)
{
    // The first code in search order with an equal text wins. For the Q-5350, "+/- 1.0 V" gives 4,
    // never 10.
    for (const int16_t code : rangeSearchSet(model)) {
        if (RangeText(code) == text)
            return code;
    }
    // The code 0 result cannot be told apart from code 0's own text "+/- 15.0 mV".
    return 0;
}

RangeComboContent rangeComboContent(const QString &model, int code)
{
    RangeComboContent content;
    for (const int16_t offered : offeredRangeCodes(model))
        content.texts.append(RangeText(offered));
    // A channel code of 0 is taken as not yet set, so the model's default entry is selected.
    if (code == 0) {
        content.selectedIndex = defaultRangeEntry(model);
        return content;
    }
    const QString wanted = RangeText(code);
    // indexOf gives -1 when the code's text is not among the offered texts. Example: a Q-5310
    // channel with code 32 shows no selection. An unknown code leaves selectedIndex at its
    // default.
    if (!wanted.isEmpty())
        content.selectedIndex = static_cast<int>(content.texts.indexOf(wanted));
    return content;
}

} // namespace ondrix
