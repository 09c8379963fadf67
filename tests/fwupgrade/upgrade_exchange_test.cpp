// The exchange and the reads built on it, against a scripted server: answers
// in pieces, short and foreign answers, silence, and the keep-alive.
#include "fwupgrade/fake_modbus_server.h"
#include "fwupgrade/module_requests.h"
#include "fwupgrade/test_support.h"
#include "fwupgrade/upgrade_exchange.h"
#include "fwupgrade/upgrade_session.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace ondrix::fw;
using namespace ondrix::fw::test;

namespace
{

// Reads the big-endian 16-bit value at `offset`. In the requests seen here, offset 7 is the
// function code, 8 is the address, 10 is the read quantity, and a write's registers start at 13.
uint16_t u16(const QByteArray &bytes, int offset)
{
    return uint16_t(uint8_t(bytes[offset]) << 8 | uint8_t(bytes[offset + 1]));
}

void appendU16(QByteArray &out, uint16_t value)
{
    out.append(char(value >> 8));
    out.append(char(value & 0xFF));
}

// An answer to `request` with the given function code and data, with the
// request's transaction identifier and the given unit.
QByteArray answer(const QByteArray &request, int function, const QByteArray &data, int unit = 1)
{
    // Copies the transaction and protocol identifiers from the request. The length field counts
    // the unit and function bytes plus the data. For example, a one-register read answer has data
    // `02 00 48`, so its length is 3 + 2 = 5.
    QByteArray out = request.left(4);
    appendU16(out, uint16_t(data.size() + 2));
    out.append(char(unit));
    out.append(char(function));
    out.append(data);
    return out;
}

QByteArray readAnswer(const QByteArray &request, const QList<uint16_t> &values)
{
    // The byte count is two per register, so `{0x0048}` gives the data `02 00 48`.
    QByteArray data(1, char(2 * values.size()));
    for (uint16_t v : values)
        appendU16(data, v);
    return answer(request, 4, data);
}

// "0243/1": the address and quantity of a read.
QString describeRead(const QByteArray &request)
{
    // Pads the address to four uppercase hex digits. A read of 0x0243 with quantity 1 gives
    // "0243/1".
    return QStringLiteral("%1/%2")
        .arg(QStringLiteral("%1").arg(u16(request, 8), 4, 16, QLatin1Char('0')).toUpper())
        .arg(u16(request, 10));
}

QByteArray writeAnswer(const QByteArray &request)
{
    // Echoes the request's address and quantity (bytes 8 to 11) as the data of the write answer.
    return answer(request, 16, request.mid(8, 4));
}

// The controller's side of an upgrade of one slot, as simply as it can be
// played: module state changes with the commands, every block is done at
// once.
struct ScriptedController {
    int slot = 2;
    uint16_t moduleId = 0x0048;
    // The state register the controller reports for the slot. Writes to 0x8000 change it.
    uint16_t state = 32;
    // Counts reads of register 0x0200, the keep-alive address.
    int keepAlives = 0;

    QList<QByteArray> operator()(const QByteArray &request)
    {
        const int function = uint8_t(request[7]);
        const uint16_t address = u16(request, 8);
        if (function == 4) {
            if (address == 0x0200)
                ++keepAlives;
            // For slot 2, these answer the reads of 0x0242 and 0x0252 and the two-register status
            // read of 0x1600.
            if (address == 0x0240 + slot)
                return {readAnswer(request, {moduleId})};
            if (address == 0x0250 + slot)
                return {readAnswer(request, {state})};
            if (address == 0x1400 + 0x100 * slot)
                return {readAnswer(request, {2, 0})};
            // Any other read gets as many zero registers as its quantity asks for.
            return {readAnswer(request, QList<uint16_t>(u16(request, 10), 0))};
        }
        // Byte 13 holds the first written register and byte 17 the third. A 0x0080 write leaves
        // the state unchanged unless its third register is 2 or 3.
        if (function == 16 && address == 0x8000 && u16(request, 13) == 0x0001)
            state = 16;
        if (function == 16 && address == 0x8000 && u16(request, 13) == 0x0080)
            state = u16(request, 17) == 0x0003 ? 8 : (u16(request, 17) == 0x0002 ? 32 : state);
        return {writeAnswer(request)};
    }
};

// Each test starts with the fake server running and the exchange connected to it. `requests` is
// declared after `exchange` because it is built on `exchange`, and members are constructed in
// declaration order.
class ExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        bool connected = false;
        exchange.connectToController(QStringLiteral("127.0.0.1"), server.port(),
                                     [&connected](bool ok) { connected = ok; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return connected; }, 5000));
    }

    FakeModbusServer server;
    UpgradeExchange exchange;
    ModuleRequests requests{exchange};
};

