// The shared codes and text helpers: every record, list and message is built on these, so
// each case here is one text or code that users and peers will see.
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <cstdlib>
#include <cstring>
#include <ctime>

// Checks the core helpers for points, times, codes, fixed-width text, dates, licences and files
// against results written out as literals. Most cases are table rows: helpers_data() names a
// helper, its input and the expected text, helpers() fetches one row, and run() picks the helper
// by name and turns its result into text for a single compare. The file cases build real files and
// links in a temporary folder. The time zone and message cases change state of the whole process
// (TZ, application name, LumoPrompt's test mode), so they set it before the calls and change it
// again before or after their compares.
class TestLumoHelpers : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its table by the _data suffix and runs the slot once per row, so
    // the two names must change together.
    void helpers_data();
    void helpers();
    void noonTimestampIgnoresTimeZone();
    void copyFileCases();
    void notAFileReasonNamesWhatIsThere_data();
    void notAFileReasonNamesWhatIsThere();
    void showMessageGoesThroughPrompt();
};

namespace {

QString yesNo(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// Runs one helper on the row's input and gives its result as text.
QString run(const QString& fn, const QByteArray& in, int arg)
{
    // A null QByteArray becomes a null pointer and an empty one becomes "", so a row can test
    // either case of a helper that takes C text.
    const char* text = in.isNull() ? nullptr : in.constData();
    const QString s = QString::fromUtf8(in);
    // Helpers with several arguments get them in one input split at '|'. parts.value() gives an
    // empty string for an absent part, so a short row does not read past the list.
    const QStringList parts = s.split(QLatin1Char('|'));
    if (fn == QLatin1String("punkteFromText"))
        return QString::number(punkteFromText(text));
    if (fn == QLatin1String("punkteFromQString"))
        return QString::number(punkteFromQString(s));
    if (fn == QLatin1String("punkteToText"))
        return QString::fromLatin1(punkteToText(arg));
    if (fn == QLatin1String("secondsToText"))
        return QString::fromLatin1(secondsToText(arg));
    if (fn == QLatin1String("qStringToInt"))
        return QString::number(qStringToInt(s));
    if (fn == QLatin1String("getUebungsGruppe"))
        return QString::number(getUebungsGruppe(text));
    if (fn == QLatin1String("makeCombinedID"))
        return QString::number(makeCombinedID(parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt()));
    if (fn == QLatin1String("splitCombinedID")) {
        // Starting at -1 makes an output the helper leaves unwritten visible: the row for 192
        // expects "0 0 0 false", so the values must be set on failure too.
        int d = -1, x = -1, a = -1;
        const bool ok = splitCombinedID(&d, &x, &a, arg);
        // The overload with the code first must give the same flag and the same three values as
        // the one with the code last. Any difference returns a text that no row expects.
        int d2 = -1, x2 = -1, a2 = -1;
        if (splitCombinedID(arg, &d2, &x2, &a2) != ok || d2 != d || x2 != x || a2 != a)
            return QStringLiteral("overloads differ");
        return QStringLiteral("%1 %2 %3 %4").arg(d).arg(x).arg(a).arg(yesNo(ok));
    }
    // at(0) needs at least one byte, so rows for the helpers that read a single character must not
    // have a null or empty input.
    if (fn == QLatin1String("sexFromChar"))
        return QString::number(sexFromChar(in.at(0)));
    if (fn == QLatin1String("sexToChar"))
        return QString(QLatin1Char(sexToChar(arg)));
    if (fn == QLatin1String("akFromChar"))
        return QString::number(akFromChar(in.at(0)));
    if (fn == QLatin1String("akToChar"))
        return QString(QLatin1Char(akToChar(arg)));
    if (fn == QLatin1String("disziFromChar"))
        return QString::number(disziFromChar(in.at(0)));
    if (fn == QLatin1String("disziToChar"))
        return QString(QLatin1Char(disziToChar(arg)));
    if (fn == QLatin1String("fromUtf8OrLatin1"))
        return fromUtf8OrLatin1(text, arg);
    if (fn == QLatin1String("toUtf8Buffer")) {
        // n bytes of field followed by guard bytes that must stay untouched.
        QByteArray field(arg + 8, '#');
        if (toUtf8Buffer(field.data(), s, arg) != field.data())
            return QStringLiteral("wrong return");
        if (field.mid(arg) != QByteArray(8, '#'))
            return QStringLiteral("overflow");
        // This constructor reads up to the first NUL. If the helper wrote none, it would run on
        // through the guard bytes and the size check below would fail.
        const QByteArray stored(field.constData());
        // Decoding and encoding again finds a character cut in half: its stray bytes decode to the
        // replacement character, which encodes to different bytes than those stored.
        if (stored.size() > arg - 1 || QString::fromUtf8(stored).toUtf8() != stored)
            return QStringLiteral("not a whole UTF-8 text of at most n-1 bytes");
        return fromUtf8OrLatin1(field.constData());
    }
    if (fn == QLatin1String("dateFromText")) {
        const QDate d = dateFromText(text);
        return d.isValid() ? d.toString(Qt::ISODate) : QStringLiteral("invalid");
    }
    if (fn == QLatin1String("timeFromText"))
        return QString::number(qint64(timeFromText(text)));
    if (fn == QLatin1String("timeFromQString"))
        return QString::number(qint64(timeFromQString(s)));
    if (fn == QLatin1String("nation2Language"))
        return nation2Language(s);
    if (fn == QLatin1String("fuzzyMatch"))
        return yesNo(fuzzyMatch(parts.value(0), parts.value(1), 3, Qt::CaseInsensitive, arg));
    if (fn == QLatin1String("validUCI_ID"))
        return yesNo(validUCI_ID(text));
    if (fn == QLatin1String("isOldLizenz"))
        return yesNo(isOldLizenz(text));
    if (fn == QLatin1String("getLizenzNation")) {
        const char* nation = getLizenzNation(text);
        // A null result gets a text of its own, because converted to QString it would compare
        // equal to an empty nation.
        return nation ? QString::fromLatin1(nation) : QStringLiteral("null");
    }
    if (fn == QLatin1String("addExtension")) {
        QString name = parts.value(0);
        addExtension(name, parts.value(1));
        return name;
    }
    if (fn == QLatin1String("sanitizeText")) {
        QString t = s;
        return sanitizeText(t);
    }
    if (fn == QLatin1String("sanitizeChars")) {
        // data() detaches the copy from the bytes it shares with the row, so what sanitizeChars()
        // writes does not reach the input.
        QByteArray t = in;
        return QString::fromUtf8(sanitizeChars(t.data()));
    }
    // A misspelt helper name in a row ends here and fails the compare with the name in the
    // message, instead of passing unnoticed.
    return QStringLiteral("unknown helper ") + fn;
}

} // namespace

void TestLumoHelpers::helpers_data()
{
    QTest::addColumn<QString>("fn");
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<int>("arg");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("log"); // a debug line the call must write (regular expression)

    // Default constructed, hence null: run() hands the helper a null pointer. A row with "" passes
    // a valid pointer to an empty text instead.
    const QByteArray none;
    // Adds one row whose tag is built from helper, input and argument, so a failure names the
    // exact call. An empty log means that no debug line is required.
    auto row = [](const char* fn, const QByteArray& in, int arg, const QString& expected, const char* log = "") {
        QTest::addRow("%s(%s,%d)", fn, in.isNull() ? "null" : in.constData(), arg)
            << QString::fromLatin1(fn) << in << arg << expected << QString::fromLatin1(log);
    };

    // Points from text: comma or point, two decimals at most, sign applies to the decimals.
    row("punkteFromText", "12,34", 0, "1234");
    row("punkteFromText", "12.3", 0, "1230");
    row("punkteFromText", "12", 0, "1200");
    // The third decimal is cut, not rounded: 12,345 gives 1234, where rounding would give 1235.
    row("punkteFromText", "12,345", 0, "1234");
    // A character that is no digit counts as 0 but keeps its place, so the 5 is still the
    // hundredths: 1200 + 0 + 5.
    row("punkteFromText", "12,x5", 0, "1205");
    row("punkteFromText", "12,", 0, "1200");
    row("punkteFromText", "999,99", 0, "99999");
    // The whole part is 0 and carries no sign as a number, so the minus has to be taken from the
    // text.
    row("punkteFromText", "-0,05", 0, "-5");
    row("punkteFromText", "-5,50", 0, "-550");
    row("punkteFromText", "abc", 0, "0");
    row("punkteFromText", none, 0, "0");
    // 999,99 is the largest value accepted. Anything beyond gives 0 and a debug line, which the
    // row requires.
    row("punkteFromText", "1000", 0, "0", "^invalid Punkte: 1000 -> 1000$");
    row("punkteFromText", "-99999999999,5", 0, "0", "^invalid Punkte: ");
    row("punkteFromQString", "123.45", 0, "12345");
    row("punkteFromQString", "", 0, "0");

    // Points to text with the ',' separator, cut to 8 characters.
    row("punkteToText", "", 0, "0,00");
    row("punkteToText", "", 5, "0,05");
    // -5 / 100 is 0 in integer arithmetic, so the sign must be written separately or this would
    // read 0,05.
    row("punkteToText", "", -5, "-0,05");
    row("punkteToText", "", -99, "-0,99");
    row("punkteToText", "", -100, "-1,00");
    row("punkteToText", "", -550, "-5,50");
    row("punkteToText", "", 1234, "12,34");
    row("punkteToText", "", 99999, "999,99");
    row("punkteToText", "", -99999, "-999,99");
    row("punkteToText", "", -100000, "-1000,00");
    // The full text would be 1234567,89. The cut to 8 characters leaves the separator at the end.
    row("punkteToText", "", 123456789, "1234567,");
    // INT_MIN has no positive counterpart in an int, so simply negating it would overflow. The
    // full text -21474836,48 is cut to 8 characters.
    row("punkteToText", "", INT_MIN, "-2147483");

    row("secondsToText", "", 0, "");
    row("secondsToText", "", -3, "");
    row("secondsToText", "", 59, "0:59");
    row("secondsToText", "", 125, "2:05");
    // Minutes run on past 59 and are not turned into hours.
    row("secondsToText", "", 3600, "60:00");
    // INT_MAX seconds are 35791394 minutes and 7 seconds. The minutes alone fill the 8 characters,
    // so ":07" is cut off.
    row("secondsToText", "", INT_MAX, "35791394");

    row("qStringToInt", " 42abc", 0, "42");
    row("qStringToInt", "x1", 0, "0");
    // A number too large for an int ends at INT_MAX and does not wrap round.
    row("qStringToInt", "99999999999999", 0, QString::number(INT_MAX));

    // Codes and the category key.
    row("makeCombinedID", "1|1|1", 0, "33");
    row("splitCombinedID", "", 33, "1 1 1 true");
    // 32 is 24 + 8 + 0. The parts are still given, but a zero in the second or third part makes
    // the result false.
    row("splitCombinedID", "", 32, "1 1 0 false");
    row("splitCombinedID", "", 25, "1 0 1 false");
    row("splitCombinedID", "", 191, "7 2 7 true");
    // 192 would need a first part of 8, one past the range, so all parts come back as 0. Negative
    // keys are treated alike.
    row("splitCombinedID", "", 192, "0 0 0 false");
    row("splitCombinedID", "", -33, "0 0 0 false");
    row("sexFromChar", "M", 0, "1");
    row("sexFromChar", "m", 0, "1");
    row("sexFromChar", "W", 0, "2");
    row("sexFromChar", "w", 0, "2");
    // Both cases of a letter are read, but lower case is written. An unknown letter becomes 0,
    // which is written as '?'.
    row("sexFromChar", "x", 0, "0");
    row("sexToChar", "", 1, "m");
    row("sexToChar", "", 2, "w");
    row("sexToChar", "", 0, "?");
    row("akFromChar", "7", 0, "7");
    // The digits end at 7, the highest value the third part of the key above can hold. An 8 falls
    // back to 0.
    row("akFromChar", "8", 0, "0");
    row("akToChar", "", 0, "0");
    row("disziFromChar", "0", 0, "0");
    row("disziToChar", "", 6, "6");
    row("getUebungsGruppe", "2201a", 0, "2");
    row("getUebungsGruppe", "8001", 0, "0");
    row("getUebungsGruppe", "-2201", 0, "0");
    row("getUebungsGruppe", none, 0, "0");

    // Fixed-width fields: UTF-8 written, ISO-8859-1 accepted on reading.
    row("fromUtf8OrLatin1", "M\xfcller", -1, QString::fromUtf8("Müller"));
    row("fromUtf8OrLatin1", "Müller", -1, QString::fromUtf8("Müller"));
    row("fromUtf8OrLatin1", "abcdef", 3, "abc");
    // The length is given explicitly so that the bytes behind the NUL belong to the input. Reading
    // must stop at the NUL although 5 bytes are allowed.
    row("fromUtf8OrLatin1", QByteArray("ab\0cd", 5), 5, "ab");
    // A lone lead byte is not valid UTF-8, so the text is read as ISO-8859-1, where 0xC3 is Ã.
    row("fromUtf8OrLatin1", "M\xc3", -1, QString::fromUtf8("MÃ"));
    // The null QString matters here: helpers() then also requires the result to be null and not
    // just empty.
    row("fromUtf8OrLatin1", none, -1, QString());
    row("toUtf8Buffer", "abcdef", 4, "abc");
    // One byte has room for the terminator alone.
    row("toUtf8Buffer", "", 1, "");
    // Two bytes are free beside the terminator. M takes one and ü needs two, so ü is dropped
    // whole. With 4 bytes in the next row it fits exactly.
    row("toUtf8Buffer", "Müller", 3, "M");
    row("toUtf8Buffer", "Müller", 4, QString::fromUtf8("Mü"));
    // 20 bytes are free and the text up to "Grö" takes 19. The ß needs two, so one byte stays
    // unused.
    row("toUtf8Buffer", "Jürgen-Björn Größenwahn-Müßig", 21, QString::fromUtf8("Jürgen-Björn Grö"));
    row("toUtf8Buffer", "€€€", 9, QString::fromUtf8("€€"));
    // The emoji takes 4 bytes in UTF-8 and 4 are free, but the a already uses one. It is also two
    // QChars, which must not be parted.
    row("toUtf8Buffer", "a😀b", 5, "a");
    row("sanitizeText", "a\"b\\c&d;e'", 0, "a'b/c+d,e'");
    row("sanitizeChars", "a\"b\\c&d;e", 0, "a'b/c+d,e");

    // Dates.
    row("dateFromText", "1.6.2007", 0, "2007-06-01");
    // The day comes first with slashes too: 1 June, not 6 January.
    row("dateFromText", "01/06/2007", 0, "2007-06-01");
    row("dateFromText", "20070601", 0, "2007-06-01");
    row("dateFromText", "2007-06-1", 0, "2007-06-01");
    row("dateFromText", "2007.06.01", 0, "2007-06-01");
    row("dateFromText", "2007-06-15", 0, "invalid");
    row("dateFromText", "1.6", 0, "invalid");
    row("dateFromText", "31.2.2007", 0, "invalid");
    // The day does not fit an int and must not wrap round to a valid one.
    row("dateFromText", "99999999999.1.2007", 0, "invalid");
    row("dateFromText", none, 0, "invalid");
    // Noon of the first day is 12 * 3600 = 43200. A date therefore never gives 0, which is left to
    // mean that the text is no date.
    row("timeFromText", "1.1.1970", 0, "43200");
    row("timeFromText", "kein Datum", 0, "0");
    // 13665 days lie between 1.1.1970 and 1.6.2007: 13665 * 86400 + 43200 = 1180699200.
    row("timeFromQString", "01.06.2007", 0, "1180699200");

    row("nation2Language", "ger", 0, "DE");
    row("nation2Language", "LUX", 0, "DE");
    row("nation2Language", "SVK", 0, "HU");
    row("nation2Language", "MAS", 0, "GB");
    row("nation2Language", "HKG", 0, "HKG");
    row("nation2Language", "PER", 0, "ES");
    row("nation2Language", "USA", 0, "");
    // The whole text must be one nation code. A list that starts with a known code gives no
    // language.
    row("nation2Language", "GER SUI", 0, "");

    row("fuzzyMatch", "Meier|Meier", 90, "true", "^MATCH=100.00 Meier Meier$");
    row("fuzzyMatch", "Meier|Maier", 90, "false", "^MATCH=");
    // Blanks at the ends and repeated blanks do not count, nor does upper or lower case, so this
    // is a full match.
    row("fuzzyMatch", "  Hans   Meier |hans meier", 90, "true", "^MATCH=100.00");
    // An empty or blank name matches nothing, even with a threshold of 0 that any score would
    // reach.
    row("fuzzyMatch", "|Meier", 0, "false");
    row("fuzzyMatch", "   |Meier", 0, "false");

    // Licences.
    row("validUCI_ID", "10012345678", 0, "true");
    row("validUCI_ID", "1001234567", 0, "false");
    row("validUCI_ID", "GER19990101", 0, "false");
    row("validUCI_ID", none, 0, "false");
    row("isOldLizenz", "GER19990101", 0, "true");
    // The eight digits after the nation must form a real date, and there is no month 13.
    row("isOldLizenz", "GER19991301", 0, "false");
    // Digits in place of the nation still make an old licence, but getLizenzNation() gives null
    // for the same number below.
    row("isOldLizenz", "12319990101", 0, "true");
    row("isOldLizenz", "GER1999010", 0, "false");
    row("isOldLizenz", none, 0, "false");
    row("getLizenzNation", "GER19990101", 0, "GER");
    row("getLizenzNation", "12319990101", 0, "null");
    row("getLizenzNation", "GER19991301", 0, "null");

    row("addExtension", "a.pdf|PDF", 0, "a.pdf");
    row("addExtension", "a|pdf", 0, "a.pdf");
    row("addExtension", "liste.PDF|pdf", 0, "liste.PDF");
    // Only the end of the name counts; an extension in the middle does not stop another being
    // added.
    row("addExtension", "liste.pdf.txt|pdf", 0, "liste.pdf.txt.pdf");
    // Without a point before it, "pdf" is the name and not its extension.
    row("addExtension", "pdf|pdf", 0, "pdf.pdf");
}

void TestLumoHelpers::helpers()
{
    QFETCH(QString, fn);
    QFETCH(QByteArray, in);
    QFETCH(int, arg);
    QFETCH(QString, expected);
    QFETCH(QString, log);
    // Must be set up before the call. Qt Test fails the row if the announced message does not
    // come, so this requires the log line and does not merely hide it.
    if (!log.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(log));
    const QString result = run(fn, in, arg);
    QCOMPARE(result, expected);
    // QCOMPARE takes a null and an empty QString as equal, so null needs a check of its own.
    if (expected.isNull())
        QVERIFY(result.isNull());
}

// Stored dates are noon UTC whatever zone the office runs in.
void TestLumoHelpers::noonTimestampIgnoresTimeZone()
{
    const QByteArray oldTz = qgetenv("TZ");
    QList<qint64> seen;
    // The first two zones are 25 hours apart (UTC+14 and UTC-11), so a timestamp built from local
    // time would differ between them. The third has daylight saving time in June.
    for (const char* zone : { "Pacific/Kiritimati", "Pacific/Pago_Pago", "America/Los_Angeles" }) {
        qputenv("TZ", zone);
        // Makes the C library read TZ again; changing the environment variable alone need not
        // reach it.
        tzset();
        seen << qint64(timeFromText("1.6.2007"));
    }
    qputenv("TZ", oldTz);
    tzset();
    // Compared only after TZ has been set again: a failing QCOMPARE leaves the function at once,
    // and later tests would run in the last zone.
    QCOMPARE(seen, QList<qint64>({ 1180699200, 1180699200, 1180699200 }));
}

void TestLumoHelpers::copyFileCases()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString src = dir.filePath(QStringLiteral("a.ldb"));
    const QString dst = dir.filePath(QStringLiteral("b.ldb"));
    QVERIFY(!copyFile(src, dst)); // no source

