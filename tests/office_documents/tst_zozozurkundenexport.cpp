// The certificate data files: the lines of one entry, the files per category and per discipline
// type in a real folder, what the user is told, and the dialog's options.
#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumolockwait.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "documents/presentdisziselector.h"
#include "frame/directoryinput.h"
#include "frame/lumocombobox.h"
#include "office_documents/zozozurkundenexport.h"

#include "creatorfixture.h"
#include "entryfixtures.h"
#include "failingdevice.h"
#include "heldfile.h"
#include "holdwatch.h"
#include "officefixture.h"
#include "rawsql.h"
#include "rawsqlite.h"
#include "reglementfixture.h"
#include "resultsfixture.h"
#include "scriptedchief.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

// Eleven columns, so ten separators: five for the entry and six for riders. Lines with fewer
// riders keep the empty columns.
const char* const header = "Name;Verein;Disziplin;Platz;Ausgefahren;Sportler1;Sportler2;Sportler3;Sportler4;Sportler5;"
                           "Sportler6";
// Marks stored in the result field in place of points. They lie far below real scores, which may
// be slightly negative themselves, so a test for "less than 0" would not tell them apart.
const int attest = -99998;
const int notScored = -100000;

// Six riders, widest first (checked against the application font in initTestCase).
const QStringList byWidth({ "Maximiliane Wolkenstein-Trostberg", "Friederike Hohenberger", "Carolin Bergmann",
    "Paul Meier", "Bo Ek", "Li Il" });
// Objects at namespace scope are built in the order of their definition within one file, so
// byWidth has to stay above this line.
const QString A = byWidth[0], B = byWidth[1], C = byWidth[2], D = byWidth[3], E = byWidth[4], F = byWidth[5];

// The defaults describe a header: start number 0, no sheet, no place and no score. The caller owns
// the entry until a list with auto delete or a unique_ptr takes it.
StartErgebnisList_t* entry(int startNr, int combinedID, int wbId = 0, int place = 0, int result = notScored,
    const QString& name = QString(), const QString& club = QStringLiteral("RV Halle"))
{
    auto* e = new StartErgebnisList_t;
    // Clears the character buffers and the fields not set below, so nothing the export reads is
    // left undefined.
    memset(e, 0, sizeof *e);
    e->Startnummer = startNr;
    e->combinedID = combinedID;
    e->WbID = wbId;
    e->Platz = place;
    e->Ergebnis = result;
    toUtf8Buffer(e->WbName, name, sizeof e->WbName);
    // Headers keep an empty club. sizeof limits the copy to the buffer in the entry, which can cut
    // a long club name.
    if (startNr > 0)
        toUtf8Buffer(e->Verein, club, sizeof e->Verein);
    return e;
}

// Gives back a single telling line instead of failing, so that a comparison shows in its output
// why the file did not match.
QStringList fileLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return { QStringLiteral("<not readable>") };
    const QString text = QString::fromUtf8(f.readAll());
    // Every line ends with a line feed, the last included.
    if (!text.endsWith(QLatin1Char('\n')))
        return { QStringLiteral("<no final line feed>") };
    // The final line feed is cut first, or split would add an empty last element: "a\nb\n" becomes
    // "a" and "b". The file is read as bytes, so a carriage return would stay visible in the line.
    return text.left(text.size() - 1).split(QLatin1Char('\n'));
}

} // namespace

// Calls the export in three ways: writeLine alone into a buffer, the exports with a list built by
// hand, and the whole path through the dialog's button with results from the database. Success is
// judged by the files in the folder and by the one box the user gets. The later cases lock or
// damage the database file to prove that a failed read leaves earlier files alone.
class TestZozozUrkundenExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void writeLine_data();
    void writeLine();
    void headerAndFailedWrites();
    void perCategory_data();
    void perCategory();
    void unwritableTarget_data();
    void unwritableTarget();
    void equalCategoryNamesKeepBothFiles();
    void perDisciplineType();
    void optionInterplay();
    void exportFromTheDialog();
    void startCommunityClubWhole();
    void factorPlacesPerType();
    void outOfCompetitionTakesNoPlace_data();
    void outOfCompetitionTakesNoPlace();
    void failedReadWritesNothing_data();
    void failedReadWritesNothing();
    void openedOnAHeldFile_data();
    void openedOnAHeldFile();
    void exportWhileHeld_data();
    void exportWhileHeld();

private:
    // A sheet of the sample rule book's discipline with these riders ("First Last"); its id.
    int sheet(int diszi, int sex, int ak, const QString& name, const QStringList& riders);
    // Two riders of the elite women (1er) placed 2 and 1, a pair of Schüler A with an Attest.
    void fillTwoCategories(StartErgebnisList& list);
    QString lastShown(const QString& kind = QString()) const;

    // Holds the office files of all cases and is destroyed after the office that has them open.
    QTemporaryDir dir;
    ReglementDB rules;
    std::unique_ptr<OfficeFixture> office;
    // Numbers both the database file and the target folder, so no case finds the files of an
    // earlier one.
    int files = 0;
};

void TestZozozUrkundenExport::initTestCase()
{
    QVERIFY(CreatorFixture::isolate(dir, rules));
    const QFontMetrics metrics(QApplication::font());
    // First and last name are measured apart and added, without the space. The expected pairs in
    // writeLine_data rest on the order this gives.
    auto width = [&](const QString& name) {
        return metrics.horizontalAdvance(name.section(' ', 0, 0)) + metrics.horizontalAdvance(name.section(' ', 1));
    };
    // Strictly falling widths are required: two equal ones would leave open which rider is paired
    // with which. A different application font fails here and not later in a confusing place.
    for (int i = 1; i < byWidth.size(); ++i)
        QVERIFY2(width(byWidth[i - 1]) > width(byWidth[i]), qPrintable(byWidth[i]));
}

void TestZozozUrkundenExport::init()
{
    office.reset(new OfficeFixture);
    QVERIFY2(
        office->create(dir.filePath(QStringLiteral("office%1.ldb").arg(++files)), 1), qPrintable(office->lastError));
    // Properties are stored in the current office file, so this has to come after create. The path
    // is relative on purpose: some messages show it as set, others in its absolute form.
    LumoProps::instance()->setString("UrkundenPath", QStringLiteral("urkunden%1").arg(files));
    // The folder has to exist before an export; unwritableTarget shows that the export does not
    // create it.
    QVERIFY(QDir().mkpath(QStringLiteral("urkunden%1").arg(files)));
    LumoPrompt::instance().clearShown();
}

void TestZozozUrkundenExport::cleanup()
{
    office.reset();
    LumoProps::instance()->setDatabase(nullptr);
}