// The cases that expect 0 get a rejected or absent answer. The identifier read then reports 0
// rather than never calling back.
TEST_F(ExchangeTest, ModuleIdentifierReadTakesOnlyWholeMatchingAnswers)
{
    struct Case {
        const char *name;
        std::function<QList<QByteArray>(const QByteArray &)> respond;
        uint16_t expected;
    };
    const Case cases[] = {
        {"whole answer", [](const QByteArray &r) { return QList<QByteArray>{readAnswer(r, {0x0048})}; },
         0x0048},
        {"in three pieces",
         [](const QByteArray &r) {
             const QByteArray a = readAnswer(r, {0x004A});
             // The pieces cover the header, then the unit, function and byte count, then the
             // value.
             return QList<QByteArray>{a.left(4), a.mid(4, 3), a.mid(7)};
         },
         0x004A},
        {"one byte at a time",
         [](const QByteArray &r) {
             QList<QByteArray> bytes;
             for (char c : readAnswer(r, {0x0083}))
                 bytes << QByteArray(1, c);
             return bytes;
         },
         0x0083},
        {"length says a register is missing",
         [](const QByteArray &r) { return QList<QByteArray>{answer(r, 4, QByteArray("\x02\x00", 2))}; }, 0},
        {"exception answer", [](const QByteArray &r) { return QList<QByteArray>{answer(r, 0x84, "\x02")}; },
         0},
        {"another unit",
         [](const QByteArray &r) {
             return QList<QByteArray>{answer(r, 4, QByteArray("\x02\x00\x48", 3), 7)};
         },
         0},
        {"silence", [](const QByteArray &) { return QList<QByteArray>{}; }, 0},
    };
    for (const Case &c : cases) {
        server.respond = c.respond;
        std::optional<uint16_t> id;
        QElapsedTimer clock;
        clock.start();
        // Slot 3 reads address 0x0240 + 3 = 0x0243.
        requests.readModuleId(3, [&id](uint16_t value) { id = value; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return id.has_value(); }, 3000)) << c.name;
        EXPECT_EQ(*id, c.expected) << c.name;
        ASSERT_FALSE(server.requests.isEmpty());
        EXPECT_EQ(describeRead(server.requests.last()), QStringLiteral("0243/1")) << c.name;
        if (QLatin1String(c.name) == QLatin1String("silence")) {
            // The 5 ms below 200 leaves room for timer granularity.
            EXPECT_GE(clock.elapsed(), 195) << "a read waits its 200 ms";
        }
        // Whatever came before, the next read gets its own answer.
        server.respond = [](const QByteArray &r) { return QList<QByteArray>{readAnswer(r, {0x0031})}; };
        id.reset();
        requests.readModuleId(3, [&id](uint16_t value) { id = value; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return id.has_value(); }, 3000)) << c.name;
        EXPECT_EQ(*id, 0x0031) << c.name;
    }
}

