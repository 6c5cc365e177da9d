// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/model/number_rules.h"
#include "core/state/text_holder.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

using namespace kiymet;

namespace {

// Checks the reading and writing of numbers as text: fixed and shortest decimal forms, whole
// numbers, and the removal of stray minus signs. Most checks are pairs, where a slot ending in
// _data fills a table and its namesake runs once per row. Others feed seeded random values through
// the rules and compare the results with an independent reference, or with the value that was
// written. The helpers in the unnamed namespace supply that reference, a comparison that accepts
// NaN, and readable values for failure messages. The rows share no state, so each one can fail or
// be changed alone.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// NaN is unequal even to itself, so two NaNs are matched explicitly. The == also takes -0.0 and
// 0.0 as the same number, so a test that cares about the sign of a zero has to compare signbit as
// well.
bool sameNumber(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// Writes the shortest text that gives the same double back, so a failure message identifies the
// value exactly. It uses to_chars rather than the rules under test, so a fault in them cannot
// distort the message. The longest such text has 24 characters, well within the 64.
QByteArray describe(double value)
{
    char text[64];
    return QByteArray(text, std::to_chars(text, text + sizeof text, value).ptr - text);
}

// An independent reference for formatFixed: the exact decimal expansion of the double (every
// double below 1e21 has one within 1100 decimals), cut after `decimals` digits and rounded up in
// magnitude when the next digit is 5 or more, which is "half away from zero" on exact digits.
QString exactlyRounded(double value, int decimals)
{
    // Below 1e21 the longest text is a sign, 21 digits, the point and 1100 decimals: 1123
    // characters, so 1200 suffice. A value with many more digits would not fit. The buffer is
    // shared between calls, which is harmless here because its contents are copied into a string
    // at once.
    static char buffer[1200];
    const char *end
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1100).ptr;
    std::string text(buffer, end - buffer);
    // A precision of 1100 guarantees a point in the text, so find cannot come back empty for a
    // finite value.
    const std::size_t point = text.find('.');
    // The first dropped digit settles the rounding on its own because the digits are exact: 0.125
    // at 2 drops a 5 and goes up, while 2.675 is stored as 2.67499... and drops a 4. This has to
    // be read before the resize cuts that digit off.
    const bool up = text[point + decimals + 1] >= '5';
    // With 0 decimals the point goes too, so 2.5 leaves "2" and not "2.".
    text.resize(decimals == 0 ? point : point + 1 + decimals);
    if (up) {
        // Adds one to the last kept digit and carries to the left. For 9.75 at 1 the text "9.7"
        // becomes "9.8" and the loop stops at once. The sign is never counted, so the same steps
        // raise the magnitude of a negative number.
        std::size_t i = text.size();
        while (i-- > 0) {
            if (text[i] == '.')
                continue;
            // Reaching the sign means every digit was a 9 and is now 0, so the new leading 1 goes
            // behind the minus: -999.5 at 0 runs from "-999" through "-000" to "-1000".
            if (text[i] == '-') {
                text.insert(i + 1, "1");
                break;
            }
            if (text[i] != '9') {
                ++text[i];
                break;
            }
            // A 9 turns into 0 and the carry moves on. Without a sign, the carry can run off the
            // front at index 0: 9.5 at 0 goes from "9" to "0" and then to "10".
            text[i] = '0';
            if (i == 0)
                text.insert(0, "1");
        }
    }
    // Negative zero compares equal to 0 and loses the minus that to_chars writes. A tiny negative
    // such as -0.0001 is not equal to 0, so it keeps its sign even when all its kept digits are
    // zeros.
    if (value == 0)
        text.erase(0, text.front() == '-' ? 1 : 0);
    return QString::fromStdString(text);
}

} // namespace