    QFile f(src);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("new contents");
    // Closing writes out the buffered bytes. Without it copyFile() could find an empty source.
    f.close();
    QFile old(dst);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    QVERIFY(copyFile(src, dst)); // replaces an existing target
    QFile check(dst);
    QVERIFY(check.open(QIODevice::ReadOnly));
    QCOMPARE(check.readAll(), QByteArray("new contents"));

    // A source that opens but fails to read (this process's memory, unmapped at offset 0) must
    // not leave an empty copy in place of the target.
    QString error;
    QVERIFY(!copyFile(QStringLiteral("/proc/self/mem"), dst, &error));
    QVERIFY(!error.isEmpty());
    QFile kept(dst); // opened anew: a replaced file is another inode
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("new contents"));

    // The same file under another name is left alone, not removed first.
    QVERIFY(copyFile(src, dir.path() + QStringLiteral("/./a.ldb")));
    // The two paths differ as text but name one file. Success alone would not show that the source
    // survived, so its existence is checked too.
    QVERIFY(QFile::exists(src));
}

void TestLumoHelpers::notAFileReasonNamesWhatIsThere_data()
{
    QTest::addColumn<QStringList>("layout"); // "name/" a folder, "name->target" a link, "name" a file
    QTest::addColumn<QString>("reason");

    const QString nowhere = QStringLiteral("Die Verknüpfung führt zu keiner Datei.");
    const QString circle = QStringLiteral("Die Verknüpfung führt im Kreis.");
    // An empty reason means that nothing stands in the way. That holds for a plain file and also
    // for a missing one, which can still be made.
    QTest::newRow("a file") << QStringList { "x.ldb" } << "";
    QTest::newRow("nothing") << QStringList() << "";
    QTest::newRow("a link to a file") << QStringList { "real.ldb", "x.ldb->real.ldb" } << "";
    QTest::newRow("a folder") << QStringList { "x.ldb/" } << "Dies ist ein Ordner, keine Datei.";
    QTest::newRow("a link to a folder") << QStringList { "real/", "x.ldb->real" }
                                        << "Dies ist ein Ordner, keine Datei.";
    QTest::newRow("a link to a file not made yet") << QStringList { "x.ldb->made.ldb" } << nowhere;
    QTest::newRow("a link into a missing folder") << QStringList { "x.ldb->missing/made.ldb" } << nowhere;
    QTest::newRow("a chain of links to nothing") << QStringList { "x.ldb->y.ldb", "y.ldb->z.ldb" } << nowhere;
    QTest::newRow("a link to itself") << QStringList { "x.ldb->x.ldb" } << circle;
    QTest::newRow("two links in a circle") << QStringList { "x.ldb->y.ldb", "y.ldb->x.ldb" } << circle;
    QTest::newRow("a link to a circle") << QStringList { "x.ldb->y.ldb", "y.ldb->z.ldb", "z.ldb->y.ldb" } << circle;
    // The target ../x.ldb is relative to sub, the folder of the link, and not to where the name
    // started. Only then does the circle close.
    QTest::newRow("a relative circle through a folder")
        << QStringList { "sub/", "x.ldb->sub/y.ldb", "sub/y.ldb->../x.ldb" } << circle;
    // The system follows 40 links in a name, counting those of its folders, and refuses the 41st: the
    // rule refuses what the opening will refuse, and nothing it will open.
    const QString tooMany
        = QStringLiteral("Der Name führt über zu viele Verknüpfungen oder über Verknüpfungen im Kreis.");
    // from -> <prefix>1 -> <prefix>2 ... -> end, links links in all.
    const auto chain = [](const QString& from, int links, const QString& prefix, const QString& end) {
        // With 3 links from x.ldb, prefix l and end f this gives x.ldb->l1, l1->l2, l2->f: the
        // loop adds all but the last link, which leads to the end.
        QStringList layout;
        QString at = from;
        for (int i = 1; i < links; ++i) {
            layout << at + QStringLiteral("->") + prefix + QString::number(i);
            at = prefix + QString::number(i);
        }
        return layout << at + QStringLiteral("->") + end;
    };
    QTest::newRow("39 links to a file") << chain("x.ldb", 39, "l", "f") + QStringList { "f" } << "";
    QTest::newRow("40 links to a file") << chain("x.ldb", 40, "l", "f") + QStringList { "f" } << "";
    // More links than the system follows, though none leads back: no circle is claimed.
    QTest::newRow("41 links to a file") << chain("x.ldb", 41, "l", "f") + QStringList { "f" } << tooMany;
    // d reaches the folder real through 20 links, so opening d/f costs 20 before the file itself
    // is looked up. Together with 20 links from x.ldb that makes exactly 40.
    const QStringList folder = chain("d", 20, "d", "real") + QStringList { "real/", "real/f" };
    QTest::newRow("40 links, 20 of them to the folder") << chain("x.ldb", 20, "l", "d/f") + folder << "";
    QTest::newRow("41 links, 20 of them to the folder") << chain("x.ldb", 21, "l", "d/f") + folder << tooMany;
    // A circle is one however long, also past the links the system follows.
    QTest::newRow("a circle of 40 links") << chain("x.ldb", 40, "l", "x.ldb") << circle;
    QTest::newRow("a circle of 41 links") << chain("x.ldb", 41, "l", "x.ldb") << circle;

    // Told by the file system of what the name leads to: the kernel makes such a file up at every
    // read, it is no damaged database.
    const QString system = QStringLiteral(
        "Dies ist keine Datei, sondern eine Schnittstelle des Betriebssystems (wie in /proc oder /sys).");
    QTest::newRow("a link to /proc/self/status") << QStringList { "x.ldb->/proc/self/status" } << system;
    QTest::newRow("a link to /proc/self/mem") << QStringList { "x.ldb->/proc/self/mem" } << system;
    QTest::newRow("a link to a file of /sys") << QStringList { "x.ldb->/sys/devices/system/cpu/online" } << system;
    // Not by its spelling: named through /proc, the file is the real one.
    QTest::newRow("a file named through /proc")
        << QStringList { "real.ldb", "x.ldb->/proc/self/root<dir>/real.ldb" } << "";
}

