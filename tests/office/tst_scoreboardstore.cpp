// The scoreboard with a display store and logo folders: place estimate as rows and as a strip,
// factor-weighted points and places, "Ergebnis" out of competition, logos and the missing-logo check.
#include "office/lumotextview.h"
#include "office/resizelabel.h"
#include "office/tolkaclock.h"
#include "office/wertungviewer.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "net/netstore.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest/QtTest>
#include <cstring>

namespace {
// 1er Kunst, female, age class 7 and male, age class 7
const int catF = 7 + 2 * 8 + 1 * 24;
const int catM = 7 + 1 * 8 + 1 * 24;

struct Ranked
{
    int nr;
    int platz;
    int ergebnis;
    bool ooc = false;
};

NetStarterLong announcement(int nr, const char* name, int combinedID, const char* nation = "GER", int points = 0)
{
    NetStarterLong s;
    memset(&s, 0, sizeof(s));
    s.starter.Startnummer = quint16(nr);
    s.starter.UebungCount = 20;
    s.starter.Punkte = points;
    qstrncpy(s.starter.WbName, name, sizeof(s.starter.WbName));
    qstrncpy(s.Verein, "RV Beispiel", sizeof(s.Verein));
    qstrncpy(s.Verband, "BDR", sizeof(s.Verband));
    qstrncpy(s.Kategorie, combinedID == catF ? "1er Frauen Elite" : "1er Männer Elite", sizeof(s.Kategorie));
    memcpy(s.Nation, nation, qMin(sizeof(s.Nation), strlen(nation)));
    s.combinedID = combinedID;
    return s;
}

NetStarter score(int nr, int points, int count, int state = 2)
{
    NetStarter s;
    memset(&s, 0, sizeof(s));
    s.Startnummer = quint16(nr);
    s.State = quint8(state);
    s.UebungCount = quint8(count);
    s.Punkte = points;
    return s;
}

QString pts(int p)
{
    return QString::fromLatin1(punkteToText(p));
}

// A store that has heard of the starters through their announcements and got a result list.
void teach(NetStore& store, const QList<NetStarterLong>& starters, const QList<Ranked>& results)
{
    const TolkaAddress chief(1, 1, 0);
    for (const NetStarterLong& s : starters)
        store.NextStarterReceived(&s, chief);
    StartErgebnisList list;
    for (const Ranked& r : results) {
        auto* e = new StartErgebnisList_t();
        e->Startnummer = r.nr;
        e->Platz = r.platz;
        e->Ergebnis = r.ergebnis;
        e->OOC = r.ooc ? 1 : 0;
        list.append(e);
    }
    store.ErgebnisListReceived(list, chief);
}

// Anna 120,00 (1.), Berta 110,00 (2.), Carla 100,00 (3.); Dora (104) is on the floor.
void standardCategory(NetStore& store)
{
    teach(store,
        { announcement(101, "Anna", catF), announcement(102, "Berta", catF), announcement(103, "Carla", catF),
            announcement(104, "Dora", catF) },
        { { 101, 1, 12000 }, { 102, 2, 11000 }, { 103, 3, 10000 }, { 104, 0, PUNKTE_NICHT_GEWERTET } });
}

// The routine of nr runs: a third of the exercises is done, then the running score arrives.
void runRoutine(WertungViewer& v, int nr, int points, int combinedID = catF)
{
    const NetStarterLong a = announcement(nr, "Dora", combinedID);
    v.NextStarter(&a);
    NetStarter s = score(nr, 0, 10);
    v.AnzeigeWertung(&s);
    s = score(nr, points, 11);
    v.AnzeigeWertung(&s);
}

// The place rows of the bottom area: "place name result" per row.
QStringList rows(WertungViewer& v)
{
    QStringList out;
    const QTextDocument* doc = v.info()->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        if (!b.text().isEmpty())
            out << b.text();
    // A table is one block per cell.
    QStringList joined;
    for (int i = 0; i + 2 < out.size(); i += 3)
        joined << out.mid(i, 3).join(' ');
    return joined;
}

QStringList shownTexts(const QString& kind)
{
    QStringList out;
    for (const LumoPrompt::Shown& s : LumoPrompt::instance().shown())
        if (s.kind == kind)
            out << s.text;
    return out;
}

// What a label shows as a picture; null when it shows none.
QImage shownImage(QLabel* label)
{
    return label->pixmap(Qt::ReturnByValue).toImage();
}

void writeImage(const QString& path, const QColor& colour)
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(colour);
    QVERIFY(img.save(path));
}
}

class TestScoreboardStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void placeEstimateRows_data();
    void placeEstimateRows();
    void entryWithoutPlace();
    void stripCountsEqualResultAbove();
    void factors();
    void outOfCompetition();
    void logoOfAnnouncedStarter();
    void missingLogoCheck_data();
    void missingLogoCheck();
    void grabWithEstimateAndLogo();

private:
    QTemporaryDir dir;
    QString previousDir;
};

void TestScoreboardStore::initTestCase()
{
    LumoPrompt::instance().setTestMode(true);
    // The logo folders are relative to the working directory.
    previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    QVERIFY(QDir().mkpath("LOGOS/Nationen"));
    QVERIFY(QDir().mkpath("LOGOS/Verband"));
    writeImage("LOGOS/Nationen/GER.png", Qt::black);
    writeImage("LOGOS/Nationen/AUT.png", Qt::red);
    writeImage("LOGOS/Nationen/FRAN.png", Qt::blue);
    writeImage("LOGOS/Verband/BDR.png", Qt::green);
    // Named as an image, but no image: unreadable whatever the file modes say.
    QFile bad("LOGOS/Nationen/SUI.png");
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("kein Bild");
    bad.close();
}

void TestScoreboardStore::init()
{
    // No final-score hold from an earlier case.
    LumoClock::instance().advance(20000);
    LumoPrompt::instance().clearShown();
}

void TestScoreboardStore::cleanup()
{
    LumoPrompt::instance().clearShown();
}

void TestScoreboardStore::placeEstimateRows_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("above");
    QTest::addColumn<QString>("below");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("shares place 2") << 11000 << "2."
                                    << "(10,00)"
                                    << "(0,00)" << QStringList { "1 Anna 120,00", "2 Berta 110,00" };
    QTest::newRow("between 2 and 3") << 10500 << "3."
                                     << "(5,00)"
                                     << "(5,00)" << QStringList { "2 Berta 110,00", "4 Carla 100,00" };
    QTest::newRow("above all") << 13000 << "1."
                               << ""
                               << "(10,00)" << QStringList { "2 Anna 120,00" };
    QTest::newRow("below all") << 9000 << "4."
                               << "(10,00)"
                               << "" << QStringList { "3 Carla 100,00" };
}

void TestScoreboardStore::placeEstimateRows()
{
    QFETCH(int, points);
    QFETCH(QString, place);
    QFETCH(QString, above);
    QFETCH(QString, below);
    QFETCH(QStringList, rows);
    NetStore store(nullptr);
    standardCategory(store);
    WertungViewer v;
    v.setNetStore(&store);
    runRoutine(v, 104, points);

    QCOMPARE(v.total()->text(), pts(points));
    // Dora herself is unscored: only the three ranked starters are in the list.
    QCOMPARE(v.places().count(), 3);
    QCOMPARE(v.place()->text(), place);
    QCOMPARE(v.gapAbove()->text(), above);
    QCOMPARE(v.gapBelow()->text(), below);
    QCOMPARE(::rows(v), rows);
    QVERIFY(!v.info()->isHidden());
    QVERIFY(v.ranking()->isHidden());
}

void TestScoreboardStore::entryWithoutPlace()
{
    NetStore store(nullptr);
    teach(store, { announcement(101, "Anna", catF), announcement(104, "Dora", catF) },
        { { 101, 0, 12000 }, { 104, 0, PUNKTE_NICHT_GEWERTET } });
    WertungViewer v;
    v.setNetStore(&store);
    runRoutine(v, 104, 11000);
    QCOMPARE(v.places().count(), 1);
    QCOMPARE(v.place()->text(), QString(" "));
    QVERIFY(::rows(v).isEmpty());
}

void TestScoreboardStore::stripCountsEqualResultAbove()
{
    NetStore store(nullptr);
    standardCategory(store);
    WertungViewer v;
    v.setNetStore(&store);
    v.resize(800, 500);
    v.useGraphicalRanglist(true);
    runRoutine(v, 104, 11000);
    // Berta's 110,00 counts above: the expected place is Carla's.
    QCOMPARE(v.place()->text(), QString("3."));
    QCOMPARE(v.gapAbove()->text(), QString("(0,00)"));
    QCOMPARE(v.gapBelow()->text(), QString("(10,00)"));
    QVERIFY(v.info()->isHidden());
    QVERIFY(!v.ranking()->isHidden());
    QVERIFY(!shownImage(v.ranking()).isNull());

    // Below every entry: one more than the last place, no gap below.
    NetStarter s = score(104, 5000, 12);
    v.AnzeigeWertung(&s);
    QCOMPARE(v.place()->text(), QString("4."));
    QCOMPARE(v.gapBelow()->text(), QString());
    QCOMPARE(v.gapAbove()->text(), QString("(50,00)"));
}