int TestZozozUrkundenExport::sheet(int diszi, int sex, int ak, const QString& name, const QStringList& riders)
{
    // The riders fill the slots in the order given. Any other order in the written line is
    // therefore the work of the export.
    Starter_t s = makeStarter(office->clubId, diszi, sex, ak, name.toUtf8().constData());
    for (int i = 0; i < riders.size(); ++i) {
        const QString& r = riders.at(i);
        // The name is split at its first space: the first word is the first name and the rest the
        // last name.
        s.setSlot(i,
            ResultsFixture::athlete(office->db, office->clubId, r.section(' ', 0, 0).toUtf8().constData(),
                r.section(' ', 1).toUtf8().constData()));
    }
    return office->db.insertStarter(&s);
}

void TestZozozUrkundenExport::fillTwoCategories(StartErgebnisList& list)
{
    const int women = makeCombinedID(1, 2, 7);
    const int pairs = makeCombinedID(2, 1, 4);
    // The list deletes its entries from here on. Whoever takes one out with takeFirst has to
    // delete it.
    list.setAutoDelete(true);
    list.append(entry(0, women));
    // Place 2 stands before place 1 on purpose: the export per category must sort by place, while
    // the one per discipline type keeps the order of the list.
    list.append(entry(102, women, sheet(1, 2, 7, "Berta", { "Berta Bach" }), 2, 2000, "Berta"));
    list.append(entry(101, women, sheet(1, 2, 7, "Anna", { "Anna Alt" }), 1, 3000, "Anna"));
    list.append(entry(0, pairs));
    // A mark and not a score: without "alle Starter" this pair is left out, and its category gets
    // no file per category.
    list.append(entry(201, pairs, sheet(2, 1, 4, "Paar", { "Carl Cors", "Dirk Dahl" }), 1, attest, "Paar"));
}

// kind works as a switch. Its text is not looked at: any value that is not empty puts the kind of
// the box in front of the message, as in "inform: ...".
QString TestZozozUrkundenExport::lastShown(const QString& kind) const
{
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    if (shown.isEmpty())
        return QString();
    return (kind.isEmpty() ? QString() : shown.last().kind + QStringLiteral(": ")) + shown.last().text;
}

void TestZozozUrkundenExport::writeLine_data()
{
    QTest::addColumn<QStringList>("riders");
    QTest::addColumn<bool>("force2er");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("club");
    QTest::addColumn<QString>("prefix"); // fields 1 to 5
    QTest::addColumn<QStringList>("athletes"); // fields 6 to 11 of each line

    // 1234 hundredths are written as "12,34" with a decimal comma. Place 3 comes from writeLine,
    // which uses it for all rows.
    const QString kunst1 = QStringLiteral("WB;RV Halle;1er Kunst Schüler A;3;");
    QTest::newRow("1er") << QStringList({ "Anna Alt" }) << true << 1234 << "WB"
                         << "RV Halle" << kunst1 + "12,34" << QStringList({ "Anna Alt;;;;;" });
    // A score below 0 as the result list ranks and shows it; only the three marks are written as zero.
    QTest::newRow("negative score") << QStringList({ "Anna Alt" }) << true << -5 << "WB"
                                    << "RV Halle" << kunst1 + "-0,05" << QStringList({ "Anna Alt;;;;;" });
    // The mark -99998 becomes "0,00", while the true score of -5 above keeps its sign as "-0,05".
    QTest::newRow("Attest") << QStringList({ "Anna Alt" }) << true << attest << "WB"
                            << "RV Halle" << kunst1 + "0,00" << QStringList({ "Anna Alt;;;;;" });
    // A semicolon inside a field would shift the columns and a line feed would start a new record,
    // so they are replaced by a comma and a space.
    QTest::newRow("\";\" and line break in fields")
        << QStringList({ "Anna Alt" }) << true << 1000 << "Team\nNord"
        << "RSV Kunst; Abt. 2"
        << "Team Nord;RSV Kunst, Abt. 2;1er Kunst Schüler A;3;10,00" << QStringList({ "Anna Alt;;;;;" });
    const QString kunst2 = QStringLiteral("WB;RV Halle;2er Kunst Schüler A;3;20,00");
    // With the option on, the leading rider of a pair with one last name is written with the first
    // name alone, the partner in full. Each rider gets a line in which he or she leads.
    QTest::newRow("2er siblings, option on")
        << QStringList({ "Anna Bach", "Berta Bach" }) << true << 2000 << "WB"
        << "RV Halle" << kunst2 << QStringList({ "Anna;Berta Bach;;;;", "Berta;Anna Bach;;;;" });
    // The same pair with the option off: both names are written in full.
    QTest::newRow("2er siblings, option off")
        << QStringList({ "Anna Bach", "Berta Bach" }) << false << 2000 << "WB"
        << "RV Halle" << kunst2 << QStringList({ "Anna Bach;Berta Bach;;;;", "Berta Bach;Anna Bach;;;;" });
    // The last names are compared with regard to case, so Bach and BACH are not taken for siblings
    // although the option is on.
    QTest::newRow("2er last names differ in case")
        << QStringList({ "Anna Bach", "Berta BACH" }) << true << 2000 << "WB"
        << "RV Halle" << kunst2 << QStringList({ "Anna Bach;Berta BACH;;;;", "Berta BACH;Anna Bach;;;;" });
    QTest::newRow("2er different last names")
        << QStringList({ "Anna Alt", "Berta Bach" }) << true << 2000 << "WB"
        << "RV Halle" << kunst2 << QStringList({ "Anna Alt;Berta Bach;;;;", "Berta Bach;Anna Alt;;;;" });

    const QString kunst4 = QStringLiteral("WB;RV Halle;4er Kunst Schüler A;3;20,00");
    const QString kunst6 = QStringLiteral("WB;RV Halle;6er Kunst Schüler A;3;20,00");
    // Pads to six fields, so line({ A, D, C }) gives "A;D;C;;;".
    auto line = [](const QStringList& names) {
        QStringList fields = names;
        while (fields.size() < 6)
            fields << QString();
        return fields.join(';');
    };
    // 3: A with D, C stands after the pair and has no line of its own.
    QTest::newRow("3 riders") << QStringList({ C, A, D }) << true << 2000 << "WB"
                              << "RV Halle" << kunst4 << QStringList({ line({ A, D, C }), line({ D, A, C }) });
    // 4: widest with narrowest, then the other two.
    QTest::newRow("4 riders") << QStringList({ C, D, A, B }) << true << 2000 << "WB"
                              << "RV Halle" << kunst4
                              << QStringList({ line({ A, D, B, C }), line({ D, A, B, C }), line({ B, C, A, D }),
                                     line({ C, B, A, D }) });
    // Outermost widths are paired: A with E, then B with D. C is left in the middle, stands last
    // in each line and leads none, so five riders give four lines.
    QTest::newRow("5 riders") << QStringList({ E, B, D, A, C }) << true << 2000 << "WB"
                              << "RV Halle" << kunst6
                              << QStringList({ line({ A, E, B, D, C }), line({ E, A, B, D, C }),
                                     line({ B, D, A, E, C }), line({ D, B, A, E, C }) });
    // Three pairs and six lines: the leader and partner come first, then the other pairs in their
    // fixed order, each with its wider name in front.
    QTest::newRow("6 riders") << QStringList({ F, C, A, E, B, D }) << true << 2000 << "WB"
                              << "RV Halle" << kunst6
                              << QStringList({ line({ A, F, B, E, C, D }), line({ F, A, B, E, C, D }),
                                     line({ B, E, A, F, C, D }), line({ E, B, A, F, C, D }), line({ C, D, A, F, B, E }),
                                     line({ D, C, A, F, B, E }) });
}

