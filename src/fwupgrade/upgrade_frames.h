#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace ondrix::fw
{

// Every request of the upgrade tool carries the same transaction identifier
// and unit 1; answers are not matched by transaction identifier.
inline constexpr uint16_t kTransactionId = 0x0102;
inline constexpr uint8_t kUnitId = 1;
inline constexpr int kMbapHeaderSize = 6;
// The tool never receives more than this per answer.
inline constexpr int kMaxAnswerSize = 1000;

inline constexpr uint16_t kModuleIdBase = 0x0240;
inline constexpr uint16_t kNmtStateBase = 0x0250;
inline constexpr uint16_t kUpgradeStatusBase = 0x1400;
inline constexpr uint16_t kKeepAliveAddress = 0x0200;
inline constexpr uint16_t kModuleCommandAddress = 0x8000;
inline constexpr uint16_t kFirmwareBlockAddress = 0x0200;
inline constexpr int kMaxBlockBytes = 128;

QByteArray readInputRegistersRequest(uint16_t address, uint16_t quantity);
QByteArray writeRegistersRequest(uint16_t address, const QList<uint16_t> &registers);

// An answer whose unit identifier or function code differs from the
// request's is an exception; so is one too short to carry them.
bool isExceptionAnswer(const QByteArray &request, const QByteArray &answer);

// The last `count` registers of a read answer, high byte first. Empty when
// the answer is shorter than a read answer of that many registers.
std::optional<QList<uint16_t>> trailingRegisters(const QByteArray &answer, int count);

// Register 0 = 0x8000, register 1 = slot, register 2 = n, then the n bytes two
// per register, byte 2k in the low half of register 3 + k.
QList<uint16_t> firmwareBlockRegisters(int slot, const QByteArray &bytes);

// Total frame size announced by a buffer's MBAP header, or empty while fewer
// than six bytes are there.
std::optional<int> announcedFrameSize(const QByteArray &buffer);

} // namespace ondrix::fw
