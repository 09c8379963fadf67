/*
 * Turns one whole Modbus/TCP request into the controller's reply. answerModbusRequest first
 * applies the faults that decide whether to answer at all. A RequestAnswerer then dispatches by
 * function code to ControllerRegisterMap reads and writes, or, for multiple writes at the two
 * block addresses, to the command and request blocks. ResponseBuilder builds every reply: it
 * copies the transaction identifier and fills in the MBAP length last. Some faults then rewrite
 * the finished frame.
 */
#include "sim/modbus_request_handler.h"

#include "sim/command_block.h"
#include "sim/controller_register_map.h"
#include "sim/request_block.h"

#include <algorithm>
#include <vector>

namespace ondrix
{

namespace
{

// The MBAP bytes before the unit: transaction, protocol and length, two bytes each.
constexpr int kHeader = 6;
constexpr int kCommandBlockAddress = 0x8000;
constexpr int kRequestBlockAddress = 0x0200;
// The largest quantity function 16 accepts; larger writes get IllegalDataValue.
constexpr int kMaxWriteRegisters = 261;

uint8_t byteAt(const QByteArray &frame, int i)
{
    return static_cast<uint8_t>(frame.at(i));
}
uint16_t wordAt(const QByteArray &frame, int i)
{
    return static_cast<uint16_t>(byteAt(frame, i) << 8 | byteAt(frame, i + 1));
}

// Writes the answer in place: the request's transaction identifier, the
// protocol identifier, a length filled in at the end, the unit, the PDU.
class ResponseBuilder
{
public:
    // pduBytes only sizes the reservation, and later appends are not limited by it. The four zero
    // bytes are the protocol identifier and the length placeholder that frame() fills in.
    ResponseBuilder(const QByteArray &request, uint8_t unit, uint8_t function, int pduBytes = 4)
    {
        m_frame.reserve(kHeader + 2 + pduBytes); // unit and function before the rest
        m_frame.append(request.constData(), 2).append(4, '\0');
        m_frame.append(static_cast<char>(unit)).append(static_cast<char>(function));
    }

    ResponseBuilder &byte(int value)
    {
        m_frame.append(static_cast<char>(value & 0xFF));
        return *this;
    }
    // Big-endian: high byte first.
    ResponseBuilder &word(int value) { return byte(value >> 8).byte(value); }
    ResponseBuilder &words(const std::vector<uint16_t> &values)
    {
        const qsizetype at = m_frame.size();
        m_frame.resize(at + 2 * static_cast<qsizetype>(values.size()));
        char *out = m_frame.data() + at;
        for (const uint16_t v : values) {
            *out++ = static_cast<char>(v >> 8);
            *out++ = static_cast<char>(v & 0xFF);
        }
        return *this;
    }

    // The length counts everything after the length field, unit and function included, so a
    // two-register read reply is 13 bytes with length 7. The frame is moved out, so each builder
    // yields one frame.
    QByteArray frame()
    {
        const auto length = static_cast<int>(m_frame.size()) - kHeader;
        m_frame[4] = static_cast<char>(length >> 8);
        m_frame[5] = static_cast<char>(length & 0xFF);
        return std::move(m_frame);
    }

private:
    QByteArray m_frame;
};

// Keeps a reference to the request, so it must not outlive that frame; answerModbusRequest has
// already checked that the frame reaches the function byte.
class RequestAnswerer
{
public:
    RequestAnswerer(SimulatedStation &station, const QByteArray &request, uint8_t replyUnit)
        : m_station(station), m_map(station), m_request(request), m_unit(replyUnit),
          m_function(byteAt(request, 7))
    {
    }

    // An exception reply sets the high bit of the function code and carries one code byte.
    QByteArray exception(ModbusException code) const
    {
        return ResponseBuilder(m_request, m_unit, m_function | 0x80).byte(static_cast<int>(code)).frame();
    }