void TestScoreboardStore::factors()
{
    // Without a store, and with a store that has no factors yet, switching them on informs.
    {
        WertungViewer bare;
        bare.useFaktoren(true);
        NetStore empty(nullptr);
        WertungViewer v;
        v.setNetStore(&empty);
        v.useFaktoren(true);
        const QStringList informed = shownTexts("inform");
        QCOMPARE(informed.size(), 2);
        QVERIFY(informed.at(0).contains("noch keine Faktoren"));
    }
    LumoPrompt::instance().clearShown();

    // Women ranked on their own, the men's category weighted by 1.2.
    NetStore store(nullptr);
    teach(store,
        { announcement(101, "Anna", catF), announcement(102, "Berta", catF), announcement(201, "Emil", catM),
            announcement(202, "Fritz", catM) },
        { { 101, 1, 12000 }, { 102, 2, 11000 }, { 201, 1, 10500 }, { 202, 0, PUNKTE_NICHT_GEWERTET } });
    FactorList factorList { { catM, 1.2 }, { catF, 1.0 } };
    store.FactorListReceived(factorList, TolkaAddress(3, 0, 0));
    WertungViewer v;
    v.setNetStore(&store);
    v.useFaktoren(true);
    QVERIFY(shownTexts("inform").isEmpty());

    runRoutine(v, 202, 8000, catM);
    QCOMPARE(v.total()->text(), QString("* %1 *").arg(pts(9600)));

    // The final 95,00 weighs 114,00: behind Emil's 126,00 and Anna's 120,00, before Berta.
    NetStarter fin = score(202, 9500, 20, 4);
    v.AnzeigeWertung(&fin);
    store.AnzeigeWertungReceived(&fin, TolkaAddress(1, 2, 0));
    v.Platz(2);
    QCOMPARE(v.total()->text(), QString("* %1 * / %2").arg(pts(11400), pts(9500)));
    QCOMPARE(v.info()->toPlainText().simplified(), QString("3. Platz (2)"));

    // Below every weighted result: the place after the last, not the first.
    const NetStarterLong late = announcement(203, "Gustav", catM, "GER", 1000);
    store.NextStarterReceived(&late, TolkaAddress(1, 2, 0));
    LumoClock::instance().advance(20000);
    v.NextStarter(&late);
    v.Platz(4);
    QCOMPARE(v.info()->toPlainText().simplified(), QString("5. Platz (4)"));
}

void TestScoreboardStore::outOfCompetition()
{
    NetStore store(nullptr);
    teach(store, { announcement(101, "Anna", catF), announcement(105, "Gast", catF) },
        { { 101, 1, 12000 }, { 105, 1, 13000, true } });
    WertungViewer v;
    v.setNetStore(&store);
    // The category name comes from the store.
    const NetStarterLong a = announcement(105, "Gast", catF);
    v.NextStarter(&a);
    QCOMPARE(v.category()->text(), QString("1er Frauen Elite"));
    v.Platz(1);
    QCOMPARE(v.info()->toPlainText(), QString("Ergebnis"));
    // An out-of-competition starter gets no place list, and ranks nobody else.
    runRoutine(v, 105, 12500);
    QVERIFY(v.places().isEmpty());

    runRoutine(v, 102, 12500);
    QCOMPARE(v.places().count(), 1);
    v.Platz(1);
    QCOMPARE(v.info()->toPlainText(), QString("1. Platz"));
}