void TestZozozUrkundenExport::writeLine()
{
    QFETCH(QStringList, riders);
    QFETCH(bool, force2er);
    QFETCH(int, result);
    QFETCH(QString, name);
    QFETCH(QString, club);
    QFETCH(QString, prefix);
    QFETCH(QStringList, athletes);

    QVERIFY(LumoProps::instance()->setInt("UrkundenForce2er", force2er ? 1 : 0));
    // Indexed by the number of riders: three are entered in discipline 4 and five in discipline 6,
    // which leaves one slot empty. Index 0 is a filler.
    const int diszi = QList<int>({ 0, 1, 2, 4, 4, 6, 6 }).at(riders.size());
    // The sheet is stored in the database first, because writeLine reads the riders from there by
    // the entry's WbID. Name, place, result and club come from the entry itself, not from the
    // sheet called "x".
    std::unique_ptr<StartErgebnisList_t> e(
        entry(7, makeCombinedID(diszi, 1, 4), sheet(diszi, 1, 4, "x", riders), 3, result, name, club));
    QBuffer out;
    QVERIFY(out.open(QIODevice::WriteOnly));
    QVERIFY(ZozozUrkundenExport::writeLine(&out, e.get(), &office->db, &rules));
    const QString text = QString::fromUtf8(out.data());
    QVERIFY(text.endsWith('\n'));
    QStringList lines = text.left(text.size() - 1).split('\n');
    QStringList expected;
    for (const QString& a : athletes)
        expected << prefix + ';' + a;
    // Whole lists are compared, so a missing, extra or swapped line fails as well as a wrong
    // field.
    QCOMPARE(lines, expected);
    for (const QString& l : qAsConst(lines))
        QCOMPARE(l.count(';'), 10);
}

void TestZozozUrkundenExport::headerAndFailedWrites()
{
    QBuffer out;
    QVERIFY(out.open(QIODevice::WriteOnly));
    // Without an entry, writeLine writes the header line.
    QVERIFY(ZozozUrkundenExport::writeLine(&out, nullptr, &office->db, &rules));
    QCOMPARE(out.data(), QByteArray(header) + '\n');

    // A rider missing from the database: no line, and no fault of the device.
    const int id = sheet(1, 1, 4, "x", { "Anna Alt" });
    Starter_t s;
    QVERIFY(office->db.getStarterByID(s, id));
    s.setSlot(1, 99999);
    s.Diszi = 2;
    QVERIFY(office->db.updateStarter(&s) == 1);
    std::unique_ptr<StartErgebnisList_t> e(entry(7, makeCombinedID(2, 1, 4), id, 1, 1000));
    QBuffer none;
    QVERIFY(none.open(QIODevice::WriteOnly));
    // True with an empty buffer: the return value speaks of the device alone. A caller cannot tell
    // from it whether a line was written.
    QVERIFY(ZozozUrkundenExport::writeLine(&none, e.get(), &office->db, &rules));
    QVERIFY(none.data().isEmpty());

    // A device that fills up is reported.
    FailingDevice full(20);
    QVERIFY(full.open(QIODevice::WriteOnly));
    QVERIFY(!ZozozUrkundenExport::writeLine(&full, nullptr, &office->db, &rules));
}

void TestZozozUrkundenExport::perCategory_data()
{
    QTest::addColumn<bool>("alleStarter");
    QTest::addColumn<bool>("onlyPairs");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("message");

    // %1 the path as set (relative), %2 its absolute form.
    QTest::newRow("scored only: one file") << false << false << QStringList({ "1er_Kunst_Elite_Frauen.txt" })
                                           << "inform: Urkundendatei <b>'%1/1er_Kunst_Elite_Frauen.txt'</b> erstellt.";
    // Two files are told by their folder in absolute form, a single file by its own path as set.
    QTest::newRow("alle Starter: a file per category")
        << true << false << QStringList({ "1er_Kunst_Elite_Frauen.txt", "2er_Kunst_Schüler_A.txt" })
        << "inform: Die Urkundendateien wurden pro Disziplin im Verzeichnis: <b>'%2'</b> erstellt.";
    // Just the pair with the Attest is left in the list. Since that mark is no score, there is no
    // file and a box says so.
    QTest::newRow("nothing scored") << false << true << QStringList()
                                    << "inform: Für die ausgewählte Disziplin stehen <b>noch keine Ergebnisse</b> zur "
                                       "Verfügung.<br><br>Es wurde keine Datei erzeugt!";
}

void TestZozozUrkundenExport::perCategory()
{
    QFETCH(bool, alleStarter);
    QFETCH(bool, onlyPairs);
    QFETCH(QStringList, files);
    QFETCH(QString, message);

    StartErgebnisList list;
    fillTwoCategories(list);
    // Removes the header and both starters of the first category. takeFirst hands over the
    // ownership, so each entry is deleted here.
    if (onlyPairs)
        for (int i = 0; i < 3; ++i)
            delete list.takeFirst();
    ZozozUrkundenExport::exportProDisziplin(&office->db, &rules, list, alleStarter);

    const QString path = LumoProps::instance()->getString("UrkundenPath");
    // Checks the whole folder, so a stray or temporary file would be noticed too.
    QCOMPARE(QDir(path).entryList(QDir::Files, QDir::Name), files);
    // replace is used because QString::arg fills the lowest number present: a message with just %2
    // would get the relative path.
    QCOMPARE(lastShown("kind"), QString(message).replace("%1", path).replace("%2", QDir(path).absolutePath()));
    // Anna comes first although the list holds Berta before her: the lines are sorted by place.
    if (!onlyPairs)
        QCOMPARE(fileLines(path + "/1er_Kunst_Elite_Frauen.txt"),
            QStringList({ header, "Anna;RV Halle;1er Kunst Elite Frauen;1;30,00;Anna Alt;;;;;",
                "Berta;RV Halle;1er Kunst Elite Frauen;2;20,00;Berta Bach;;;;;" }));
    // One entry, two lines: each rider of the pair leads once. The Attest is written as 0,00.
    if (alleStarter)
        QCOMPARE(fileLines(path + "/2er_Kunst_Schüler_A.txt"),
            QStringList({ header, "Paar;RV Halle;2er Kunst Schüler A;1;0,00;Carl Cors;Dirk Dahl;;;;",
                "Paar;RV Halle;2er Kunst Schüler A;1;0,00;Dirk Dahl;Carl Cors;;;;" }));
}

