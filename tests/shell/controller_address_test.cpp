/*
 * Tests dottedIpv4Address, which accepts only four dot-separated decimal parts from 0 to 255 and
 * returns them in plain form, and the message shown for text that fails this check.
 */
#include "shell/controller_address.h"

#include <gtest/gtest.h>

using namespace ondrix;

TEST(ControllerAddress, OnlyFourDecimalPartsUpTo255AreAnAddress)
{
    // Leading zeros are dropped from a part, so 001 gives 1, yet 0001 is rejected. Signs, spaces,
    // empty parts, hex prefixes and host names are all rejected too.
    const std::pair<const char *, const char *> cases[] = {
        {"127.0.0.1", "127.0.0.1"},
        {"0.0.0.0", "0.0.0.0"},
        {"255.255.255.255", "255.255.255.255"},
        {"192.168.001.010", "192.168.1.10"}, // decimal, whatever a resolver makes of a leading 0
        {"127.0.0.1127.0.0.1", nullptr},
        {"256.0.0.1", nullptr},
        {"1.2.3.999", nullptr},
        {"1.2.3", nullptr},
        {"1.2.3.4.5", nullptr},
        {"1..2.3", nullptr},
        {"1.2.3.", nullptr},
        {".1.2.3", nullptr},
        {"", nullptr},
        {"0001.2.3.4", nullptr},
        {"1.2.3.4 ", nullptr},
        {"1.2.3.-4", nullptr},
        {"1.2.3.+4", nullptr},
        {"localhost", nullptr},
        {"\xd9\xa1.2.3.4", nullptr}, // an Arabic-Indic digit is not a decimal digit here
        {"0x7f.0.0.1", nullptr},
    };
    // A null expected text marks a case that must give no address.
    for (const auto &[text, plain] : cases) {
        const std::optional<QString> address = dottedIpv4Address(QString::fromUtf8(text));
        if (plain)
            EXPECT_EQ(address, QString::fromLatin1(plain)) << text;
        else
            EXPECT_FALSE(address.has_value()) << text;
    }
}

TEST(ControllerAddress, TheMessageQuotesTheTextAndShowsTheForm)
{
    // Uses the text that fails first in the table above, two addresses run together.
    const QString text = invalidControllerAddressText(QStringLiteral("127.0.0.1127.0.0.1"));
    EXPECT_TRUE(text.contains("\"127.0.0.1127.0.0.1\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("0 to 255")) << text.toStdString();
}
