/*
 * Builds Modbus/TCP request frames whose transaction and protocol ids are zero and whose fields
 * are big-endian. It decodes answers into registers or an exception code. It also builds the
 * sample NodeConfig used by the register map and request block tests, whose values are the source
 * of those tests' expected words.
 */
#include "sim_test_support.h"

namespace ondrix::simtest
{

namespace
{

// Writes the low 16 bits of value, high byte first. Higher bits are dropped.
void appendWord(QByteArray &bytes, int value)
{
    bytes.append(static_cast<char>((value >> 8) & 0xFF));
    bytes.append(static_cast<char>(value & 0xFF));
}

QByteArray header(int length, uint8_t unit)
{
    // Four zero bytes: transaction id 0 and protocol id 0. length counts the unit byte and
    // everything after it.
    QByteArray bytes(4, '\0');
    appendWord(bytes, length);
    bytes.append(static_cast<char>(unit));
    return bytes;
}

} // namespace

QByteArray readRequest(uint8_t function, uint16_t address, uint16_t quantity, uint8_t unit)
{
    // A length of 6 covers the unit, the function, the address and the quantity. readRequest(4,
    // 0x8000, 2) gives 00 00 00 00 00 06, the unit, then 04 80 00 00 02.
    QByteArray bytes = header(6, unit);
    bytes.append(static_cast<char>(function));
    appendWord(bytes, address);
    appendWord(bytes, quantity);
    return bytes;
}

QByteArray singleWrite(uint8_t function, uint16_t address, uint16_t value, uint8_t unit)
{
    // Same layout, with the value in place of the quantity, as functions 5 and 6 expect.
    return readRequest(function, address, value, unit);
}

QByteArray writeRegisters(uint16_t address, const std::vector<uint16_t> &registers, uint8_t unit)
{
    const int n = static_cast<int>(registers.size());
    // 7 + 2n covers the unit, function, address, quantity, byte count and data. Three registers
    // give 13.
    QByteArray bytes = header(7 + 2 * n, unit);
    bytes.append(static_cast<char>(16));
    appendWord(bytes, address);
    appendWord(bytes, n);
    // Only the low 8 bits are sent, so 128 or more registers give a byte count that does not match
    // 2n (256 registers give 0).
    bytes.append(static_cast<char>((2 * n) & 0xFF));
    for (const uint16_t r : registers)
        appendWord(bytes, r);
    return bytes;
}

QByteArray command(const std::vector<uint16_t> &registers)
{
    return writeRegisters(0x8000, registers);
}

// Decodes big-endian pairs from offset 9 on. An odd last byte is dropped, and an empty or
// exception answer gives no registers.
std::vector<uint16_t> responseRegisters(const QByteArray &response)
{
    std::vector<uint16_t> values;
    for (qsizetype i = 9; i + 1 < response.size(); i += 2)
        values.push_back(static_cast<uint16_t>(static_cast<uint8_t>(response.at(i)) << 8 |
                                               static_cast<uint8_t>(response.at(i + 1))));
    return values;
}

int exceptionCode(const QByteArray &response)
{
    // An exception answer is exactly 9 bytes with bit 0x80 set in the function byte. Anything
    // else, an empty answer included, counts as 0.
    if (response.size() != 9 || (static_cast<uint8_t>(response.at(7)) & 0x80) == 0)
        return 0;
    return static_cast<uint8_t>(response.at(8));
}

// Eight slots with slot 6 empty.
NodeConfig sampleNode()
{
    NodeConfig n;
    n.NetID = 1;
    n.MCU = {QStringLiteral("QCU-XTCP"), QString(), QString()};
    n.Power = {QStringLiteral("QPW-R7720"), QStringLiteral("QPW-R7720"), QString()};
    n.MCUVersion = 302;
    n.MCULibVersion = 107;
    const std::array<const char *, kUsedSlots> models{"Q-5121", "Q-5420AU", "Q-5330A", "Q-5121T",
                                                      "Q-5610", "Q-5350",   "",        "Q-5330AH"};
    for (size_t s = 0; s < kUsedSlots; ++s) {
        n.Module[s] = QString::fromLatin1(models[s]);
        // Versions 110 to 117, as the versions block expects.
        n.Version[s] = static_cast<int16_t>(110 + s);
    }
    // Only slot 2 has a predefined module different from its real one. The predefined ids block
    // falls back to the real id for every other slot.
    n.PredefinedModule[2] = QStringLiteral("Q-5330U");
    n.DO_PowerONValue_High[0] = 0x1234;
    n.DO_PowerONValue_Low[0] = 0xABCD;
    n.DO_SafeValue_High[0] = 0x0001;
    n.DO_SafeValue_Low[0] = 0x8000;
    n.PowerOnValueMode[0][0] = 2;
    n.SafeValueMode[0][0] = 1;
    for (size_t c = 0; c < 8; ++c) {
        n.PowerOnValue[1][c] = static_cast<int16_t>(1000 * c);
        // -5 - c gives 0xFFFB, 0xFFFA and 0xFFF9 for the first three channels in ao_safe.
        n.SafeValue[1][c] = static_cast<int16_t>(-5 - static_cast<int>(c));
        n.PowerOnValueMode[1][c] = static_cast<uint8_t>(c);
        n.SafeValueMode[1][c] = static_cast<uint8_t>(0x10 + c);
        n.RangeCode[1][c] = 48;
        n.RangeCode[2][c] = 7;
        n.UserDefLRange[2][c] = -100;
        n.UserDefHRange[2][c] = 20000;
        // -2000 reads as 0xF830 in alarm_low.
        n.LowAlarmVal[2][c] = static_cast<int16_t>(-2000 + static_cast<int>(c));
        n.HighAlarmVal[2][c] = static_cast<int16_t>(12000 + static_cast<int>(c));
        n.RangeCode[5][c] = 15;
    }
    for (size_t c = 0; c < 16; ++c) {
        n.RangeCode[3][c] = 98;
        n.RefTime[3][c] = static_cast<int16_t>(100 + c);
        n.OffsetTime[3][c] = -1;
        n.CyclicSteps[3][c] = 7;
        n.DutySteps[3][c] = 3;
        n.SafeValueMode[3][c] = 255;
        n.PWMCount[3][c] = static_cast<int16_t>(c);
    }
    n.AlarmMode[2] = 0x80F1;
    // Read back high half first as 0x00A5, 0xF00F.
    n.CHBreakLineMode[1] = 0x00A5F00F;
    n.AIDigitalFilterMode[5] = 1;
    n.AIFilterAux[5] = 0x22;
    n.TransformerSetting[5] = 60;
    n.CJCSetting[5] = 1;
    // -250 reads as 0xFF06 in the cjc block.
    n.CJCValue[5] = -250;
    n.Pi_LPFMode[4] = 3;
    n.Pi_FreqMode[4] = 1;
    n.Pi_EdgeTrig[4] = 0x0F;
    // 70000 = 0x00011170 reads as 0x0001, 0x1170 in pi_all.
    n.PI_FilterInterval[4] = 70000;
    n.PI_Impendance[4] = -2;
    n.RedundancyToSlot[2] = 1;
    n.BreakLineFunc[5] = 1;
    n.EMCYStatus[0] = 0x0102;
    // Stored as the bit pattern of 0x80000001 and read back as 0x8000, 0x0001.
    n.CHBrokenStatus[2] = static_cast<int32_t>(0x80000001u);
    // Split into 0x0001, 0x0002 in mcu_status.
    n.LightFault = 0x00010002;
    // -1 fills both words of its pair with 0xFFFF.
    n.HeavyFault = -1;
    n.DipSwVal = 5;
    return n;
}

} // namespace ondrix::simtest