void TestZozozUrkundenExport::unwritableTarget_data()
{
    QTest::addColumn<QString>("blocker");
    QTest::newRow("missing folder") << "missing";
    // Root may write into any folder: a folder in the file's place stops every user.
    QTest::newRow("folder in the file's place") << "folder";
}

void TestZozozUrkundenExport::unwritableTarget()
{
    QFETCH(QString, blocker);
    QString path = LumoProps::instance()->getString("UrkundenPath");
    if (blocker == "missing") {
        // The folder does not exist, and its name holds characters with a meaning in rich text.
        path += "/fehlt<&>";
        LumoProps::instance()->setString("UrkundenPath", path);
    } else {
        // Takes the name of the first category's file. The second category can still be written,
        // which tests a partial failure.
        QVERIFY(QDir().mkpath(path + "/1er_Kunst_Elite_Frauen.txt"));
    }
    StartErgebnisList list;
    fillTwoCategories(list);
    ZozozUrkundenExport::exportProDisziplin(&office->db, &rules, list, true);

    // The box is rich text: the folder's name is shown as it stands.
    const QString raw = lastShown("kind");
    QCOMPARE(raw.contains("fehlt<&>"), false);
    // Two categories fail in the missing folder and each path is listed once, hence 2. In the
    // other case the name does not occur.
    QCOMPARE(raw.count("fehlt&lt;&amp;&gt;"), blocker == "missing" ? 2 : 0);
    // The escaped part is turned back so that the text can be compared with the plain path.
    const QString shown = QString(raw).replace("fehlt&lt;&amp;&gt;", "fehlt<&>");
    QVERIFY2(shown.startsWith("warn: Folgende Urkundendateien konnten <b>nicht geschrieben</b> werden:<ul><li>" + path
                 + "/1er_Kunst_Elite_Frauen.txt</li>"),
        qPrintable(shown));
    // Failures and the files that were made share one box; several failed files do not mean
    // several boxes.
    QCOMPARE(LumoPrompt::instance().shown().size(), 1);
    if (blocker == "missing") {
        QVERIFY(shown.contains(path + "/2er_Kunst_Schüler_A.txt"));
        QVERIFY(!shown.contains("erstellt"));
        // The export reports a missing folder and does not make it.
        QVERIFY(!QDir(path).exists());
    } else {
        // The other category's file is made, and said so.
        QVERIFY2(
            shown.contains("Urkundendatei <b>'" + path + "/2er_Kunst_Schüler_A.txt'</b> erstellt."), qPrintable(shown));
        QVERIFY(QFileInfo(path + "/1er_Kunst_Elite_Frauen.txt").isDir());
        QCOMPARE(QDir(path).entryList(QDir::Files), QStringList({ "2er_Kunst_Schüler_A.txt" }));
        // The header and one line for each rider of the pair.
        QCOMPARE(fileLines(path + "/2er_Kunst_Schüler_A.txt").size(), 3);
    }
}

// A rule book naming both sexes of an age class alike: each sex keeps its own file, also when the
// categories are written one after the other as the automatic export does.
void TestZozozUrkundenExport::equalCategoryNamesKeepBothFiles()
{
    ReglementDB alike;
    const QString file = dir.filePath("alike.ldb");
    // The women's and the men's elite share one name, while the two junior classes have different
    // ones. The first pair needs a suffix in the file name and the second does not.
    QVERIFY(ReglementFixture()
                .disziplin(1, "1er Kunst")
                .altersklasse(7, 15, 70, 0, 0, "Elite", "Elite")
                .altersklasse(6, 17, 18, 0, 0, "Junioren", "Juniorinnen")
                .write(file));
    QVERIFY(alike.open(file, true));
    const int men = makeCombinedID(1, 1, 7);
    const int women = makeCombinedID(1, 2, 7);
    const int juniors = makeCombinedID(1, 1, 6);
    // Men and women come in separate lists, so no single call sees both. The suffix must follow
    // from the rule book: judged by the list alone, both calls would choose one file name and the
    // second would overwrite the first.
    StartErgebnisList first;
    first.setAutoDelete(true);
    first.append(entry(0, men));
    first.append(entry(101, men, sheet(1, 1, 7, "Carl", { "Carl Cors" }), 1, 3000, "Carl"));
    first.append(entry(0, juniors));
    first.append(entry(102, juniors, sheet(1, 1, 6, "Jan", { "Jan Jung" }), 1, 3000, "Jan"));
    StartErgebnisList second;
    second.setAutoDelete(true);
    second.append(entry(0, women));
    second.append(entry(103, women, sheet(1, 2, 7, "Anna", { "Anna Alt" }), 1, 2500, "Anna"));
    ZozozUrkundenExport::exportProDisziplin(&office->db, &alike, first, false);
    ZozozUrkundenExport::exportProDisziplin(&office->db, &alike, second, false);

    const QString path = LumoProps::instance()->getString("UrkundenPath");
    QCOMPARE(QDir(path).entryList(QDir::Files, QDir::Name),
        QStringList({ "1er_Kunst_Elite_m.txt", "1er_Kunst_Elite_w.txt", "1er_Kunst_Junioren.txt" }));
    // The suffix belongs to the file name. The discipline inside the line stays "1er Kunst Elite".
    QCOMPARE(fileLines(path + "/1er_Kunst_Elite_m.txt").last(),
        QString("Carl;RV Halle;1er Kunst Elite;1;30,00;Carl Cors;;;;;"));
    QCOMPARE(fileLines(path + "/1er_Kunst_Elite_w.txt").last(),
        QString("Anna;RV Halle;1er Kunst Elite;1;25,00;Anna Alt;;;;;"));
}

void TestZozozUrkundenExport::perDisciplineType()
{
    ZozozUrkundenExport dialog(nullptr, &office->db, &rules);
    StartErgebnisList list;
    fillTwoCategories(list);
    // An entry of a type the rule book has no discipline for is skipped.
    list.append(entry(301, makeCombinedID(3, 1, 4), sheet(3, 1, 4, "Drei", { "Anna Alt" }), 1, 1000, "Drei"));
    // false leaves out entries without a score, so the pair with the Attest is missing and its
    // file below holds the header alone.
    dialog.exportProDisziplinart(list, false);

    const QString path = LumoProps::instance()->getString("UrkundenPath");
    // The files follow the rule book and not the list: all six types get one, also those without
    // an entry.
    QCOMPARE(QDir(path).entryList(QDir::Files, QDir::Name),
        QStringList({ "1er_Kunst.txt", "2er_Kunst.txt", "4er_Einrad.txt", "4er_Kunst.txt", "6er_Einrad.txt",
            "6er_Kunst.txt" }));
    // In the list's own order; the types without entries get the header alone.
    QCOMPARE(fileLines(path + "/1er_Kunst.txt"),
        QStringList({ header, "Berta;RV Halle;1er Kunst Elite Frauen;2;20,00;Berta Bach;;;;;",
            "Anna;RV Halle;1er Kunst Elite Frauen;1;30,00;Anna Alt;;;;;" }));
    for (const char* f : { "2er_Kunst.txt", "4er_Kunst.txt", "6er_Einrad.txt" })
        QCOMPARE(fileLines(path + '/' + QLatin1String(f)), QStringList({ header }));
    // This message shows the path as set with a slash added, unlike the absolute path in the
    // message per category.
    QCOMPARE(lastShown("kind"),
        "inform: Die Urkundendateien wurden pro Disziplin im Verzeichnis: <b>'" + path + "/'</b> erstellt.");
}