// The one rule of what stands in a file's place: a folder, a pipe, a file of the kernel's, or a
// link that leads nowhere or in a circle is named for what it is, before anything opens or makes
// the file.
void TestLumoHelpers::notAFileReasonNamesWhatIsThere()
{
    QFETCH(QStringList, layout);
    QFETCH(QString, reason);
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    // Links on the way to the folder would count among the name's.
    const QDir dir(QFileInfo(temporary.path()).canonicalFilePath());
    // Entries are made in the order listed, so a folder must stand before what lies in it. A link
    // may come before its target, since it only stores the path. The copy of each entry is needed
    // for the replacement of <dir>.
    for (QString entry : layout) {
        entry.replace(QStringLiteral("<dir>"), dir.path());
        const QString at = dir.filePath(entry.section(QStringLiteral("->"), 0, 0));
        // Empty for entries without an arrow, in which case the section before it is the whole
        // entry.
        const QString target = entry.section(QStringLiteral("->"), 1);
        if (target.startsWith(QLatin1String("/sys/")) && !QFileInfo::exists(target))
            QSKIP("no /sys here");
        // The target is passed on as written, so relative links stay relative and are resolved by
        // the helper under test.
        if (entry.contains(QLatin1String("->")))
            QVERIFY(QFile::link(target, at));
        else if (entry.endsWith(QLatin1Char('/')))
            QVERIFY(QDir().mkpath(at));
        else
            QVERIFY(QFile(at).open(QIODevice::WriteOnly));
    }
    // x.ldb is the name asked about in every row; the other entries only shape what it leads to.
    QCOMPARE(notAFileReason(dir.filePath(QStringLiteral("x.ldb"))), reason);
}

