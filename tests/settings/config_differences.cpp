/*
 * Lists, by name, each field or array entry where two NodeConfig records differ. configDifferences
 * walks a fixed list of fields through the ONDRIX_COMPARE macro. The macro passes the field's name
 * and both copies to an overloaded compare. Overload resolution picks the scalar, one-dimensional
 * or two-dimensional version by the field's type, so an array reports each unequal index rather
 * than one name. Names come out in the order the fields are listed, and a field left off the list
 * is never compared.
 */
#include "config_differences.h"

namespace ondrix::test
{

namespace
{

// Fallback for any type that matches neither array overload. It tests only with operator==,
// negated, so a field type needs no operator!=, and a difference is reported under the bare name.
template <typename T> void compare(QStringList &out, const char *name, const T &a, const T &b)
{
    if (!(a == b))
        out << QString::fromLatin1(name);
}

// Chosen for one-dimensional std::array fields. Each unequal element is reported on its own, e.g.
// a field whose entries 2 and 5 differ yields "name[2]" and "name[5]" in that order.
template <typename T, size_t N>
void compare(QStringList &out, const char *name, const std::array<T, N> &a, const std::array<T, N> &b)
{
    for (size_t i = 0; i < N; ++i)
        if (!(a[i] == b[i]))
            out << QStringLiteral("%1[%2]").arg(QLatin1String(name)).arg(i);
}

// Partial ordering prefers this overload over the one-dimensional one for arrays of arrays. Rows
// are therefore never compared whole, and each differing cell gives the outer index first, as in
// "RangeCode[3][7]".
template <typename T, size_t N, size_t M>
void compare(QStringList &out, const char *name, const std::array<std::array<T, M>, N> &a,
             const std::array<std::array<T, M>, N> &b)
{
    for (size_t i = 0; i < N; ++i)
        for (size_t j = 0; j < M; ++j)
            if (!(a[i][j] == b[i][j]))
                out << QStringLiteral("%1[%2][%3]").arg(QLatin1String(name)).arg(i).arg(j);
}

} // namespace

// #field turns the argument into the reported name. The macro uses the locals out, a and b of
// configDifferences and is undefined right after it.
#define ONDRIX_COMPARE(field) compare(out, #field, a.field, b.field)

QStringList configDifferences(const NodeConfig &a, const NodeConfig &b)
{
    QStringList out;
    ONDRIX_COMPARE(ControllerSupported);
    ONDRIX_COMPARE(Controller);
    ONDRIX_COMPARE(IPAddress);
    ONDRIX_COMPARE(NetID);
    ONDRIX_COMPARE(ControllerFWVersion);
    ONDRIX_COMPARE(MCUVersion);
    ONDRIX_COMPARE(MCULibVersion);
    ONDRIX_COMPARE(Version);
    ONDRIX_COMPARE(MCU);
    ONDRIX_COMPARE(Power);
    ONDRIX_COMPARE(PredefinedModule);
    ONDRIX_COMPARE(Module);
    ONDRIX_COMPARE(TotalSlot);
    ONDRIX_COMPARE(ModuleExist);
    ONDRIX_COMPARE(DownloadPending);
    ONDRIX_COMPARE(DIChannel);
    ONDRIX_COMPARE(DOChannel);
    ONDRIX_COMPARE(AIChannel);
    ONDRIX_COMPARE(AOChannel);
    ONDRIX_COMPARE(PIChannel);
    ONDRIX_COMPARE(POChannel);
    ONDRIX_COMPARE(UserDefLRange);
    ONDRIX_COMPARE(UserDefHRange);
    ONDRIX_COMPARE(DO_PowerONValue_Low);
    ONDRIX_COMPARE(DO_PowerONValue_High);
    ONDRIX_COMPARE(DO_SafeValue_Low);
    ONDRIX_COMPARE(DO_SafeValue_High);
    ONDRIX_COMPARE(PowerOnValue);
    ONDRIX_COMPARE(SafeValue);
    ONDRIX_COMPARE(PowerOnValueMode);
    ONDRIX_COMPARE(SafeValueMode);
    ONDRIX_COMPARE(RangeCode);
    ONDRIX_COMPARE(AlarmMode);
    ONDRIX_COMPARE(CHBreakLineMode);
    ONDRIX_COMPARE(LowAlarmVal);
    ONDRIX_COMPARE(HighAlarmVal);
    ONDRIX_COMPARE(BreakLineFunc);
    ONDRIX_COMPARE(RedundancyToSlot);
    ONDRIX_COMPARE(RedundancyRole);
    ONDRIX_COMPARE(CJCSetting);
    ONDRIX_COMPARE(CJCValue);
    ONDRIX_COMPARE(Pi_LPFMode);
    ONDRIX_COMPARE(Pi_FreqMode);
    ONDRIX_COMPARE(Pi_EdgeTrig);
    ONDRIX_COMPARE(PI_FilterInterval);
    ONDRIX_COMPARE(PI_Impendance);
    ONDRIX_COMPARE(CyclicSteps);
    ONDRIX_COMPARE(DutySteps);
    ONDRIX_COMPARE(OffsetTime);
    ONDRIX_COMPARE(RefTime);
    ONDRIX_COMPARE(PWMCount);
    ONDRIX_COMPARE(NMTState);
    ONDRIX_COMPARE(EMCYStatus);
    ONDRIX_COMPARE(UnderLowLimit);
    ONDRIX_COMPARE(UnderLowLowLimit);
    ONDRIX_COMPARE(ExceedHighLimit);
    ONDRIX_COMPARE(ExceedHighHighLimit);
    ONDRIX_COMPARE(CHBrokenStatus);
    ONDRIX_COMPARE(AIDigitalFilterMode);
    ONDRIX_COMPARE(AIFilterAux);
    ONDRIX_COMPARE(TransformerSetting);
    ONDRIX_COMPARE(MCUStatus);
    ONDRIX_COMPARE(AnotherMCUStatus);
    ONDRIX_COMPARE(CANStatus);
    ONDRIX_COMPARE(PWMStatus);
    ONDRIX_COMPARE(LightFault);
    ONDRIX_COMPARE(HeavyFault);
    ONDRIX_COMPARE(DipSwVal);
    // An empty list means the two records agree on every field listed above.
    return out;
}

#undef ONDRIX_COMPARE

} // namespace ondrix::test