void TestZozozUrkundenExport::optionInterplay()
{
    // A woman and a man give two categories. Together with the entry for all of them the box has
    // three items.
    QVERIFY(office->addStarter(101, "Anna Alt") > 0);
    QVERIFY(office->addStarter(102, "Carl Cors", 1) > 0);
    ZozozUrkundenExport dialog(nullptr, &office->db, &rules);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QString("Tolka UrkundenExport - Qt"));
    QCOMPARE(dialog.selector()->comboBox()->count(), 3);
    // -1 stands for all categories, the one choice that allows the factors.
    QCOMPARE(dialog.selector()->currentID(), -1);
    QCOMPARE(dialog.directoryInput()->lineEdit()->text(), LumoProps::instance()->getString("UrkundenPath"));
    QVERIFY(dialog.force2erBox()->isChecked());
    QVERIFY(dialog.factorContainer()->isEnabled());
    QVERIFY(!dialog.factorPointsBox()->isEnabled());
    QVERIFY(dialog.grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/office_documents/urkundenexport.png")));

    // The factor places force "Disziplinart zusammen" and leave out the unscored.
    dialog.alleStarterBox()->setChecked(true);
    // Set after "alle Starter" was checked, so that its forced removal can be seen.
    dialog.factorPlacesBox()->setChecked(true);
    QVERIFY(dialog.disziplinartBox()->isChecked() && !dialog.disziplinartBox()->isEnabled());
    QVERIFY(!dialog.alleStarterBox()->isChecked() && !dialog.alleStarterBox()->isEnabled());
    QVERIFY(dialog.factorPointsBox()->isEnabled());
    // Checked so that the next step has something to clear: a single category must also take back
    // this dependent option, not just disable it.
    dialog.factorPointsBox()->setChecked(true);

    // A single category: no factors, no types.
    dialog.selector()->selectID(makeCombinedID(1, 1, 7));
    QVERIFY(!dialog.factorContainer()->isEnabled());
    QVERIFY(!dialog.factorPlacesBox()->isChecked() && !dialog.disziplinartBox()->isChecked());
    QVERIFY(!dialog.factorPointsBox()->isChecked());
    QVERIFY(dialog.alleStarterBox()->isEnabled());

    // All again: usable, still unchecked.
    dialog.selector()->selectID(-1);
    QVERIFY(dialog.factorContainer()->isEnabled());
    // Going back to all categories enables the options but does not bring back the earlier
    // choices.
    QVERIFY(!dialog.factorPlacesBox()->isChecked() && !dialog.disziplinartBox()->isChecked());
    QVERIFY(!dialog.factorPointsBox()->isEnabled());

    // The siblings' option is stored at once.
    dialog.force2erBox()->setChecked(false);
    // Read through a separate connection, so the value must have reached the file and not just a
    // cache in LumoProps.
    QCOMPARE(rawRows(office->db.fileName, "SELECT value FROM LumoProps WHERE key = 'UrkundenForce2er'"),
        QList<QStringList>({ { "0" } }));
    dialog.force2erBox()->setChecked(true);
    QCOMPARE(rawRows(office->db.fileName, "SELECT value FROM LumoProps WHERE key = 'UrkundenForce2er'"),
        QList<QStringList>({ { "1" } }));
}

void TestZozozUrkundenExport::exportFromTheDialog()
{
    QVERIFY(office->addStarter(101, "Anna Alt") > 0);
    QVERIFY(office->addStarter(102, "Carl Cors", 1) > 0);
    {
        // The block ends this dialog's life before the current competition is changed below.
        ZozozUrkundenExport dialog(nullptr, &office->db, &rules);
        // A single category, all starters: its file alone.
        dialog.selector()->selectID(makeCombinedID(1, 2, 7));
        dialog.alleStarterBox()->setChecked(true);
        dialog.exportButton()->click();
        const QString path = LumoProps::instance()->getString("UrkundenPath");
        QCOMPARE(QDir(path).entryList(QDir::Files), QStringList({ "1er_Kunst_Elite_Frauen.txt" }));
        // A starter without a score is exported with 0,00 because "alle Starter" is checked.
        QCOMPARE(fileLines(path + "/1er_Kunst_Elite_Frauen.txt"),
            QStringList({ header, "Anna Alt;RV Halle;1er Kunst Elite Frauen;1;0,00;Anna Alt;;;;;" }));
        // Nothing scored without that option.
        dialog.alleStarterBox()->setChecked(false);
        // The same category without the option has nothing to write, and the box must say so
        // instead of an empty file being announced.
        dialog.exportButton()->click();
        QVERIFY(lastShown().contains("noch keine Ergebnisse"));
    }
    // The competition went away: nothing is written.
    QVERIFY(setCurrentWettkampf(4711));
    ZozozUrkundenExport dialog(nullptr, &office->db, &rules);
    // Drops what building the dialog may have shown, so that the check below sees the box of the
    // export.
    LumoPrompt::instance().clearShown();
    dialog.exportButton()->click();
    QCOMPARE(lastShown("kind"), QString("critical: Wettkampfdaten nicht gefunden"));
}

// A pair of two clubs: the file names both clubs in full, though the list entry carries 31 bytes.
void TestZozozUrkundenExport::startCommunityClubWhole()
{
    const int muenster = CreatorFixture::club(office->db, QStringLiteral("RC Münster-Süd"), QStringLiteral("NRW"));
    const int gross = CreatorFixture::club(office->db, QStringLiteral("Radsportverein Großhöchstadt"), QString());
    // The negative club id goes with a pair from two clubs. Each rider is then stored under a club
    // of their own.
    Starter_t pair = makeStarter(-muenster, 2, 1, 4, "Paar");
    pair.setSlot(0, ResultsFixture::athlete(office->db, muenster, "Carl", "Cors"));
    pair.setSlot(1, ResultsFixture::athlete(office->db, gross, "Dirk", "Dahl"));
    QVERIFY(CreatorFixture::startAndScore(office->db, office->db.insertStarter(&pair), office->wettId, 201, 1000));

    ZozozUrkundenExport dialog(nullptr, &office->db, &rules);
    dialog.selector()->selectID(makeCombinedID(2, 1, 4));
    dialog.exportButton()->click();
    const QStringList lines
        = fileLines(LumoProps::instance()->getString("UrkundenPath") + QStringLiteral("/2er_Kunst_Schüler_A.txt"));
    QCOMPARE(lines.size(), 3);
    // The joined name takes 49 bytes in UTF-8, more than the entry's buffer holds. It must
    // therefore be put together from the database and not copied from the list entry.
    for (const QString& line : lines.mid(1))
        QCOMPARE(line.section(';', 1, 1), QStringLiteral("RC Münster-Süd / Radsportverein Großhöchstadt"));
}