    ModbusAnswer answer()
    {
        ModbusAnswer result;
        result.function = m_function;
        result.address = m_request.size() >= 10 ? wordAt(m_request, 8) : 0;
        switch (m_function) {
        case 1:
        case 2:
            result.response = readBits();
            break;
        case 3:
        case 4:
            result.response = readRegisters();
            break;
        case 5:
            result.response = writeCoil();
            break;
        case 6:
            result.response = writeRegister();
            break;
        case 16:
            result.response = writeRegisters(&result.hartSlot);
            break;
        default:
            result.response = exception(ModbusException::IllegalFunction);
            break;
        }
        return result;
    }

private:
    // Reads and single writes are exactly address and one more word.
    bool fixedSize() const { return m_request.size() == kHeader + 6; }

    QByteArray readBits()
    {
        if (!fixedSize())
            return exception(ModbusException::IllegalDataValue);
        // Function 1 reads coils and 2 reads discrete inputs; the address and quantity go to the
        // map, which decides whether they are served.
        const BitRead read = m_map.readBits(m_function == 1, wordAt(m_request, 8), wordAt(m_request, 10));
        if (read.exception != ModbusException::None)
            return exception(read.exception);
        // Bits are packed low bit first, bit k into byte k / 8 at position k % 8, so 10 bits take
        // two bytes and the last six bits are zero.
        const int byteCount = static_cast<int>((read.bits.size() + 7) / 8);
        ResponseBuilder out(m_request, m_unit, m_function);
        out.byte(byteCount);
        for (int j = 0; j < byteCount; ++j) {
            int packed = 0;
            for (int b = 0; b < 8; ++b) {
                const auto k = static_cast<size_t>(8 * j + b);
                if (k < read.bits.size() && read.bits[k])
                    packed |= 1 << b;
            }
            out.byte(packed);
        }
        return out.frame();
    }

    // The byte-count byte carries the low 8 bits of the true count: 256 and
    // 512 data bytes both go out as 0.
    QByteArray readRegisters()
    {
        if (!fixedSize())
            return exception(ModbusException::IllegalDataValue);
        const RegisterRead read =
            m_map.readRegisters(m_function == 3, wordAt(m_request, 8), wordAt(m_request, 10));
        if (read.exception != ModbusException::None)
            return exception(read.exception);
        ResponseBuilder out(m_request, m_unit, m_function, 1 + 2 * static_cast<int>(read.values.size()));
        return out.byte(static_cast<int>(2 * read.values.size())).words(read.values).frame();
    }

    QByteArray writeCoil()
    {
        if (!fixedSize())
            return exception(ModbusException::IllegalDataValue);
        const ModbusException e = m_map.writeCoil(wordAt(m_request, 8), wordAt(m_request, 10));
        // A successful single write echoes the request's address and value.
        return e == ModbusException::None ? echoOf(wordAt(m_request, 8), wordAt(m_request, 10))
                                          : exception(e);
    }

    QByteArray writeRegister()
    {
        if (!fixedSize())
            return exception(ModbusException::IllegalDataValue);
        const ModbusException e = m_map.writeHoldingRegisters(wordAt(m_request, 8), {wordAt(m_request, 10)});
        return e == ModbusException::None ? echoOf(wordAt(m_request, 8), wordAt(m_request, 10))
                                          : exception(e);
    }

    QByteArray echoOf(int address, int value) const
    {
        return ResponseBuilder(m_request, m_unit, m_function).word(address).word(value).frame();
    }

