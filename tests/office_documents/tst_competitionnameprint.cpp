// lumo-test: timeout 300
// The competition's name has no length limit, and the judges' sheets, the routine sheets and the
// medal table print it into a place of their own: printed from the office's print dialog into PDF
// files and read back, no word of any length of name lies off the page or on another word.
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "creatorfixture.h"
#include "documents/wertungsblattcreator.h"
#include "documents/wertungsbogencreator.h"
#include "office_documents/medaillendoccreator.h"
#include "pdftext.h"
#include "scoring/wertungsbogen.h"
#include "sheetfixture.h"
#include "urlhandlerstub.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestCompetitionNamePrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void nameStaysInItsPlace_data();
    void nameStaysInItsPlace();

private:
    QTemporaryDir dir;
    VararazavIzidaDB db;
    ReglementDB rules;
    int cup = 0;
    QScopedPointer<UrlHandlerStub> urls;
};

void TestCompetitionNamePrint::initTestCase()
{
    QVERIFY(CreatorFixture::isolate(dir, rules));
    QVERIFY(db.open(dir.filePath(QStringLiteral("competition.ldb"))));
    LumoProps::instance()->setDatabase(&db);
    cup = CreatorFixture::competition(db, QDate(2026, 11, 14));
    const int club = CreatorFixture::club(db, QStringLiteral("RV Adler Erfurt"), QStringLiteral("Thüringen"));
    // One judged single rider with a checked exercise list: a sheet with its table.
    Starter_t s = SheetFixture::starter(1, 7, 2,
        { QStringLiteral("1011a"), QStringLiteral("1012a"), QStringLiteral("1013a"), QStringLiteral("1014a"),
            QStringLiteral("1301a") });
    s.Verein = club;
    SheetFixture::setRider(s, 0,
        SheetFixture::addSportler(db, club, QStringLiteral("Anna"), QStringLiteral("Ahrens"), 2, 2000,
            QStringLiteral("GER20000101"), QStringLiteral("GER")));
    toUtf8Buffer(s.WbName, QStringLiteral("Kür Anna"), int(sizeof s.WbName));
    Wertungsbogen check(&db, &s, &rules);
    check.testAll();
    const int id = db.insertStarter(&s);
    QVERIFY(CreatorFixture::startAndScore(db, id, cup, 112, 1000, 4, 250, QStringLiteral("Obmann Otto")));
    urls.reset(new UrlHandlerStub({ QStringLiteral("file") }));
}

void TestCompetitionNamePrint::nameStaysInItsPlace_data()
{
    QTest::addColumn<int>("document"); // 0 judges' sheets, 1 routine sheets, 2 medal table
    QTest::addColumn<QString>("name");

    const QStringList names {
        QStringLiteral("Baden-Württembergischer Einradfahrer-Cup 2026"),
        QStringLiteral("Internationaler Baden-Württembergischer Kunstrad-Cup 2026 Bonn"),
        QStringLiteral("Internationaler Baden-Württembergischer Einradfahrer-Cup 2026 in Ravensburg"),
        QStringLiteral("Internationaler Baden-Württembergischer Einradfahrer-Cup 2026 der Schüler und Junioren, Aue"),
        QStringLiteral("Internationaler Baden-Württembergischer Einradfahrer-Cup 2026 der Schülerinnen und Schüler, "
                       "Junioren und Elite in Weiler"),
        // One word wider than any cell has no blank to wrap at.
        QStringLiteral("LandesverbandsmeisterschaftsqualifikationswettbewerbKunstradsportEinradfahren"),
    };
    const char* const documents[] = { "Wertungsblatt", "Wertungsbogen", "Medaillen" };
    for (int d = 0; d < 3; ++d)
        for (const QString& name : names)
            QTest::addRow(
                "%s %s%d", documents[d], name.contains(QLatin1Char(' ')) ? "" : "one word of ", int(name.size()))
                << d << name;
}

void TestCompetitionNamePrint::nameStaysInItsPlace()
{
    QFETCH(int, document);
    QFETCH(QString, name);

    WettkampfEintrag_t w;
    QVERIFY(db.getWettkampfByID(&w, cup));
    w.Name = name;
    QVERIFY(db.updateWettkampf(&w));

    QScopedPointer<QWidget> parent(new QWidget);
    QScopedPointer<LumoDocCreator> creator;
    if (document == 0)
        creator.reset(new WertungsBlattCreator(&db, &rules, cup));
    else if (document == 1)
        creator.reset(new WertungsBogenCreator(&db, &rules, cup));
    else
        creator.reset(new MedaillenDocCreator(&db, &rules, cup));
    creator->optionsWidget(parent.data());
    const QString file = QStringLiteral(LUMO_BUILD_DIR "/tests/office_documents/name_%1.pdf")
                             .arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), '_'));
    QFile::remove(file);
    LumoPrompt::instance().clearShown();
    LumoPrompt::instance().pushFileName(file);
    creator->pdf();
    for (const LumoPrompt::Shown& shown : LumoPrompt::instance().shown())
        QVERIFY2(shown.kind == QLatin1String("fileDialog"), qPrintable(shown.kind + QLatin1Char(' ') + shown.text));

    const PdfText pdf(file);
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    const QList<PdfText::Word> words = PdfText::words(file);
    const QString fault = PdfText::overprintFault(words, pdf.pageSize());
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // The whole name is there, not cut short: its pieces follow each other in reading order, though
    // words of a cell beside its lines may come between them.
    QString rest = QString(name).remove(QLatin1Char(' '));
    for (const PdfText::Word& word : words)
        if (word.page == 0 && !rest.isEmpty() && rest.startsWith(word.text))
            rest.remove(0, word.text.size());
    QVERIFY2(rest.isEmpty(), qPrintable(rest));
}

QTEST_MAIN(TestCompetitionNamePrint)
#include "tst_competitionnameprint.moc"