// Places 1 to n over all categories by result times factor, into the per-type files; with
// "Punkte mit Faktoren" the products are the points.
void TestZozozUrkundenExport::factorPlacesPerType()
{
    const QStringList names({ "Anna Alt", "Berta Bach", "Carl Cors" });
    const int women = makeCombinedID(1, 2, 7);
    for (int i = 0; i < names.size(); ++i) {
        const int nr = 101 + i;
        QVERIFY(office->addStarter(nr, names[i], i == 2 ? 1 : 2) > 0);
        Starter_t submitted;
        QVERIFY(office->db.getStarterByID(submitted, office->db.getWbIdByStartNr(nr)));
        // Submitted points rise from 9000 to 11000 while the deductions rise as well, so the three
        // riders end with different results.
        submitted.aufgestellt = 9000 + 1000 * i;
        QVERIFY(office->db.updateStarter(&submitted) == 1);
        WertungList results;
        results.setAutoDelete(true);
        for (int panel = 1; panel <= 3; ++panel) {
            auto* w = new Wertung_t(ScriptedChief::panelWertung(3 + 2 * i, panel));
            // The start number is set by hand on each sheet before it is stored; panelWertung gets
            // just the step and the panel.
            w->Startnummer = nr;
            results.append(w);
        }
        QVERIFY(office->db.replaceWertungen(office->db.getWbIdByStartNr(nr), office->wettId, results));
    }
    // A start with an Attest never gets a certificate here.
    QVERIFY(office->addStarter(104, "Dora Dorn") > 0);
    {
        const int wb = office->db.getWbIdByStartNr(104);
        WertungList absent;
        absent.setAutoDelete(true);
        absent.append(new Wertung_t(ResultsFixture::wertung(wb, office->wettId, 1, 1, 5)));
        absent.first()->Startnummer = 104;
        QVERIFY(office->db.replaceWertungen(wb, office->wettId, absent));
    }
    // Set for the women alone: the man's result keeps its value and competes with weighted ones
    // for the places.
    QVERIFY(setFactor(women, 2.5));

    const QString path = LumoProps::instance()->getString("UrkundenPath");
    QMap<QString, QStringList> byPoints; // rider -> fields 4 and 5, per run
    // Both runs write into the same folder, so the second replaces the files of the first. Places
    // are by factor in both; just the points shown differ.
    for (bool points : { false, true }) {
        ZozozUrkundenExport dialog(nullptr, &office->db, &rules);
        dialog.factorPlacesBox()->setChecked(true);
        dialog.factorPointsBox()->setChecked(points);
        dialog.exportButton()->click();
        QCOMPARE(QDir(path).entryList(QDir::Files).size(), 6);
        QCOMPARE(fileLines(path + "/2er_Kunst.txt"), QStringList({ header }));
        const QStringList lines = fileLines(path + "/1er_Kunst.txt");
        // The header and three riders: Dora's Attest keeps her out of the file.
        QCOMPARE(lines.size(), 4);
        QStringList places;
        QList<int> shown;
        for (const QString& l : lines.mid(1)) {
            places << l.section(';', 3, 3);
            // Appended run by run: index 0 holds the points as ridden, index 1 the weighted ones.
            byPoints[l.section(';', 5, 5)] << l.section(';', 4, 4);
            shown << punkteFromQString(l.section(';', 4, 4));
        }
        QCOMPARE(places, QStringList({ "1", "2", "3" }));
        // Without the option the points shown are unweighted and may rise from one place to the
        // next, so just the weighted run has to be in falling order.
        if (points)
            QVERIFY2(shown[0] >= shown[1] && shown[1] >= shown[2], qPrintable(lines.join('|')));
    }
    // Weighted: a woman's points times 2.5, the man's as they were; the ranked order follows them.
    for (const QString& rider : names) {
        const QStringList p = byPoints.value(rider);
        QCOMPARE(p.size(), 2);
        const int raw = punkteFromQString(p[0]);
        QVERIFY2(raw > 0, qPrintable(rider + ' ' + p[0]));
        // Whole hundredths, cut off: 2001 would become 5002, not 5002.5. The expected value is
        // computed in integers to avoid rounding in a double.
        QCOMPARE(punkteFromQString(p[1]), rider == "Carl Cors" ? raw : raw * 250 / 100);
    }
}

void TestZozozUrkundenExport::outOfCompetitionTakesNoPlace_data()
{
    QTest::addColumn<bool>("factorPlaces");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("lines"); // place and first rider of each line, in file order
    // Per category the starter out of competition moves behind the placed ones. With places by
    // factor the order by result stays and "AK" stands first, while the next starter still gets
    // place 1.
    QTest::newRow("per category") << false << "1er_Kunst_Elite_Frauen.txt"
                                  << QStringList({ "1 Berta Bach", "AK Anna Alt" });
    QTest::newRow("places by factor") << true << "1er_Kunst.txt" << QStringList({ "AK Anna Alt", "1 Berta Bach" });
}

// The better result rode out of competition: "AK" as in the result list, and the others' places
// go on without it.
void TestZozozUrkundenExport::outOfCompetitionTakesNoPlace()
{
    QFETCH(bool, factorPlaces);
    QFETCH(QString, file);
    QFETCH(QStringList, lines);
    for (const auto& start :
        { qMakePair(101, QStringLiteral("Anna Alt")), qMakePair(102, QStringLiteral("Berta Bach")) }) {
        QVERIFY(office->addStarter(start.first, start.second) > 0);
        const int wb = office->db.getWbIdByStartNr(start.first);
        Starter_t submitted;
        QVERIFY(office->db.getStarterByID(submitted, wb));
        // Equal submitted points for both, so the deductions alone decide who is better.
        submitted.aufgestellt = 9000;
        QVERIFY(office->db.updateStarter(&submitted) == 1);
        WertungList results;
        results.setAutoDelete(true);
        // Fewer deductions for Anna.
        results.append(new Wertung_t(ScriptedChief::panelWertung(start.first == 101 ? 3 : 5, 1)));
        results.first()->Startnummer = start.first;
        QVERIFY(office->db.replaceWertungen(wb, office->wettId, results));
    }
    // Marks Anna, the better one. Marking the worse one would not show whether the place is passed
    // on.
    office->db.insertOOC(office->wettId, office->db.getWbIdByStartNr(101));

    ZozozUrkundenExport dialog(nullptr, &office->db, &rules);
    dialog.factorPlacesBox()->setChecked(factorPlaces);
    dialog.exportButton()->click();
    QStringList got;
    for (const QString& l : fileLines(LumoProps::instance()->getString("UrkundenPath") + '/' + file).mid(1))
        got << l.section(';', 3, 3) + ' ' + l.section(';', 5, 5);
    QCOMPARE(got, lines);
}