    // Function 16: the byte count byte is the low 8 bits of twice the
    // quantity, and the frame must hold exactly the registers it announces.
    QByteArray writeRegisters(int *hartSlot)
    {
        // 13 bytes reach the byte count: header, unit, function, address, quantity and count.
        if (m_request.size() < kHeader + 7)
            return exception(ModbusException::IllegalDataValue);
        const int address = wordAt(m_request, 8);
        const int quantity = wordAt(m_request, 10);
        const int byteCount = byteAt(m_request, 12);
        // Example: quantity 130 needs byte count 4, because 260 & 0xFF is 4.
        if (quantity < 1 || quantity > kMaxWriteRegisters || byteCount != ((2 * quantity) & 0xFF) ||
            m_request.size() != kHeader + 7 + 2 * quantity)
            return exception(ModbusException::IllegalDataValue);
        std::vector<uint16_t> values;
        values.reserve(static_cast<size_t>(quantity));
        for (int k = 0; k < quantity; ++k)
            values.push_back(wordAt(m_request, kHeader + 7 + 2 * k));

        ModbusException e = ModbusException::None;
        // Only writes that start exactly at 0x8000 or 0x0200 reach the blocks; any other start
        // address, even one inside a block, goes to the register map.
        if (address == kCommandBlockAddress) {
            e = applyCommandBlock(m_station, values);
        } else if (address == kRequestBlockAddress) {
            // hartSlot is set only on this path; the other writes leave the -1 it starts with.
            const RequestBlockResult r = applyRequestBlock(m_station, values);
            e = r.exception;
            *hartSlot = r.hartSlot;
        } else {
            e = m_map.writeHoldingRegisters(address, values);
        }
        // Success echoes the address and quantity, not the data.
        return e == ModbusException::None ? echoOf(address, quantity) : exception(e);
    }

    SimulatedStation &m_station;
    ControllerRegisterMap m_map;
    const QByteArray &m_request;
    uint8_t m_unit;
    uint8_t m_function;
};

} // namespace

ModbusAnswer answerModbusRequest(SimulatedStation &station, const SimulatorFaults &faults,
                                 const QByteArray &request)
{
    ModbusAnswer result;
    // A request too short to hold the unit and function gets no reply at all.
    if (request.size() < kHeader + 2)
        return result;
    const uint8_t unit = byteAt(request, 6);
    // The wrong-unit fault answers as unit + 1, and the uint8_t cast wraps 255 to 0.
    const auto replyUnit = static_cast<uint8_t>(faults.wrongUnit ? unit + 1 : unit);
    RequestAnswerer answerer(station, request, replyUnit);
    result.function = byteAt(request, 7);
    result.address = request.size() >= kHeader + 4 ? wordAt(request, 8) : 0;
    // Silence and the forced error are checked before any handling, so a write to either address
    // never changes the station.
    if (faults.silentAddress >= 0 && result.address == faults.silentAddress)
        return result;
    if (faults.errorAddress >= 0 && result.address == faults.errorAddress) {
        result.response = answerer.exception(ModbusException::DeviceFailure);
        return result;
    }
    // answer replaces the whole result, including hartSlot.
    result = answerer.answer();
    const bool registerRead = result.function == 3 || result.function == 4;
    // Only successful register reads are cut, since an exception reply carries function | 0x80 at
    // byte 7.
    if (faults.shortAddress >= 0 && result.address == faults.shortAddress && registerRead &&
        result.response.size() > kHeader + 3 && byteAt(result.response, 7) == result.function) {
        // Two registers, with the byte count and length that fit them.
        const int data = std::min(4, static_cast<int>(result.response.size()) - kHeader - 3);
        // Example: a ten-register reply of 29 bytes is cut to 13 bytes with byte count 4 and
        // length 7; a one-register reply keeps its 2 data bytes.
        result.response.truncate(kHeader + 3 + data);
        result.response[8] = static_cast<char>(data);
        result.response[4] = 0;
        result.response[5] = static_cast<char>(3 + data);
    }
    // The transaction identifier goes out as the request's plus one, and 0xFFFF wraps to 0.
    if (faults.wrongTransaction && result.response.size() >= 2) {
        const auto tid = static_cast<uint16_t>(wordAt(request, 0) + 1);
        result.response[0] = static_cast<char>(tid >> 8);
        result.response[1] = static_cast<char>(tid & 0xFF);
    }
    return result;
}

} // namespace ondrix