void TestLumoHelpers::showMessageGoesThroughPrompt()
{
    LumoPrompt& prompt = LumoPrompt::instance();
    prompt.setTestMode(true);
    // The prompt is one shared instance, so messages recorded earlier would otherwise count
    // towards the four expected below.
    prompt.clearShown();
    // Named as the office's main window names it.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("TolkaVararazavizida"));
    showMessage(QStringLiteral("Datei fehlt"), QMessageBox::Critical);
    showMessage(QStringLiteral("Achtung"), QMessageBox::Warning);
    showMessage(QStringLiteral("Fertig"), QMessageBox::Information);
    // A box its caller gave no title gets the same one.
    prompt.ask(nullptr, QString(), QStringLiteral("Weiter?"));
    // Set back before the compares, because a failing one returns at once and would leave the
    // changed name to later tests.
    QCoreApplication::setApplicationName(name);
    const QList<LumoPrompt::Shown> shown = prompt.shown();
    // Checked before the at() calls, which need those entries to exist.
    QCOMPARE(shown.size(), 4);
    QCOMPARE(shown.at(0).kind, QStringLiteral("critical"));
    QCOMPARE(shown.at(1).kind, QStringLiteral("warn"));
    QCOMPARE(shown.at(2).kind, QStringLiteral("inform"));
    for (const LumoPrompt::Shown& s : shown)
        QCOMPARE(s.title, QStringLiteral("TolkaVararazavizida - Qt"));
    QCOMPARE(shown.at(0).text, QStringLiteral("Datei fehlt"));
    prompt.setTestMode(false);
}

// Supplies main(). The moc file included after it holds the meta-object code of the class, needed
// here because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestLumoHelpers)
#include "tst_lumohelpers.moc"