void TestZozozUrkundenExport::failedReadWritesNothing_data()
{
    QTest::addColumn<QString>("failure"); // "held": another program writes the file; else a sheet's name is unreadable
    QTest::addColumn<QString>("from"); // "dialog", "perType" (the dialog, per discipline type), "face" (after a result)
    QTest::newRow("held, one category") << "held"
                                        << "dialog";
    QTest::newRow("held, per discipline type") << "held"
                                               << "perType";
    QTest::newRow("held, after a stored result") << "held"
                                                 << "face";
    QTest::newRow("unreadable, one category") << "unreadable"
                                              << "dialog";
    QTest::newRow("unreadable, per discipline type") << "unreadable"
                                                     << "perType";
}

// The result list or the sheets cannot be read: the earlier files stay as they were, one box names
// the failure and nothing is said to be made. A held file is waited for once, as opening waits.
void TestZozozUrkundenExport::failedReadWritesNothing()
{
    QFETCH(QString, failure);
    QFETCH(QString, from);
    // The discipline types are reached through the dialog as well, so this flag changes its
    // options, while "face" later bypasses the dialog.
    const bool perType = from == "perType";
    QVERIFY(office->addStarter(101, "Anna Alt") > 0);
    const int cora = office->addStarter(102, "Cora Cors");
    QVERIFY(cora > 0);
    ZozozUrkundenExport dialog(nullptr, &office->db, &rules);
    // Neither starter has a score, so without this option the first export would write nothing.
    dialog.alleStarterBox()->setChecked(true);
    if (perType)
        dialog.disziplinartBox()->setChecked(true);
    else
        dialog.selector()->selectID(makeCombinedID(1, 2, 7));
    // A first export with the database readable; its files are what the failed one must leave
    // alone.
    dialog.exportButton()->click();
    const QString path = LumoProps::instance()->getString("UrkundenPath");
    const QStringList files = QDir(path).entryList(QDir::Files, QDir::Name);
    QVERIFY(files.size() == (perType ? 6 : 1));
    QMap<QString, QByteArray> earlier;
    for (const QString& f : files)
        earlier.insert(f, RawSqlite::fileBytes(path + '/' + f));
    // The map is sorted by file name, so first() is 1er_Kunst.txt in the case per type. Cora's
    // name must be in it, or the comparison at the end would prove little.
    QVERIFY2(earlier.first().contains("Cora Cors"), earlier.first().constData());
    LumoPrompt::instance().clearShown();
    // The execution face's list of the category, read when the result was stored.
    StartErgebnisList list;
    list.setAutoDelete(true);
    // Discipline, age class, sex: the last two stand the other way round in makeCombinedID(1, 2,
    // 7). The list is read before the file is locked, so in the "face" case just the sheets are
    // left to fail.
    QVERIFY(office->db.getDisziErgebnisListe(list, getCurrentWettkampf(), 1, 7, 2, QString()));
    QVERIFY(list.count() > 2);

    std::unique_ptr<HeldFile> writer;
    std::unique_ptr<FastClock> clock;
    QString error;
    if (failure == "held") {
        // An exclusive transaction keeps readers out as well in SQLite's rollback journal mode, so
        // the very first read already has to wait. The lock lasts as long as this object.
        writer.reset(new HeldFile(office->db.fileName, "BEGIN EXCLUSIVE;"));
        QVERIFY2(writer->holds(), qPrintable(writer->error));
        clock.reset(new FastClock);
        error = LumoDB::lockedText();
    } else {
        // The name of Cora's sheet cannot be read.
        QVERIFY2(RawSqlite::unreadableCell(office->db.fileName, "starter", "WbName", cora, &error), qPrintable(error));
        error = QStringLiteral("Ein Wert in der Datenbank ist zu groß, um gelesen oder gespeichert zu werden.");
    }
    const qint64 start = LumoClock::instance().nowMs();
    if (from == "face")
        ZozozUrkundenExport::exportProDisziplin(&office->db, &rules, list, true);
    else
        dialog.exportButton()->click();
    // Measured on the program's clock, like the wait itself. A second wait in a row would push the
    // value over the limit checked at the end.
    const qint64 waited = LumoClock::instance().nowMs() - start;
    clock.reset();
    writer.reset();

    // Compared by bytes for each earlier file; the check after it makes sure that no file was
    // added or removed.
    for (const QString& f : files)
        QCOMPARE(RawSqlite::fileBytes(path + '/' + f), earlier.value(f));
    QCOMPARE(QDir(path).entryList(QDir::Files, QDir::Name), files);
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, QStringLiteral("critical"));
    // The reason is the database's own text, escaped because the box shows rich text.
    QCOMPARE(shown.first().text,
        "Die Urkundendateien wurden <b>nicht geschrieben</b>: die Ergebnisliste konnte nicht gelesen werden.<br><br>"
            + error.toHtmlEscaped());
    // One wait as long as opening's, never one after the other.
    if (failure == "held")
        QVERIFY2(waited < LumoDB::busyTimeoutMs + 1000, qPrintable(QString::number(waited)));
}

void TestZozozUrkundenExport::openedOnAHeldFile_data()
{
    QTest::addColumn<bool>("stillHeld"); // at the click on the export button
    QTest::newRow("free at the export: every category written") << false;
    QTest::newRow("still held: nothing written") << true;
}