TEST_F(ExchangeTest, UpgradeStatusIsTheLastFourBytesAndAShortAnswerFails)
{
    struct Case {
        const char *name;
        QByteArray data; // after the function code
        std::optional<UpgradeStatus> expected;
    };
    // In "two registers", byte count 4 is followed by 0x0002 and 0x1234, giving status 2 and spare
    // 0x1234. Fewer than four data bytes gives no status.
    const Case cases[] = {
        {"two registers", QByteArray("\x04\x00\x02\x12\x34", 5), UpgradeStatus{2, 0x1234}},
        {"one register", QByteArray("\x02\x00\x02", 3), std::nullopt},
        {"no data", QByteArray("\x04", 1), std::nullopt},
    };
    for (const Case &c : cases) {
        server.respond = [&c](const QByteArray &r) { return QList<QByteArray>{answer(r, 4, c.data)}; };
        // The outer optional tells "not called yet" apart from "called with no status".
        std::optional<std::optional<UpgradeStatus>> got;
        requests.readUpgradeStatus(5, [&got](std::optional<UpgradeStatus> s) { got = s; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 3000)) << c.name;
        // Slot 5 reads 0x1400 + 0x500 = 0x1900, two registers.
        EXPECT_EQ(describeRead(server.requests.last()), QStringLiteral("1900/2")) << c.name;
        ASSERT_EQ(got->has_value(), c.expected.has_value()) << c.name;
        if (c.expected) {
            EXPECT_EQ((*got)->status, c.expected->status) << c.name;
            EXPECT_EQ((*got)->spare, c.expected->spare) << c.name;
        }
    }
}

TEST_F(ExchangeTest, KeepAliveReadsRegister0200WhileIdle)
{
    server.respond = [](const QByteArray &r) { return QList<QByteArray>{readAnswer(r, {0})}; };
    // A 20 ms interval lets the three-request wait below finish well within 3 s.
    exchange.setKeepAliveInterval(20);
    QSignalSpy received(&server, &FakeModbusServer::requestReceived);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() >= 3; }, 3000));
    for (const QByteArray &request : server.requests)
        EXPECT_EQ(describeRead(request), QStringLiteral("0200/1"));

    // After Disconnect no keep-alive goes out any more.
    exchange.disconnectFromController();
    const auto before = server.requests.size();
    // `wait` returns false when no request arrives within 200 ms after the disconnect.
    EXPECT_FALSE(received.wait(200));
    EXPECT_EQ(server.requests.size(), before);
}

// With answers that take their time and a keep-alive due every few
// milliseconds, the keep-alive still never goes out while a request of the
// upgrade waits for its answer.
TEST(KeepAlive, NeverInterleavesWithTheUpgradesRequests)
{
    ScopedSettingsFolder settings;
    QTemporaryDir dir;
    FakeModbusServer server;
    ASSERT_TRUE(server.start());
    ScriptedController controller;
    server.respond = [&controller](const QByteArray &r) { return controller(r); };
    // Each answer takes 15 ms, which is longer than the 7 ms keep-alive interval set below. A
    // keep-alive therefore falls due while upgrade requests are still waiting.
    server.answerDelayMs = 15;

    RecordingMessenger messenger;
    RecordingFeedback feedback;
    UpgradeSession session(messenger, feedback);
    session.setKeyPath(testKeyPath());
    // Slot 2 and module identifier 0x0048 match the scripted controller's defaults.
    session.selectSlot(2);
    QSignalSpy connected(&session, &UpgradeSession::connectFinished);
    session.connectToController(QStringLiteral("127.0.0.1"), server.port());
    ASSERT_TRUE(connected.wait(5000));
    session.exchange().setKeepAliveInterval(7);

    QSignalSpy ended(&session, &UpgradeSession::attemptFinished);
    session.upgradeFile(writeFirmwareFile(dir, QStringLiteral("m.fw"), 0x0048, sampleImage(600)));
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_EQ(messenger.texts(), QStringList{QStringLiteral("Upgrade firmware success.")});
    // Proves keep-alives did go out during the upgrade, so the zero count of overlaps below is a
    // real check.
    EXPECT_GT(controller.keepAlives, 0);
    EXPECT_EQ(server.overlaps, 0);
}

} // namespace