void TestScoreboardStore::logoOfAnnouncedStarter()
{
    WertungViewer v;
    v.resize(800, 500);
    v.setLogoType(WertungViewer::LogoNations);
    QCOMPARE(v.logoFolder().path(), QString("LOGOS/Nationen"));
    QCOMPARE(v.name()->relativeWidth(), 70);
    const NetStarterLong ger = announcement(101, "Anna", catF, "GER");
    v.NextStarter(&ger);
    QVERIFY(!shownImage(v.logo()).isNull());
    QCOMPARE(shownImage(v.logo()).pixelColor(0, 0), QColor(Qt::black));

    // A nation field full to its last byte is read within its four bytes.
    LumoClock::instance().advance(20000);
    const NetStarterLong fran = announcement(102, "Berta", catF, "FRAN");
    v.NextStarter(&fran);
    QVERIFY(!shownImage(v.logo()).isNull());
    QCOMPARE(shownImage(v.logo()).pixelColor(0, 0), QColor(Qt::blue));

    // No file for the nation, and an unreadable one: no logo.
    for (const char* nation : { "ITA", "SUI" }) {
        LumoClock::instance().advance(20000);
        const NetStarterLong other = announcement(103, "Carla", catF, nation);
        v.NextStarter(&other);
        QVERIFY(shownImage(v.logo()).isNull());
    }

    // The federation's logo by the federation field.
    v.setLogoType(WertungViewer::LogoVerband);
    QCOMPARE(shownImage(v.logo()).pixelColor(0, 0), QColor(Qt::green));

    v.setLogoType(WertungViewer::LogoNone);
    QCOMPARE(v.name()->relativeWidth(), 0);
    QVERIFY(shownImage(v.logo()).isNull());
    QVERIFY(shownTexts("inform").isEmpty());
}

void TestScoreboardStore::missingLogoCheck_data()
{
    QTest::addColumn<QStringList>("nations"); // one starter per nation, numbered from 101
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("no nation and no file")
        << QStringList { "GER", "", "ITA" }
        << QStringList { "fehlt die Angabe</b> für <b>Nation:<br>102 ", "'LOGOS/Nationen' </b>fehlen folgende",
               "ITA.*, ", "insgesamt 1 starter</b>!", "bei insgesamt 2 von 3 Startern" }
        << QStringList { "GER" };
    QTest::newRow("empty list") << QStringList {}
                                << QStringList { "Die Starterliste ist noch leer", "bei insgesamt 0 von 0 Startern" }
                                << QStringList {};
    QTest::newRow("unreadable file") << QStringList { "SUI", "AUT", "SUI" }
                                     << QStringList { "nicht gelesen werden: <br>SUI.png, <br>",
                                            "insgesamt 2 starter</b>!", "bei insgesamt 2 von 3 Startern" }
                                     << QStringList { "AUT", "fehlen folgende" };
    QTest::newRow("markup in a nation") << QStringList { "A&B" }
                                        << QStringList { "A&amp;B.*, ", "bei insgesamt 1 von 1 Startern" }
                                        << QStringList { "A&B" };
    // A full four-byte field followed by a set byte is read within the field.
    QTest::newRow("unterminated nation") << QStringList { "FRAN" } << QStringList {} << QStringList {};
}

void TestScoreboardStore::missingLogoCheck()
{
    QFETCH(QStringList, nations);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    StartErgebnisList list;
    auto* header = new StartErgebnisList_t();
    header->combinedID = catF;
    list.append(header);
    int nr = 101;
    for (const QString& nation : nations) {
        auto* e = new StartErgebnisList_t();
        e->Startnummer = nr++;
        e->combinedID = catF;
        const QByteArray bytes = nation.toUtf8();
        memcpy(e->Nation, bytes.constData(), size_t(qMin(bytes.size(), int(sizeof(e->Nation)))));
        e->OOC = 1;
        list.append(e);
    }
    WertungViewer v;
    v.setLogoType(WertungViewer::LogoNations, &list);
    const QStringList informed = shownTexts("inform");
    if (expected.isEmpty()) {
        QVERIFY2(informed.isEmpty(), qPrintable(informed.join('\n')));
        return;
    }
    QCOMPARE(informed.size(), 1);
    const QString text = informed.first();
    for (const QString& part : expected)
        QVERIFY2(text.contains(part), qPrintable(part + " not in: " + text));
    for (const QString& part : absent)
        QVERIFY2(!text.contains(part), qPrintable(part + " in: " + text));
}

void TestScoreboardStore::grabWithEstimateAndLogo()
{
    NetStore store(nullptr);
    standardCategory(store);
    WertungViewer v;
    v.setNetStore(&store);
    v.showProgress(true);
    v.resize(960, 600);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.setLogoType(WertungViewer::LogoNations);
    runRoutine(v, 104, 10500);
    v.Ampel(false);
    QCoreApplication::processEvents();
    QVERIFY(v.grab().save(LUMO_BUILD_DIR "/scoreboard_estimate_logo.png"));

    v.useGraphicalRanglist(true);
    NetStarter s = score(104, 10650, 13);
    v.AnzeigeWertung(&s);
    QCoreApplication::processEvents();
    QVERIFY(v.grab().save(LUMO_BUILD_DIR "/scoreboard_strip.png"));
}

QTEST_MAIN(TestScoreboardStore)
#include "tst_scoreboardstore.moc"