// The dialog opened while another program holds the file: one wait, one box, and no list of
// categories taken for an empty competition: the export reads them again.
void TestZozozUrkundenExport::openedOnAHeldFile()
{
    QFETCH(bool, stillHeld);
    QVERIFY(office->addStarter(101, "Anna Alt") > 0);
    QVERIFY(office->addStarter(102, "Cora Cors") > 0);
    const QString path = LumoProps::instance()->getString("UrkundenPath");
    std::unique_ptr<FastClock> clock(new FastClock);
    // What building the dialog takes by itself on the fast clock.
    qint64 start = LumoClock::instance().nowMs();
    // Built once with the file free, to learn how much of the measured time is not waiting. The
    // lock must be taken after this.
    delete new ZozozUrkundenExport(nullptr, &office->db, &rules);
    const qint64 building = LumoClock::instance().nowMs() - start;
    std::unique_ptr<HeldFile> writer(new HeldFile(office->db.fileName, "BEGIN EXCLUSIVE;"));
    QVERIFY2(writer->holds(), qPrintable(writer->error));
    start = LumoClock::instance().nowMs();
    ZozozUrkundenExport dialog(nullptr, &office->db, &rules);
    // The plain building time is taken off, so that what remains is the wait for the lock.
    qint64 waited = LumoClock::instance().nowMs() - start - building;
    const QString locked = LumoDB::lockedText().toHtmlEscaped();
    // One wait as long as opening's: no read after it waits again.
    QVERIFY2(waited < LumoDB::busyTimeoutMs + LumoDB::busyStatementMs, qPrintable(QString::number(waited)));
    QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, QStringLiteral("critical"));
    QCOMPARE(shown.first().text,
        "Die Ergebnisliste konnte nicht gelesen werden.<br><br>" + locked
            + "<br><br>Die Disziplinen werden beim Export erneut gelesen.");
    // The box about opening is dropped, so the count after the click covers the export alone.
    LumoPrompt::instance().clearShown();
    dialog.alleStarterBox()->setChecked(true);
    // Releasing the lock is all that changes; the dialog stays the same one that could not read
    // its categories.
    if (!stillHeld) {
        clock.reset();
        writer.reset();
    }
    start = LumoClock::instance().nowMs();
    dialog.exportButton()->click();
    waited = LumoClock::instance().nowMs() - start;
    clock.reset();
    writer.reset();

    // Holds in both cases: an export that finds the file still locked waits once, not once per
    // category or sheet.
    QVERIFY2(waited < LumoDB::busyTimeoutMs + 1000, qPrintable(QString::number(waited)));
    shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    const QStringList files = QDir(path).entryList(QDir::Files, QDir::Name);
    if (stillHeld) {
        QVERIFY(files.isEmpty());
        QCOMPARE(shown.first().kind, QStringLiteral("critical"));
        QCOMPARE(shown.first().text,
            "Die Urkundendateien wurden <b>nicht geschrieben</b>: die Ergebnisliste konnte nicht gelesen "
            "werden.<br><br>"
                + locked);
    } else {
        // Both starters are in one category. The file proves that the categories were read again,
        // as none were known when the dialog opened.
        QCOMPARE(files.size(), 1);
        QVERIFY(RawSqlite::fileBytes(path + '/' + files.first()).contains("Cora Cors"));
        QCOMPARE(shown.first().kind, QStringLiteral("inform"));
        QVERIFY2(shown.first().text.startsWith("Urkundendatei <b>'"), qPrintable(shown.first().text));
    }
}

void TestZozozUrkundenExport::exportWhileHeld_data()
{
    QTest::addColumn<int>("holdMs"); // from 0.5 s before the click, by the program's clock
    QTest::addColumn<bool>("written");
    // The hold begins half a second before the click, so about 9.5 s are left then, longer than
    // the export is ready to wait.
    QTest::newRow("held 10 s: one box with the reason, nothing written") << 10000 << false;
    // About 1.5 s are left at the click; the lock ends while the export is still waiting, which
    // then goes on by itself.
    QTest::newRow("free within the wait: one export, told") << 2000 << true;
}

// The export clicked while another program holds the file exclusively: one wait of opening's length
// in which the windows go on and the dialog says that it waits; then either one box with the reason
// and not a file touched, or, the file free meanwhile, one export and its one box.
void TestZozozUrkundenExport::exportWhileHeld()
{
    QFETCH(int, holdMs);
    QFETCH(bool, written);
    QVERIFY(office->addStarter(101, "Anna Alt") > 0);
    QVERIFY(office->addStarter(102, "Cora Cors") > 0);
    ZozozUrkundenExport dialog(nullptr, &office->db, &rules);
    dialog.resize(800, 500);
    dialog.show();
    dialog.alleStarterBox()->setChecked(true);
    // The first export with the file free makes the certificate file that the second must replace
    // or leave alone.
    dialog.exportButton()->click();
    const QString path = LumoProps::instance()->getString("UrkundenPath");
    const QStringList files = QDir(path).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files.size(), 1);
    const QString file = path + '/' + files.first();
    const QByteArray before = RawSqlite::fileBytes(file);
    struct stat earlier;
    // Taken before the name is changed. The inode gives away a file that was replaced, the time
    // stamp one that was written in place.
    QCOMPARE(stat(QFile::encodeName(file).constData(), &earlier), 0);
    LumoPrompt::instance().clearShown();
    // Written again, the file would show another name than the one in this box.
    QVERIFY(RawSqlite::exec(office->db.fileName, "UPDATE starter SET WbName = 'Cora Neu' WHERE WbName = 'Cora Cors';"));

    qint64 waited = 0;
    const HoldWatch watch = whileHeld(
        office->db.fileName, office->db.handle, "BEGIN EXCLUSIVE;", holdMs,
        [&] {
            // Half a second of normal event handling under the lock, by the program's clock, so
            // that the click meets a file that is already held and a window that is running.
            const qint64 due = LumoClock::instance().nowMs() + 500;
            while (LumoClock::instance().nowMs() < due)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const qint64 clicked = LumoClock::instance().nowMs();
            // click() returns after the export has ended, wait included, so the clock around it
            // measures the whole of it.
            dialog.exportButton()->click();
            waited = LumoClock::instance().nowMs() - clicked;
        },
        &dialog);
    QVERIFY2(watch.error.isEmpty(), qPrintable(watch.error));
    qInfo("longest stall %lld ms (gap %lld ms), the click waited %lld ms", watch.stall, watch.gap, waited);
    // The wait has to keep handling events: a blocking one would show up as a stall of its full
    // length.
    QVERIFY2(watch.stall <= 300, qPrintable(QString("the event loop stood still for %1 ms").arg(watch.stall)));
    QVERIFY(watch.toldWaiting);
    // Whatever the dialog changes to show that it waits must be taken back in both cases, on
    // success and on giving up.
    QVERIFY(dialog.isEnabled());
    QVERIFY(!QApplication::overrideCursor());

    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    // The same single file name as before, so no half written or temporary file is left behind.
    QCOMPARE(QDir(path).entryList(QDir::Files, QDir::Name), files);
    struct stat after;
    QCOMPARE(stat(QFile::encodeName(file).constData(), &after), 0);
    if (written) {
        QCOMPARE(shown.first().kind, QStringLiteral("inform"));
        QVERIFY2(shown.first().text.startsWith("Urkundendatei <b>'"), qPrintable(shown.first().text));
        // The new name was stored just before the lock, so finding it proves that the file was
        // written again from fresh data.
        QVERIFY(RawSqlite::fileBytes(file).contains("Cora Neu"));
    } else {
        QCOMPARE(shown.first().kind, QStringLiteral("critical"));
        QCOMPARE(shown.first().text,
            "Die Urkundendateien wurden <b>nicht geschrieben</b>: die Ergebnisliste konnte nicht gelesen "
            "werden.<br><br>"
                + LumoDB::lockedText().toHtmlEscaped());
        // Not written again either, not even with the same bytes.
        QCOMPARE(RawSqlite::fileBytes(file), before);
        // Equal bytes alone would not rule out a rewrite with the same content, so inode and time
        // stamp are compared as well.
        QCOMPARE(after.st_ino, earlier.st_ino);
        QCOMPARE(after.st_mtim.tv_nsec, earlier.st_mtim.tv_nsec);
        // One wait of opening's length.
        QVERIFY2(waited >= LumoDB::busyTimeoutMs && waited < LumoDB::busyTimeoutMs + 1000,
            qPrintable(QString::number(waited)));
    }
}

QTEST_MAIN(TestZozozUrkundenExport)
#include "tst_zozozurkundenexport.moc"
