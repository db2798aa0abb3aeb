// lumo-test: timeout 300
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "creatorfixture.h"
#include "documents/starterlistcreator.h"
#include "entryfixtures.h"
#include "pdftext.h"
#include "pythonoracle.h"
#include "reglementfixture.h"
#include "resultsfixture.h"
#include "urlhandlerstub.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

namespace {

// Makes members of the base class public so that the tests can read the flags and the document
// text, and takes over its constructors.
class Creator : public StarterlistCreator
{
public:
    using StarterlistCreator::body;
    using StarterlistCreator::flags;
    using StarterlistCreator::optionGroup;
    using StarterlistCreator::sheetNames;
    using StarterlistCreator::StarterlistCreator;

    QAbstractButton* box(int id)
    {
        // The button group comes with the options widget, so that is requested first; if it exists
        // already, the call changes nothing.
        optionsWidget(nullptr);
        return optionGroup->button(id);
    }
};

// Answers the creator's questions as the office's print dialog does, with fixed values.
class Receiver : public QObject
{
public:
    // Each lambda answers through the reference arguments of its signal, which works because the
    // call is direct and finished before the emit returns. Using this object as context ends the
    // connections together with the receiver.
    explicit Receiver(StarterlistCreator& c)
    {
        connect(&c, &StarterlistCreator::getExtraFlags, this, [this](int& f) { f = extraFlags; });
        connect(&c, &StarterlistCreator::getQualiPoints, this, [this](int, int& p) { p = quali; });
        connect(&c, &StarterlistCreator::replaceBestWithMultiplied, this, [](StartErgebnisList& l, bool& done) {
            for (StartErgebnisList_t* e : l)
                if (e->Startnummer > 0)
                    e->Bestleistung = 2 * e->aufgestellt;
            // Tells the creator that the values were replaced. With no receiver nobody sets it,
            // and the factor option is then dropped.
            done = true;
        });
        connect(&c, &StarterlistCreator::addTimes, this, [](StartErgebnisList& l) {
            // A ten-minute pause before 103; the first category begins at 09:30.
            for (int i = 0; i < l.count(); ++i) {
                // The pause goes in front of 103 and pushes it one place on. Without the break the
                // loop would meet 103 again in the next step and insert pauses without end.
                if (l.at(i)->Startnummer == 103) {
                    auto* p = new StartErgebnisList_t;
                    memset(p, 0, sizeof(*p));
                    p->Startnummer = StartErgebnisList_t::Pause;
                    // In a pause entry Platz names the start number it stands before, and
                    // aufgestellt holds its length in seconds, here 600 for ten minutes.
                    p->Platz = 103;
                    p->aufgestellt = 600;
                    l.insert(i, p);
                    break;
                }
            }
            // The list begins with a category header, whose aufgestellt field carries the starting
            // time in seconds since midnight: 9 * 3600 + 1800 = 34200 is 09:30. The list must not
            // be empty here.
            l.first()->aufgestellt = 9 * 3600 + 1800;
        });
    }
    int extraFlags = 0;
    int quali = 0;
};

// Reads a workbook with Python's openpyxl, independently of the code that wrote it. The result has
// one object per sheet, with its name and the non-empty cells as strings. On failure it is an
// empty array, which the callers notice by its size.
QJsonArray sheetsOf(const QString& path)
{
    QString error;
    const QJsonArray a = runPythonOracle(QStringLiteral("import json,sys,openpyxl\n"
                                                        "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                                        "print(json.dumps([{'name': ws.title, 'cells': ["
                                                        "str(c.value) for row in ws.iter_rows() for c in row "
                                                        "if c.value is not None]} for ws in wb.worksheets]))\n"),
        { path }, &error)
                             .toArray();
    if (a.isEmpty())
        qWarning() << "openpyxl:" << error;
    return a;
}

} // namespace

class TestStarterlistCreator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void optionsExcludeTheirPartners_data();
    void optionsExcludeTheirPartners();
    void flagsFromBoxesAndReceiver();
    void twoFloorsTwoPagesTwoSheets();
    void sheetsNamedAfterTheFloorsPresent();
    void missingCompetitionAndUnreadableList();
    void receiverAnswersInTheList();

private:
    QString path(const QString& name) const { return dir.filePath(name); }
    // A competition file with one sheet per start number, each scored; a three-rider team at the
    // first number.
    bool build(VararazavIzidaDB& target, const QString& file, const QList<int>& numbers);

    QTemporaryDir dir;
    VararazavIzidaDB db;
    ReglementDB rules;
    // Each build() sets this anew, and tests that go back to db afterwards keep using it. Every
    // fresh file therefore has to give its competition the same id.
    int cup = 0;
    // Lives as long as the test object, so it covers all the tests after initTestCase().
    QScopedPointer<UrlHandlerStub> urls;
};

bool TestStarterlistCreator::build(VararazavIzidaDB& target, const QString& file, const QList<int>& numbers)
{
    if (!target.open(file))
        return false;
    // The order follows the ids: the competition and the club come first, then the athletes who
    // belong to the club, and the sheets that refer to all of them last.
    cup = CreatorFixture::competition(target, QDate(2024, 6, 1));
    const int club = CreatorFixture::club(target, QStringLiteral("RV Nord"), QStringLiteral("Hessen"));
    const QList<int> team { ResultsFixture::athlete(target, club, "Anna", "Adler"),
        ResultsFixture::athlete(target, club, "Berta", "Bach"),
        ResultsFixture::athlete(target, club, "Carla", "Cramer") };
    // Gives all riders the nation that the test of the nation option looks for later.
    if (!target.exec(QStringLiteral("UPDATE sportler SET Nation = 'GER';")))
        return false;
    for (int n : numbers) {
        const bool first = n == numbers.first();
        // The first sheet is the team's, with discipline 2; the others use 1. The age class
        // alternates with the start number: 102 gives 1 + 2 % 2 = 1 and 103 gives 1 + 3 % 2 = 2,
        // so neighbouring starters fall into different categories.
        Starter_t s
            = makeStarter(club, first ? 2 : 1, 1, 1 + (n % 100) % 2, qPrintable(QStringLiteral("Nr %1").arg(n)));
        if (first)
            for (int i = 0; i < team.size(); ++i)
                s.setSlot(i, team.at(i));
        // Gives each start number a recognisable value in hundredths of a point. Number 201 gets
        // 10201, shown as 102,01, and the receiver's doubling turns it into 20402, shown as
        // 204,02.
        s.aufgestellt = 10000 + n;
        if (!CreatorFixture::startAndScore(target, target.insertStarter(&s), cup, n, 1000))
            return false;
    }
    return true;
}

void TestStarterlistCreator::initTestCase()
{
    QVERIFY(CreatorFixture::isolate(dir, rules));
    QList<int> numbers;
    // The hundreds digit of a start number is the floor: twelve sheets on floor 1 and nine on
    // floor 2.
    for (int n = 101; n <= 112; ++n)
        numbers << n;
    for (int n = 201; n <= 209; ++n)
        numbers << n;
    QVERIFY2(build(db, path(QStringLiteral("competition.ldb")), numbers), qPrintable(db.lastError));
    LumoProps::instance()->setDatabase(&db);
    urls.reset(new UrlHandlerStub({ QStringLiteral("file") }));
}

void TestStarterlistCreator::init()
{
    LumoPrompt::instance().clearShown();
}

void TestStarterlistCreator::optionsExcludeTheirPartners_data()
{
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("partner");
    // The button ids are the flag bits themselves. Both pairs are listed in both directions,
    // because each box has to clear the other.
    QTest::newRow("Bestl.") << 8 << 8192;
    QTest::newRow("Faktor") << 8192 << 8;
    QTest::newRow("Nation") << 2048 << 16384;
    QTest::newRow("Verband") << 16384 << 2048;
}

void TestStarterlistCreator::optionsExcludeTheirPartners()
{
    QFETCH(int, checked);
    QFETCH(int, partner);
    Creator creator(&db, &rules, cup);
    QScopedPointer<QWidget> parent(new QWidget);
    creator.optionsWidget(parent.data());
    // Only the first call decides the parent; after that the same widget comes back whatever is
    // passed.
    QCOMPARE(creator.optionsWidget(parent.data()), creator.optionsWidget(nullptr));
    creator.box(partner)->setChecked(true);
    creator.box(checked)->click();
    QVERIFY(creator.box(checked)->isChecked());
    QVERIFY(!creator.box(partner)->isChecked());
    // Unchecking leaves the partner alone.
    creator.box(partner)->setChecked(true);
    // Setting the partner by setChecked() does not clear this box, as the exclusion answers to
    // clicks. Both are ticked now, so the click removes this tick and must leave the other.
    creator.box(checked)->click();
    QVERIFY(!creator.box(checked)->isChecked());
    QVERIFY(creator.box(partner)->isChecked());
}

void TestStarterlistCreator::flagsFromBoxesAndReceiver()
{
    QScopedPointer<QWidget> parent(new QWidget);
    {
        Creator creator(&db, &rules, cup);
        creator.optionsWidget(parent.data());
        creator.createDocument();
        // 135 is 128 + 4 + 2 + 1, the options that are on without any click.
        QCOMPARE(creator.flags, 135);
        // The factor without a receiver: dropped, no best column.
        creator.box(8192)->click();
        // No receiver is connected to this creator, so nobody can supply multiplied values, and
        // the flags must come out as if the box had not been ticked.
        creator.createDocument();
        QCOMPARE(creator.flags, 135);
        QVERIFY(!creator.body.toPlainText().contains(QStringLiteral("x Multi")));
    }
    Creator creator(&db, &rules, cup);
    Receiver receiver(creator);
    creator.optionsWidget(parent.data());
    creator.box(8192)->click();
    creator.createDocument();
    // With a receiver the factor stays and also switches on 8, the best column it needs, although
    // that box was never ticked.
    QCOMPARE(creator.flags, 135 | 8 | 8192);
    QString text = creator.body.toPlainText();
    QVERIFY(text.contains(QStringLiteral("x Multi")));
    QVERIFY2(text.contains(QStringLiteral("204,02")), qPrintable(text)); // 2 x 102,01 of start number 101

    // The second click takes the factor away again, so that 1024, which comes from the receiver
    // and not from a box, is the only addition to the defaults.
    creator.box(8192)->click();
    receiver.extraFlags = 1024;
    creator.createDocument();
    QCOMPARE(creator.flags, 135 | 1024);
    text = creator.body.toPlainText();
    QVERIFY(text.contains(QStringLiteral("Diszi")));
    // The category per starter, no headings.
    StartErgebnisList list;
    QVERIFY(db.getErgebnisListe(list, cup, 0, QString()));
    // Sorted as in the document and given its texts, the list has the first category in front,
    // which supplies both strings to look for: the long text must be absent and the short code
    // present.
    list.sortByStartnummer();
    list.setDisziTexts(&rules);
    QVERIFY(!text.contains(StartErgebnisList::disziText(list.first())));
    QVERIFY(text.contains(StartErgebnisList::disziCode(list.first()->combinedID)));
}

void TestStarterlistCreator::twoFloorsTwoPagesTwoSheets()
{
    Creator creator(&db, &rules, cup);
    const QString pdfFile = QStringLiteral(LUMO_BUILD_DIR "/tests/documents/starterliste.pdf");
    // The file stays in the build folder between runs, so an old one is removed first; otherwise
    // it could pass for the new result.
    QFile::remove(pdfFile);
    LumoPrompt::instance().pushFileName(pdfFile);
    creator.pdf();
    const PdfText pdf(pdfFile);
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    // A change of floor starts a new page. The loops below then check that the twelve names of
    // floor 1 are on the first page only and the nine of floor 2 on the second.
    QCOMPARE(pdf.pageCount(), 2);
    for (int n = 101; n <= 112; ++n) {
        QVERIFY2(pdf.pages().at(0).contains(QStringLiteral("Nr %1").arg(n)), qPrintable(QString::number(n)));
        QVERIFY(!pdf.pages().at(1).contains(QStringLiteral("Nr %1").arg(n)));
    }
    for (int n = 201; n <= 209; ++n)
        QVERIFY2(pdf.pages().at(1).contains(QStringLiteral("Nr %1").arg(n)), qPrintable(QString::number(n)));
    QVERIFY(pdf.simplified().contains(QStringLiteral("Starterliste")));

    const QString xlsx = path(QStringLiteral("starterliste.xlsx"));
    LumoPrompt::instance().pushFileName(xlsx);
    creator.excel();
    const QJsonArray sheets = sheetsOf(xlsx);
    QCOMPARE(sheets.size(), 2);
    QCOMPARE(sheets.at(0).toObject().value("name").toString(), QStringLiteral("Fläche 1"));
    QCOMPARE(sheets.at(1).toObject().value("name").toString(), QStringLiteral("Fläche 2"));
    QVERIFY(sheets.at(1).toObject().value("cells").toArray().contains(QStringLiteral("Nr 201")));
}

void TestStarterlistCreator::sheetsNamedAfterTheFloorsPresent()
{
    VararazavIzidaDB other;
    // Floor 1 is missing on purpose. The sheets must be called 2 and 3 after the start numbers,
    // and not be counted from 1.
    QVERIFY(build(other, path(QStringLiteral("floors23.ldb")), { 201, 202, 301, 302 }));
    Creator creator(&other, &rules, cup);
    const QString xlsx = path(QStringLiteral("floors23.xlsx"));
    LumoPrompt::instance().pushFileName(xlsx);
    creator.excel();
    const QJsonArray sheets = sheetsOf(xlsx);
    QCOMPARE(sheets.size(), 2);
    QCOMPARE(sheets.at(0).toObject().value("name").toString(), QStringLiteral("Fläche 2"));
    QCOMPARE(sheets.at(1).toObject().value("name").toString(), QStringLiteral("Fläche 3"));
    QVERIFY(sheets.at(1).toObject().value("cells").toArray().contains(QStringLiteral("Nr 302")));
    // Points the singleton at the shared database for the tests that follow, before the local one
    // goes out of scope.
    LumoProps::instance()->setDatabase(&db);
}

void TestStarterlistCreator::missingCompetitionAndUnreadableList()
{
    // The file holds a single competition, so this id belongs to none. The message must then be
    // the whole document, not a line within a list.
    Creator missing(&db, &rules, cup + 40);
    missing.createDocument();
    QCOMPARE(missing.body.toPlainText(), QStringLiteral("Wettkampfdaten nicht gefunden"));

    // A file whose result tables are gone: the list cannot be read.
    VararazavIzidaDB broken;
    QVERIFY(build(broken, path(QStringLiteral("broken.ldb")), { 101 }));
    // The table goes only after the file has been built and scored, so the competition itself is
    // still found and the failure comes from reading the results.
    QVERIFY(broken.exec("DROP TABLE wertung;", QVariantList()));
    Creator creator(&broken, &rules, cup);
    creator.createDocument();
    QVERIFY2(creator.body.toPlainText().contains(QStringLiteral("Die Ergebnisliste konnte nicht gelesen werden.")),
        qPrintable(creator.body.toPlainText()));
    LumoProps::instance()->setDatabase(&db);
}

void TestStarterlistCreator::receiverAnswersInTheList()
{
    Creator creator(&db, &rules, cup);
    Receiver receiver(creator);
    // In hundredths of a point: 3000 has to appear as 30,00 in the headings.
    receiver.quali = 3000;
    creator.box(16)->click();
    creator.box(32)->click();
    creator.box(4096)->click();
    creator.box(2048)->click();
    creator.createDocument();
    const QString text = creator.body.toPlainText();
    // The receiver stored the pause as 600 seconds, while pauseText() takes minutes.
    QVERIFY2(text.contains(StartErgebnisList::pauseText(10)), qPrintable(text));
    QVERIFY(text.contains(StartErgebnisList::beginText(9 * 3600 + 1800)));
    const int headings = text.count(QStringLiteral("Quali: 30,00"));
    QVERIFY(headings >= 2);
    StartErgebnisList list;
    QVERIFY(db.getErgebnisListe(list, cup, 0, QString()));
    list.sortByStartnummer();
    // Counts the category headers in the sorted list. The qualification line must appear exactly
    // once for each of them, so neither a missing nor a repeated heading gets through.
    int headers = 0;
    for (const StartErgebnisList_t* e : list)
        headers += e->Startnummer == 0;
    QCOMPARE(headings, headers);
    // The riders were stored as Adler, Bach and Cramer; the list prints surnames in capitals. All
    // three must appear, so the team's sheet shows more than its first rider.
    QVERIFY2(text.contains(QStringLiteral("ADLER")) && text.contains(QStringLiteral("BACH"))
            && text.contains(QStringLiteral("CRAMER")),
        qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("GER")));
    // Single starters without riders keep their sheet names.
    QVERIFY(text.contains(QStringLiteral("Nr 102")));
}

QTEST_MAIN(TestStarterlistCreator)
#include "tst_starterlistcreator.moc"
