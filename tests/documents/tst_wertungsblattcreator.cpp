// lumo-test: timeout 300
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "creatorfixture.h"
#include "documents/wertungsblattcreator.h"
#include "entryfixtures.h"
#include "pdftext.h"
#include "resultsfixture.h"

#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

// Paints judging sheets for five starters in different states into a landscape PDF and compares
// pages and messages. Starters with at least one scored panel get a page; the others are gathered
// into a single error box while paint() still succeeds. The one test function sets up its own
// folder, databases and creator, so it shares no state beyond the LumoProps and LumoPrompt
// singletons.
class TestWertungsBlattCreator : public QObject
{
    Q_OBJECT

private slots:
    void judgedStartersOnLandscapePagesTheRestInOneMessage();
};

void TestWertungsBlattCreator::judgedStartersOnLandscapePagesTheRestInOneMessage()
{
    QTemporaryDir dir;
    VararazavIzidaDB db;
    ReglementDB rules;
    QVERIFY(CreatorFixture::isolate(dir, rules));
    QVERIFY(db.open(dir.filePath("competition.ldb")));
    LumoProps::instance()->setDatabase(&db);
    const int cup = CreatorFixture::competition(db, QDate(2024, 6, 1));
    const int club = CreatorFixture::club(db, QStringLiteral("RV Nord"), QStringLiteral("Hessen"));
    // Inserts a sheet named after the number and returns what insertStarter() gives, which the
    // calls below use as the sheet id.
    auto enter = [&](int n) {
        Starter_t s = makeStarter(club, 1, 1, 1, qPrintable(QStringLiteral("Nr %1").arg(n)));
        return db.insertStarter(&s);
    };
    // 101 scored, 102 "Fehlt", 103 not scored yet; 104 and 105 with two panels each: 104 absent
    // on both, as a floor's Chief stores it, 105 absent on one and scored on the other.
    QVERIFY(CreatorFixture::startAndScore(db, enter(101), cup, 101, 1000));
    QVERIFY(CreatorFixture::startAndScore(db, enter(102), cup, 102, 1000, 6));
    // Only a start list entry and no result, which is what makes 103 "not scored yet".
    StartlistEntry_t unscored { enter(103), 103 };
    QVERIFY(db.insertStartlist(&unscored));
    // The number is the second panel's state. Both starters have state 6 on panel 1, so 5 leaves
    // 104 without a score while 4 makes 105 a scored starter.
    for (const auto& panels : { qMakePair(104, 5), qMakePair(105, 4) }) {
        const int pair = enter(panels.first);
        QVERIFY(CreatorFixture::startAndScore(db, pair, cup, panels.first, 1000, 6));
        Wertung_t second = ResultsFixture::wertung(pair, cup, 2, 1001, panels.second);
        second.Startnummer = panels.first;
        QVERIFY(db.insertWertung(&second) > 0);
    }

    WertungsBlattCreator creator(&db, &rules, cup);
    QScopedPointer<QWidget> parent(new QWidget);
    creator.optionsWidget(parent.data());
    LumoPrompt::instance().clearShown();

    const QString path = dir.filePath("sheets.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // paint() only receives a painter, so the orientation is set on the printer before begin()
    // opens the first page.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    QVERIFY(painter.begin(&printer));
    QVERIFY(creator.paint(&painter));
    // The PDF is complete only after end(), so it must not be read earlier.
    painter.end();

    PdfText pdf(path);
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    // Five starters, two pages: 101 and 105, in start number order.
    QCOMPARE(pdf.pageCount(), 2);
    QVERIFY(pdf.pageSize().width() > pdf.pageSize().height());
    QVERIFY(pdf.pages().at(0).contains("101"));
    QVERIFY(pdf.pages().at(1).contains("105"));

    const auto shown = LumoPrompt::instance().shown();
    // Three starters are left out, yet only one box may appear; its text has to name each of them
    // with the reason.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).kind, QStringLiteral("critical"));
    QVERIFY(shown.at(0).text.contains("Starter '102' hat Attest/Fehlt."));
    QVERIFY(shown.at(0).text.contains("Starter '103' ist noch nicht gewertet."));
    QVERIFY(shown.at(0).text.contains("Starter '104' hat Attest/Fehlt."));
}

QTEST_MAIN(TestWertungsBlattCreator)
#include "tst_wertungsblattcreator.moc"
