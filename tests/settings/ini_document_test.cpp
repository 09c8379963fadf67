/*
 * Tests IniDocument: how fromBytes splits bytes into sections and keys, how value, contains and
 * hasSection look them up, and how setValue edits or appends lines that toBytes writes with CRLF
 * line ends. The reading cases pin the lookup rules: names match in any letter case, blanks around
 * names and values are trimmed, outer quotes are stripped, and the first of duplicate sections and
 * keys wins. The hostile-input cases check that random or huge input parses and writes back. The
 * last test measures heap use with glibc's mallinfo2 to bound the memory a document takes for many
 * tiny sections.
 */
#include "settings/ini_document.h"

#include "qstring_printer.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <malloc.h>

namespace ondrix
{
namespace
{

// QByteArray(const char*) stops at the first NUL, so cases that need an embedded NUL build the
// array with an explicit length instead.
IniDocument parse(const char *text)
{
    return IniDocument::fromBytes(QByteArray(text));
}

// Decodes the written bytes as UTF-8 so expectations can be QString literals.
QString text(const IniDocument &doc)
{
    return QString::fromUtf8(doc.toBytes());
}

TEST(IniDocumentRead, FindsValuesTheWayTheProfileFunctionsDo)
{
    // Covers the line shapes the reader meets: a comment, a key before any header, padded names,
    // quoted values, a line without '=', a commented-out key and a header lacking its ']'.
    const IniDocument doc = parse("; leading comment\r\n"
                                  "Orphan=before any section\r\n"
                                  "[Config0]\r\n"
                                  "Controller=Ondrix-77\r\n"
                                  "  TotalSlot  =  8  \r\n"
                                  "IP Address=\r\n"
                                  "Quoted=\" padded \"\r\n"
                                  "Single='x'\r\n"
                                  "Lonely=\"\r\n"
                                  "Equation=a=b\r\n"
                                  "no equals sign here\r\n"
                                  ";Hidden=1\r\n"
                                  "[ Node_0 ]\r\n"
                                  "MCU0=QCU-XTCP\r\n"
                                  "[Unclosed\r\n"
                                  "Key=v\r\n");
    const struct {
        const char *section;
        const char *key;
        const char *expected;
    } cases[] = {
        {"Config0", "Controller", "Ondrix-77"},
        {"CONFIG0", "controller", "Ondrix-77"}, // names match in any letter case
        {"config0", "TOTALSLOT", "8"},          // blanks around names and values are dropped
        {"Config0", "IP Address", ""},
        {"Config0", "Quoted", " padded "}, // a quoted value keeps its blanks
        {"Config0", "Single", "x"},
        {"Config0", "Lonely", "\""},
        {"Config0", "Equation", "a=b"}, // the first "=" separates
        {"Config0", "no equals sign here", ""},
        {"Config0", "Hidden", ""},
        {"Config0", ";Hidden", ""},
        {"Config0", "Missing", ""},
        {"Node_0", "MCU0", "QCU-XTCP"}, // section names are trimmed
        {"Unclosed", "Key", "v"},
        {"Missing", "Controller", ""},
        {"", "Orphan", ""}, // lines before the first header belong to no section
        {"Config0", "Orphan", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(doc.value(QString::fromLatin1(c.section), QString::fromLatin1(c.key)),
                  QString::fromLatin1(c.expected))
            << c.section << "/" << c.key;
    // The names match in any letter case. The next check shows that a line without '=' reads as
    // empty yet is no key, unlike "IP Address=", which is a key with an empty value.
    EXPECT_TRUE(doc.contains(QStringLiteral("config0"), QStringLiteral("ip address")));
    EXPECT_FALSE(doc.contains(QStringLiteral("Config0"), QStringLiteral("no equals sign here")));
}

TEST(IniDocumentRead, FirstOfDuplicateSectionsAndKeysWins)
{
    // k and K are one key, and [a] repeats [A]. Only the first of each counts, so k reads 1, [a]'s
    // "only" is not found, and sectionNames lists A and B once in their first spelling.
    const IniDocument doc = parse("[A]\nk=1\nK=2\n[B]\nk=3\n[a]\nk=4\nonly=5\n");
    EXPECT_EQ(doc.value(QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("1"));
    EXPECT_EQ(doc.value(QStringLiteral("a"), QStringLiteral("only")), QString());
    EXPECT_EQ(doc.sectionNames(), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
}

TEST(IniDocumentRead, AcceptsEveryLineEndAndEncoding)
{
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"CRLF", QByteArray("[S]\r\nk=v\r\nn=w\r\n")},
        {"LF", QByteArray("[S]\nk=v\nn=w\n")},
        {"CR", QByteArray("[S]\rk=v\rn=w\r")},
        {"no final line end", QByteArray("[S]\nk=v\nn=w")},
        {"byte-order mark", QByteArray("\xEF\xBB\xBF[S]\r\nk=v\r\nn=w\r\n")},
        {"mixed", QByteArray("[S]\r\nk=v\nn=w\r")},
    };
    for (const auto &c : cases) {
        const IniDocument doc = IniDocument::fromBytes(c.bytes);
        // A lone CR also ends a line, and a UTF-8 byte-order mark must not become part of the
        // first section name.
        EXPECT_EQ(doc.value(QStringLiteral("s"), QStringLiteral("K")), QStringLiteral("v")) << c.name;
        EXPECT_EQ(doc.value(QStringLiteral("s"), QStringLiteral("N")), QStringLiteral("w")) << c.name;
    }
    // Bytes that are not valid UTF-8 are read as Latin-1: the single byte 0xDF gives U+00DF, the
    // same character the two-byte UTF-8 form gives below.
    const IniDocument latin1 = IniDocument::fromBytes(QByteArray("[S]\nname=Stra\xDF"
                                                                 "e\n"));
    EXPECT_EQ(latin1.value(QStringLiteral("S"), QStringLiteral("name")), QStringLiteral("Stra\u00DFe"));
    const IniDocument utf8 = IniDocument::fromBytes(QByteArray("[S]\nname=Stra\xC3\x9F"
                                                               "e\n"));
    EXPECT_EQ(utf8.value(QStringLiteral("S"), QStringLiteral("name")), QStringLiteral("Stra\u00DFe"));
}

TEST(IniDocumentRead, SurvivesHostileInput)
{
    QByteArray garbage(256 * 1024, '\0');
    // A fixed seed makes every run parse the same 256 KiB of random bytes.
    QRandomGenerator random(20261212);
    for (char &byte : garbage)
        byte = static_cast<char>(random.bounded(256));

    QByteArray hugeLine = "[S]\nbefore=1\nlong=" + QByteArray(1024 * 1024, 'x') + "\nafter=2\n";
    QByteArray hugeName = "[" + QByteArray(1024 * 1024, 'N') + "\nk=v\n";
    QByteArray manyLines = "[S]\n" + QByteArray(500000, '\n') + "k=v\n";
    // The explicit length keeps the NUL inside k's value. The reader must keep all three
    // characters a, NUL and b and still find n on the next line.
    QByteArray nulInValue("[S]\nk=a\0b\nn=w\n", 15);

    const IniDocument g = IniDocument::fromBytes(garbage);
    EXPECT_EQ(g.value(QStringLiteral("Config0"), QStringLiteral("Controller")), QString());

    const IniDocument h = IniDocument::fromBytes(hugeLine);
    // The 1 MiB value comes back whole, and the key after it is still found.
    EXPECT_EQ(h.value(QStringLiteral("S"), QStringLiteral("long")).size(), 1024 * 1024);
    EXPECT_EQ(h.value(QStringLiteral("S"), QStringLiteral("after")), QStringLiteral("2"));

    const IniDocument n = IniDocument::fromBytes(hugeName);
    // A header lacking its ']' still opens exactly one section.
    EXPECT_EQ(n.sectionNames().size(), 1);

    const IniDocument m = IniDocument::fromBytes(manyLines);
    EXPECT_EQ(m.value(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("v"));

    const IniDocument z = IniDocument::fromBytes(nulInValue);
    EXPECT_EQ(z.value(QStringLiteral("S"), QStringLiteral("n")), QStringLiteral("w"));
    EXPECT_EQ(z.value(QStringLiteral("S"), QStringLiteral("k")).size(), 3);

    // Whatever was read is written back unchanged apart from line ends.
    EXPECT_EQ(IniDocument::fromBytes(g.toBytes()).toBytes(), g.toBytes());
}

TEST(IniDocumentWrite, BuildsANewFileInWriteOrderWithCrlf)
{
    // Sections and keys appear in first-write order and keep their first spelling. The later write
    // to CONTROLLER replaces Controller's value where it stands.
    IniDocument doc;
    doc.setValue(QStringLiteral("Config0"), QStringLiteral("Controller"), QStringLiteral("Ondrix-77"));
    doc.setValue(QStringLiteral("Node_0"), QStringLiteral("MCU0"), QStringLiteral("QCU-XTCP"));
    doc.setValue(QStringLiteral("config0"), QStringLiteral("TotalSlot"), QStringLiteral("8"));
    doc.setValue(QStringLiteral("Config0"), QStringLiteral("CONTROLLER"), QStringLiteral("Other"));
    EXPECT_EQ(text(doc), QStringLiteral("[Config0]\r\nController=Other\r\nTotalSlot=8\r\n"
                                        "[Node_0]\r\nMCU0=QCU-XTCP\r\n"));
}

TEST(IniDocumentWrite, EditsAnExistingFileInPlace)
{
    // The expected output keeps comments, the junk line, spacing and "; stays" untouched; only
    // line ends become CRLF.
    IniDocument doc = parse("; station file\n"
                            "[A]\n"
                            "x = 1 ; stays\n"
                            "junk line\n"
                            "Y=2\n"
                            "\n"
                            "[B]\n"
                            "z=3\n"
                            "[a]\n"
                            "x=9\n");
    doc.setValue(QStringLiteral("a"), QStringLiteral("y"), QStringLiteral("20"));  // replaced, first section
    doc.setValue(QStringLiteral("A"), QStringLiteral("new"), QStringLiteral("n")); // before the blank line
    doc.setValue(QStringLiteral("C"), QStringLiteral("w"), QStringLiteral("4"));   // new section at the end
    EXPECT_EQ(text(doc), QStringLiteral("; station file\r\n"
                                        "[A]\r\n"
                                        "x = 1 ; stays\r\n"
                                        "junk line\r\n"
                                        "Y=20\r\n"
                                        "new=n\r\n"
                                        "\r\n"
                                        "[B]\r\n"
                                        "z=3\r\n"
                                        "[a]\r\n"
                                        "x=9\r\n"
                                        "[C]\r\n"
                                        "w=4\r\n"));
}

TEST(IniDocumentWrite, ValuesReadBackExactlyAndNeverBreakTheLine)
{
    // Blanks and quotes read back unchanged. Each CR or LF in a value becomes a space, so
    // "line1\r\n" reads as "line1" plus two spaces, and no header or key is injected.
    const struct {
        QString written;
        QString readBack;
    } cases[] = {
        {QStringLiteral("plain"), QStringLiteral("plain")},
        {QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral("  padded  "), QStringLiteral("  padded  ")},
        {QStringLiteral("\"quoted\""), QStringLiteral("\"quoted\"")},
        {QStringLiteral("'single'"), QStringLiteral("'single'")},
        {QStringLiteral("a=b;c"), QStringLiteral("a=b;c")},
        {QStringLiteral("line1\r\n[Config0]\nTotalSlot=99"), QStringLiteral("line1  [Config0] TotalSlot=99")},
        {QStringLiteral("Stra\u00DFe \u00B0C"), QStringLiteral("Stra\u00DFe \u00B0C")},
    };
    for (const auto &c : cases) {
        IniDocument doc;
        doc.setValue(QStringLiteral("S"), QStringLiteral("k"), c.written);
        // The key written after k, and the single section name, show that k's value ended on its
        // own line.
        doc.setValue(QStringLiteral("S"), QStringLiteral("after"), QStringLiteral("1"));
        const IniDocument reread = IniDocument::fromBytes(doc.toBytes());
        EXPECT_EQ(reread.value(QStringLiteral("S"), QStringLiteral("k")), c.readBack)
            << c.written.toStdString();
        EXPECT_EQ(reread.value(QStringLiteral("S"), QStringLiteral("after")), QStringLiteral("1"));
        EXPECT_EQ(reread.sectionNames(), QStringList{QStringLiteral("S")});
    }
}

// The document keeps the text as it came and a few words per line: a file of
// hundreds of thousands of tiny sections (4 MB) takes a small multiple of its
// size, not a string, a list and a hash table per section (over 800 MB).
TEST(IniDocumentRead, AFileOfManyTinySectionsTakesASmallMultipleOfItsSize)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps books of its own";
#endif
    QByteArray bytes;
    int sections = 0;
    // Section names count in base 36, and most take four digits, so a header is 8 bytes with CRLF
    // and about 524000 fit under 4 MiB.
    while (bytes.size() < 4 * 1024 * 1024 - 16) {
        bytes += '[' + QByteArray::number(sections, 36) + "]\r\n";
        ++sections;
    }
    ASSERT_GT(sections, 450000);
    // Heap in use is the bytes in ordinary chunks plus the bytes in mmapped blocks, sampled before
    // and while the document exists.
    const auto allocated = [] {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    const size_t before = allocated();
    {
        const IniDocument doc = IniDocument::fromBytes(bytes);
        const size_t used = allocated() - before;
        // The bound is 12 times the input size; on failure the message gives the bytes used per
        // section.
        EXPECT_LT(used, 12 * size_t(bytes.size())) << used / size_t(sections) << " bytes a section";
        EXPECT_TRUE(doc.hasSection(QString::number(sections - 1, 36)));
        EXPECT_TRUE(doc.hasSection(QStringLiteral("0")));
        EXPECT_FALSE(doc.hasSection(QString::number(sections, 36)));
        // The input is already CRLF, so an unedited document writes back byte for byte.
        EXPECT_EQ(doc.toBytes(), bytes);
    }
    // A long section is searched through an index, and its first key wins.
    QByteArray longSection = "[Big]\r\n";
    for (int i = 0; i < 50000; ++i)
        longSection += "Key" + QByteArray::number(i) + '=' + QByteArray::number(i) + "\r\n";
    // "key7" repeats Key7 in another letter case after every other key, so the lookup must still
    // return the first value, 7.
    longSection += "key7=again\r\n";
    IniDocument big = IniDocument::fromBytes(longSection);
    for (int i = 0; i < 50000; i += 997)
        EXPECT_EQ(big.value(QStringLiteral("big"), QStringLiteral("KEY%1").arg(i)), QString::number(i));
    EXPECT_EQ(big.value(QStringLiteral("Big"), QStringLiteral("key7")), QStringLiteral("7"));
    // Appending a key and replacing one in the large section must leave the others findable, down
    // to the last one, Key49999.
    big.setValue(QStringLiteral("Big"), QStringLiteral("Added"), QStringLiteral("x"));
    big.setValue(QStringLiteral("Big"), QStringLiteral("Key3"), QStringLiteral("y"));
    EXPECT_EQ(big.value(QStringLiteral("Big"), QStringLiteral("added")), QStringLiteral("x"));
    EXPECT_EQ(big.value(QStringLiteral("Big"), QStringLiteral("key3")), QStringLiteral("y"));
    EXPECT_EQ(big.value(QStringLiteral("Big"), QStringLiteral("Key49999")), QStringLiteral("49999"));
}

} // namespace
} // namespace ondrix