// Qt Test calls the private slots by name, so a table slot and its test must keep matching names.
// Several tests are named after the function they check, and inside the class that name hides the
// one in the namespace; those calls therefore need the kiymet:: prefix.
class TestNumberRules : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other slots and points QStandardPaths at separate test locations, away
    // from the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void formatFixed_data()
    {
        // The column names and types must match the QFETCH lines of the test. A row has to supply
        // a value of the column's type, which is why whole values are written as 2400.0 and not
        // 2400.
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");

        // Exact halves: to_chars and printf would round these to even.
        QTest::newRow("2.5 at 0 rounds up") << 2.5 << 0 << "3";
        QTest::newRow("-2.5 at 0 rounds away from zero") << -2.5 << 0 << "-3";
        QTest::newRow("0.5 at 0") << 0.5 << 0 << "1";
        QTest::newRow("-0.5 at 0") << -0.5 << 0 << "-1";
        // Rounding to even would give 4 here, whereas 2.5 and 4.5 both have to go up, to 3 and 5.
        QTest::newRow("4.5 at 0, not to even") << 4.5 << 0 << "5";
        QTest::newRow("0.125 at 2") << 0.125 << 2 << "0.13";
        QTest::newRow("-0.125 at 2") << -0.125 << 2 << "-0.13";
        QTest::newRow("9.75 at 1") << 9.75 << 1 << "9.8";
        QTest::newRow("0.0625 at 3") << 0.0625 << 3 << "0.063";
        QTest::newRow("half carries into a new digit") << 9.5 << 0 << "10";
        QTest::newRow("negative half carries into a new digit") << -999.5 << 0 << "-1000";
        QTest::newRow("exact half at 3") << 9.9375 << 3 << "9.938";
        // Doubles just below a decimal half stay below it.
        QTest::newRow("1.005 lies below the half") << 1.005 << 2 << "1.00";
        QTest::newRow("2.675 lies below the half") << 2.675 << 2 << "2.67";
        QTest::newRow("0.1 at 20 shows its binary value") << 0.1 << 20 << "0.10000000000000000555";
        // Signs and zeros.
        QTest::newRow("negative rounding to zero keeps its sign") << -0.0001 << 2 << "-0.00";
        QTest::newRow("negative rounding to zero at 0 decimals") << -0.4 << 0 << "-0";
        // Here the value itself is zero, so the minus is dropped; in the two rows before it a
        // nonzero negative was rounded to zero and the minus stays.
        QTest::newRow("negative zero is not negative") << -0.0 << 2 << "0.00";
        QTest::newRow("zero at 0 decimals") << 0.0 << 0 << "0";
        QTest::newRow("smallest subnormal") << 5e-324 << 4 << "0.0000";
        QTest::newRow("smallest negative subnormal") << -5e-324 << 4 << "-0.0000";
        // Card values.
        QTest::newRow("quote at 4") << 2400.0 << 4 << "2400.0000";
        QTest::newRow("ounce at 3") << 2330.25 << 3 << "2330.250";
        QTest::newRow("whole number at 0") << -1234567.0 << 0 << "-1234567";
        // This is 2^53 + 1, which a double cannot hold. The literal itself already becomes ...992,
        // so the expected text shows the stored value and not a rounding by formatFixed.
        QTest::newRow("beyond 2^53 at 0") << 9007199254740993.0 << 0 << "9007199254740992";
        QTest::newRow("just below 1e21 stays plain") << 1e20 << 2 << "100000000000000000000.00";
        // From this size on the number of decimals no longer matters: 2 are asked for here and 20
        // for the largest double, yet both give the shortest exponent form.
        QTest::newRow("from 1e21 exponent form") << 1e21 << 2 << "1e+21";
        QTest::newRow("largest double")
            << std::numeric_limits<double>::max() << 20 << "1.7976931348623157e+308";
        QTest::newRow("Infinity") << inf << 4 << "Infinity";
        QTest::newRow("-Infinity") << -inf << 0 << "-Infinity";
        QTest::newRow("NaN") << notANumber << 3 << "NaN";
        // Decimals are held to the range 0 to 20, so -3 gives the same text as 0, and 99 the same
        // as 20.
        QTest::newRow("negative decimals act as 0") << 2.5 << -3 << "3";
        QTest::newRow("more than 20 decimals act as 20") << 0.5 << 99 << "0.50000000000000000000";
    }

    void formatFixed()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(kiymet::formatFixed(value, decimals), text);
        // fixedText takes the same arguments and must give the same characters as formatFixed, so
        // every row checks the two against each other too.
        QCOMPARE(fixedText(value, decimals).view(), text);
    }

    // Many exact halves (k / 2^j) and arbitrary doubles against the exact reference.
    void formatFixedMatchesExactRounding()
    {
        // A fixed seed repeats the same values on every run, so a failure can be reproduced.
        QRandomGenerator random(20240917);
        for (int i = 0; i < 20000; ++i) {
            const bool half = i % 2 == 0;
            // Even rounds divide a whole number by a power of two up to 2^11, which is exact, so
            // true ties turn up: 5 / 2^3 = 0.625 at 2 decimals must give 0.63. Odd rounds spread
            // over magnitudes up to 5e10, far below the 1e21 limit of the reference.
            const double value = half
                ? std::ldexp(double(random.bounded(-2000000, 2000000)), -random.bounded(0, 12))
                : (random.generateDouble() - 0.5) * std::pow(10.0, random.bounded(-4, 12));
            const int decimals = random.bounded(0, 9);
            const QString expected = exactlyRounded(value, decimals);
            QVERIFY2(kiymet::formatFixed(value, decimals) == expected,
                QByteArray(describe(value) + " at " + QByteArray::number(decimals) + ": expected "
                    + expected.toLatin1())
                    .constData());
        }
    }

    // The formulas read back every text they write.
    void writtenTextsReadBack_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("card value") << 2332.76024;
        QTest::newRow("negative") << -0.00049;
        QTest::newRow("huge") << 1.5e300;
        QTest::newRow("Infinity") << inf;
        QTest::newRow("-Infinity") << -inf;
        QTest::newRow("NaN") << notANumber;
    }

    void writtenTextsReadBack()
    {
        QFETCH(double, value);
        for (int decimals : { 0, 3, 4 }) {
            const std::optional<double> read
                = kiymet::readNumber(kiymet::formatFixed(value, decimals));
            QVERIFY(read);
            // Rounding may move a value by half a unit of its last decimal: 2332.76024 at 3 reads
            // back as 2332.76, off by 0.00024 where 0.0005 is allowed. The relative term leaves
            // room for the limited precision of large doubles. Infinity and NaN need the other
            // branch, since their difference is NaN and would fail any bound.
            if (std::isfinite(value))
                QVERIFY(std::fabs(*read - value)
                    <= 0.5 * std::pow(10.0, -decimals) + std::fabs(value) * 1e-15);
            else
                QVERIFY(sameNumber(*read, value));
        }
        // The shortest form has no tolerance: it must give back the very same double.
        const std::optional<double> shortest = kiymet::readNumber(kiymet::formatShortest(value));
        QVERIFY(shortest);
        QVERIFY(sameNumber(*shortest, value));
    }

    void readNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<double>("value");

        QTest::newRow("empty reads as 0") << "" << true << 0.0;
        // A box holding only a minus is a number still being typed, so it reads as plain 0. The
        // sign check in the test makes this a positive zero, unlike "-0.0000" further down.
        QTest::newRow("lone minus reads as 0") << "-" << true << 0.0;
        QTest::newRow("digits") << "2400" << true << 2400.0;
        QTest::newRow("plus sign") << "+5" << true << 5.0;
        QTest::newRow("minus sign") << "-2.5" << true << -2.5;
        QTest::newRow("no digits after the point") << "5." << true << 5.0;
        QTest::newRow("no digits before the point") << ".5" << true << 0.5;
        QTest::newRow("signed, no digits before the point") << "-.5" << true << -0.5;
        QTest::newRow("leading zeros") << "007.50" << true << 7.5;
        QTest::newRow("negative zero") << "-0.0000" << true << -0.0;
        QTest::newRow("negative zero with an exponent") << "-0e5" << true << -0.0;
        QTest::newRow("twenty-three decimals") << "0.00000000000000000000005" << true << 5e-23;
        QTest::newRow("exponent") << "1.25e2" << true << 125.0;
        QTest::newRow("capital exponent") << "1E3" << true << 1000.0;
        QTest::newRow("signed exponents") << "-4e-2" << true << -0.04;
        QTest::newRow("exponent form of formatFixed") << "1e+21" << true << 1e21;
        QTest::newRow("long fraction") << "0.1000000000000000055511151231257827" << true << 0.1;
        QTest::newRow("Infinity") << "Infinity" << true << inf;
        QTest::newRow("-Infinity") << "-Infinity" << true << -inf;
        QTest::newRow("NaN") << "NaN" << true << notANumber;
        // A number beyond the range of a double is still readable and becomes an infinity of its
        // sign; one too close to zero becomes 0. Only malformed text is refused.
        QTest::newRow("too large reads as Infinity") << "1e400" << true << inf;
        QTest::newRow("too large negative reads as -Infinity") << "-1e400" << true << -inf;
        QTest::newRow("too small reads as 0") << "1e-400" << true << 0.0;
        QTest::newRow("subnormal") << "4.9406564584124654e-324" << true << 5e-324;
        // The digits decide before the exponent does: zero times any power of ten stays 0 and must
        // not be taken for an overflow.
        QTest::newRow("zero with a huge exponent") << "0e99999999999999999999" << true << 0.0;

        // From here on the texts are refused. The 0.0 only fills the column, as the test ignores
        // the value of an unreadable row.
        QTest::newRow("comma") << "1,5" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("trailing minus") << "5-" << false << 0.0;
        QTest::newRow("lone point") << "." << false << 0.0;
        QTest::newRow("signed lone point") << "-." << false << 0.0;
        QTest::newRow("exponent without digits before") << "e5" << false << 0.0;
        QTest::newRow("two minus signs") << "--5" << false << 0.0;
        QTest::newRow("plus then minus") << "+-5" << false << 0.0;
        QTest::newRow("lone plus") << "+" << false << 0.0;
        QTest::newRow("exponent without digits") << "1e" << false << 0.0;
        QTest::newRow("signed exponent without digits") << "1e+" << false << 0.0;
        QTest::newRow("leading space") << " 5" << false << 0.0;
        QTest::newRow("trailing space") << "5 " << false << 0.0;
        QTest::newRow("hexadecimal") << "0x10" << false << 0.0;
        QTest::newRow("lower-case infinity") << "infinity" << false << 0.0;
        QTest::newRow("signed Infinity with plus") << "+Infinity" << false << 0.0;
        QTest::newRow("negative NaN") << "-NaN" << false << 0.0;
        QTest::newRow("word after a number") << "5abc" << false << 0.0;
        // Unicode counts this character as a decimal digit, so a digit test that is not limited to
        // 0 to 9 would let it through. The full-width digit below checks the same.
        QTest::newRow("Arabic-Indic digit") << QString(QChar(0x0663)) << false << 0.0;
        QTest::newRow("full-width digit") << QString(QChar(0xFF15)) << false << 0.0;
        // The explicit length of 2 keeps the NUL in the string; a plain literal would end before
        // it and the row would test just "5".
        QTest::newRow("embedded NUL") << QString::fromUtf16(u"5\u0000", 2) << false << 0.0;
    }

    void readNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, readable);
        QFETCH(double, value);
        const std::optional<double> read = kiymet::readNumber(text);
        QCOMPARE(read.has_value(), readable);
        if (readable) {
            QVERIFY2(sameNumber(*read, value), describe(*read).constData());
            // A zero keeps its sign: a formula dividing by it gives -Infinity, not Infinity.
            QCOMPARE(std::signbit(*read), std::signbit(value));
        }
    }

    // Random decimal texts, short and long, against the correctly rounded conversion.
    void readNumberRoundsCorrectly()
    {
        QRandomGenerator random(1234);
        for (int i = 0; i < 20000; ++i) {
            std::string text = random.bounded(2) ? "-" : "";
            const int digits = random.bounded(1, 24);
            // The point can fall before the first digit, giving texts like ".5", or equal the
            // digit count, in which case the loop never reaches it and a text without a point
            // results. At least one digit is always written, so no text is malformed.
            const int point = random.bounded(0, digits + 1);
            for (int d = 0; d < digits; ++d) {
                if (d == point)
                    text += '.';
                text += char('0' + random.bounded(10));
            }
            double expected = 0;
            // from_chars accepts a leading minus but no plus, so the generator writes only the
            // minus.
            std::from_chars(text.data(), text.data() + text.size(), expected);
            const std::optional<double> read = kiymet::readNumber(QString::fromStdString(text));
            QVERIFY2(read && *read == expected, text.c_str());
        }
    }

    void readWholeNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<qint64>("value");

        QTest::newRow("empty reads as 0") << "" << true << qint64(0);
        QTest::newRow("lone minus reads as 0") << "-" << true << qint64(0);
        QTest::newRow("negative zero") << "-0" << true << qint64(0);
        QTest::newRow("plus sign") << "+15" << true << qint64(15);
        QTest::newRow("leading zeros") << "007" << true << qint64(7);
        QTest::newRow("negative") << "-250" << true << qint64(-250);
        QTest::newRow("largest") << "9223372036854775807" << true
                                 << std::numeric_limits<qint64>::max();
        QTest::newRow("smallest") << "-9223372036854775808" << true
                                  << std::numeric_limits<qint64>::min();

        // Whole numbers are refused when out of range, where readNumber would turn to Infinity.
        // The two limits themselves are readable, so the boundary is tested one step to either
        // side.
        QTest::newRow("one past the largest") << "9223372036854775808" << false << qint64(0);
        QTest::newRow("one past the smallest") << "-9223372036854775809" << false << qint64(0);
        QTest::newRow("far too large") << "99999999999999999999999" << false << qint64(0);
        QTest::newRow("decimal point") << "12.5" << false << qint64(0);
        QTest::newRow("comma") << "1,5" << false << qint64(0);
        QTest::newRow("exponent") << "1e3" << false << qint64(0);
        QTest::newRow("lone plus") << "+" << false << qint64(0);
        QTest::newRow("two minus signs") << "--5" << false << qint64(0);
        QTest::newRow("trailing minus") << "5-" << false << qint64(0);
        QTest::newRow("leading space") << " 5" << false << qint64(0);
        QTest::newRow("Arabic-Indic digit") << QString(QChar(0x0663)) << false << qint64(0);
    }

    void readWholeNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, readable);
        QFETCH(qint64, value);
        const std::optional<qint64> read = kiymet::readWholeNumber(text);
        QCOMPARE(read.has_value(), readable);
        if (readable)
            QCOMPARE(*read, value);
    }

    void wholeTextKeepsEveryDigit_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0";
        // 2^53 + 1 would come out ending in 992 if the value passed through a double on its way to
        // text.
        QTest::newRow("beyond 2^53") << qint64(9007199254740993) << "9007199254740993";
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-9223372036854775808";
    }

    void wholeTextKeepsEveryDigit()
    {
        QFETCH(qint64, value);
        QFETCH(QString, text);
        QCOMPARE(wholeText(value).view(), text);
    }

    void stripInnerMinus_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // A minus survives only as the single leading sign of a text that goes on after it. "-5"
        // stays as it is, while "-5-" loses both signs, the leading one included.
        QTest::newRow("lone minus becomes empty") << "-"
                                                  << "";
        QTest::newRow("trailing minus") << "5-"
                                        << "5";
        QTest::newRow("between two minus signs") << "-5-"
                                                 << "5";
        QTest::newRow("two leading minus signs") << "--5"
                                                 << "5";
        QTest::newRow("minus signs inside") << "1-2-3"
                                            << "123";
        QTest::newRow("negative number unchanged") << "-5"
                                                   << "-5";
        QTest::newRow("positive number unchanged") << "5"
                                                   << "5";
        QTest::newRow("empty unchanged") << ""
                                         << "";
    }

    void stripInnerMinus()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        TextHolder holder;
        holder.setText(before);
        // The spy is attached after the first setText, so it counts only what stripInnerMinus
        // does: one change however many signs are removed, and none when the text is already
        // right.
        QSignalSpy changes(&holder, &TextHolder::textChanged);
        kiymet::stripInnerMinus(holder);
        QCOMPARE(holder.text(), after);
        QCOMPARE(changes.count(), before == after ? 0 : 1);
    }

    void formatShortest_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole number gets one decimal") << 2750.0 << "2750.0";
        QTest::newRow("zero") << 0.0 << "0.0";
        // Unlike formatFixed, the shortest form keeps the sign of a zero, because reading it back
        // has to restore the same value.
        QTest::newRow("negative zero") << -0.0 << "-0.0";
        QTest::newRow("shortest, not exact") << 0.1 << "0.1";
        QTest::newRow("price") << 2330.25 << "2330.25";
        QTest::newRow("negative") << -1.5 << "-1.5";
        QTest::newRow("seventeen digits") << 1.0 / 3 << "0.3333333333333333";
        // Plain digits are used down to 0.000001 and below 1e21; the neighbouring rows pin the
        // change to exponent form on both sides.
        QTest::newRow("small stays plain") << 0.000001 << "0.000001";
        QTest::newRow("smaller is exponent form") << 1.5e-7 << "1.5e-7";
        QTest::newRow("large stays plain") << 1e20 << "100000000000000000000.0";
        QTest::newRow("from 1e21 exponent form") << 1e21 << "1e+21";
        QTest::newRow("Infinity") << inf << "Infinity";
        QTest::newRow("-Infinity") << -inf << "-Infinity";
        QTest::newRow("NaN") << notANumber << "NaN";
    }

    void formatShortest()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(kiymet::formatShortest(value), text);
    }

    void formatShortestRoundTrips()
    {
        QRandomGenerator random(7);
        for (int i = 0; i < 20000; ++i) {
            // Random bits reach every exponent, including subnormals and the infinities, which
            // random decimals would hardly ever do. NaN patterns are skipped because the == below
            // could not match them.
            const double value = std::bit_cast<double>(random.generate64());
            if (std::isnan(value))
                continue;
            const QString text = kiymet::formatShortest(value);
            const std::optional<double> read = kiymet::readNumber(text);
            QVERIFY2(read && *read == value,
                QByteArray(describe(value) + " wrote " + text.toLatin1()).constData());
        }
    }

    // Whatever a user pastes into a box, the rules answer and return.
    void hugeTextsNeitherCrashNorHang()
    {
        constexpr qsizetype size = 1 << 20;
        const QString digits(size, u'7');
        // A refused text becomes -1, a value none of the comparisons below expects, so an
        // unexpected refusal fails the check.
        const auto read = [](const QString &text) { return kiymet::readNumber(text).value_or(-1); };
        QCOMPARE(read(digits), inf);
        // Over a million characters stand before the digit that counts, and the result must still
        // come from the value: the first text is too small and reads as 0, while the leading zeros
        // of the next leave 1.5 intact.
        QCOMPARE(read(u"0." % QString(size, u'0') % u"1"), 0.0);
        QCOMPARE(read(QString(size, u'0') % u"1.5"), 1.5);
        // The exponent itself has a million digits and fits no integer type, so it must count as
        // too large or too small instead of wrapping round to some ordinary power.
        QCOMPARE(read(u"1e" % digits), inf);
        QCOMPARE(read(u"1e-" % digits), 0.0);
        QCOMPARE(read(u"0.00" % digits % u"e-" % digits), 0.0);
        QVERIFY(!kiymet::readNumber(QString(size, u'-')));
        // The bad character comes last, so a long run of valid digits must not lead to an answer
        // before the whole text has been checked.
        QVERIFY(!kiymet::readNumber(QString(digits % u',')));
        // The same digits that readNumber takes as Infinity are refused here, since a whole number
        // has no value to stand for an overflow. Leading zeros do not count towards the range, so
        // a million of them before 42 still give 42.
        QVERIFY(!kiymet::readWholeNumber(digits));
        QCOMPARE(
            kiymet::readWholeNumber(QString(QString(size, u'0') % u"42")).value_or(-1), qint64(42));

        TextHolder holder;
        holder.setText(QString(size, u'-'));
        kiymet::stripInnerMinus(holder);
        QCOMPARE(holder.text(), QString());
    }
};

// Runs the slots with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestNumberRules)
#include "test_number_rules.moc"
