/*
 * Checks that the writer's text for the example station reads back into an equal record, and that
 * the same text in other spellings loads the same way. configDifferences lists the fields in which
 * two records differ, so an empty list means they match, and the joined list explains any failure.
 */
#include "config_differences.h"
#include "example_stations.h"
#include "settings_text.h"

#include "qstring_printer.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

namespace ondrix::test
{
namespace
{

TEST(SettingsRoundTrip, EveryWrittenFieldComesBackExactly)
{
    const NodeConfig source = roundTripStation().ConfigReal;
    // Compares against the written record itself, so a field the writer leaves out, or one the
    // reader gets wrong, shows up as a difference.
    const QStringList differences = configDifferences(source, loadedFrom(savedText(source)));
    EXPECT_TRUE(differences.isEmpty()) << differences.join(u' ').toStdString();
}

// The same file in other spellings: any letter case of section and key
// names, other line ends, blanks around "=".
TEST(SettingsRoundTrip, OtherSpellingsOfTheSameFileLoadTheSame)
{
    const QByteArray original = savedText(roundTripStation().ConfigReal);
    // Splits the original on CRLF, dropping empty lines, passes each line through change, and
    // joins the results with the chosen line end.
    const auto eachLine = [&original](const std::function<QString(const QString &)> &change,
                                      const char *lineEnd) {
        QStringList out;
        for (const QString &line :
             QString::fromUtf8(original).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            out << change(line);
        return out.join(QLatin1String(lineEnd)).toUtf8();
    };
    // Takes the const& overload of QString::toLower or toUpper. It changes the whole of a header
    // line, but only the key before "=" on other lines, so the values stay as they were.
    const auto namesIn = [](QString (QString::*caseOf)() const &) {
        return [caseOf](const QString &line) {
            if (line.startsWith(u'['))
                return (line.*caseOf)();
            const qsizetype eq = line.indexOf(u'=');
            return (line.left(eq).*caseOf)() + line.mid(eq);
        };
    };
    const auto same = [](const QString &line) { return line; };
    // For example, "[Config0]" becomes "  [ Config0 ]  " and "NetID=1" becomes "  NetID = 1". The
    // regular expression matches only up to the first "=", so an "=" inside a value is left alone.
    const auto spaced = [](const QString &line) {
        return line.startsWith(u'[')
                   ? QStringLiteral("  [ ") + line.mid(1, line.size() - 2) + QStringLiteral(" ]  ")
                   : QStringLiteral("  ") +
                         QString(line).replace(QRegularExpression(QStringLiteral("^([^=]*)=")),
                                               QStringLiteral("\\1 = "));
    };

    const struct {
        const char *name;
        QByteArray text;
    } variants[] = {
        {"LF line ends", eachLine(same, "\n")},
        {"CR line ends", eachLine(same, "\r")},
        {"lower-case names", eachLine(namesIn(&QString::toLower), "\r\n")},
        {"upper-case names", eachLine(namesIn(&QString::toUpper), "\n")},
        {"blanks around names and =", eachLine(spaced, "\r\n")},
    };
    // The reference is the original text read back, not the source record, so each variant is
    // tested only for its spelling.
    const NodeConfig expected = loadedFrom(original);
    for (const auto &v : variants) {
        const QStringList differences = configDifferences(expected, loadedFrom(v.text));
        EXPECT_TRUE(differences.isEmpty()) << v.name << ": " << differences.join(u' ').toStdString();
    }
}

} // namespace
} // namespace ondrix::test
