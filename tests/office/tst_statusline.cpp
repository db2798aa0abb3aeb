// lumo-test: netns
// The status line of the office's main window at the venues' screen sizes, on the execution face
// with the Chief lamps shown: whatever the competition text, the waiting results and the messages
// tell, the lamps stay whole inside the bar and the window.
#include "office/zozozapplication.h"
#include "office/zozoznetengine.h"
#include "office/zozozwaitingresults.h"

#include "core/lumoclock.h"
#include "core/lumoprompt.h"
#include "net/statuslabel.h"
#include "net/statustext.h"

#include "officefixture.h"
#include "officewindowfixture.h"

#include <QApplication>
#include <QLabel>
#include <QtTest/QtTest>

namespace {
const QString dbFile = QStringLiteral("Tolka.ldb");

// A competition of a day of the German cup, its texts as long as the file takes them.
bool makeFile(const QString& name, const QString& place, const QString& organiser)
{
    OfficeFixture fx;
    if (!fx.create(dbFile, 3, name, LumoClock::instance().currentDateTime().date()))
        return false;
    WettkampfEintrag_t wk;
    if (!fx.db.getWettkampfByID(&wk, fx.wettId))
        return false;
    wk.Ort = place;
    wk.Veranstalter = organiser;
    return fx.db.updateWettkampf(&wk) && fx.addStarter(101, QStringLiteral("Anna Alt")) > 0
        && fx.addStarter(302, QStringLiteral("Berta Bach")) > 0;
}

// Where a widget lies in its window.
QRect inWindow(const QWidget* w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}
} // namespace

class TestStatusLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void lampsStayInTheWindow_data();
    void lampsStayInTheWindow();

private:
    ZozozApplication* app = nullptr;
};

void TestStatusLine::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("LUMO_NETNS"))
        QSKIP("not inside a private network namespace: refusing to open the scoring network on real interfaces");
    QString error;
    QVERIFY2(OfficeWindowFixture::prepare(&error), qPrintable(error));
}

void TestStatusLine::cleanup()
{
    delete app;
    app = nullptr;
    QFile::remove(dbFile);
}

void TestStatusLine::lampsStayInTheWindow_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("organiser");
    QTest::addColumn<QString>("waiting"); // the waiting results' line, empty: none waits
    QTest::addColumn<QString>("message"); // a message of the engine beside it, empty: none

    const QString none;
    const QString small = QStringLiteral("Bezirkspokal");
    const QString halle = QStringLiteral("RV Halle");
    const QString cup = QStringLiteral("Deutschlandpokal der Schüler und Junioren im Kunstradsport 2. Lauf");
    const QString club = QStringLiteral("RSV Gärtringen 1906 e.V.");
    const QString held = QStringLiteral("Wertungsbogen 302 vom Chief 3 wartet: die Datenbank ist gerade gesperrt");
    const QString full = QStringLiteral("Wertungsbogen 302 vom Chief 3 wartet: database or disk is full "
                                        "(Die Datei kann nicht geschrieben werden, der Datenträger ist voll)");
    const QString other = QStringLiteral("Wertungsbogen 302 vom Chief 3 wartet auf die Datenbank "
                                         "Deutschlandpokal_Gaertringen_2_Lauf_Sicherung_vom_Samstag.ldb");
    const QString gone = QStringLiteral("Wertungsbogen 302 vom Chief 3 wartet auf eine Kopie der gelöschten Datenbank "
                                        "Tolka.ldb (mit \"Speichern...\")");
    const QString lost = QStringLiteral("Wertungsbogen 302 vom Chief 3 ist nicht gespeichert: die Datenbank Tolka.ldb "
                                        "gibt es nicht mehr, der Chief muss die Wertung noch einmal senden");
    for (const QSize& screen : { QSize(1280, 1024), QSize(1024, 768) }) {
        const int w = screen.width();
        const int h = screen.height();
        QTest::addRow("short text, nothing waits, %dx%d", w, h) << screen << small << halle << none << none;
        QTest::addRow("cup, nothing waits, %dx%d", w, h) << screen << cup << club << none << none;
        QTest::addRow("cup, held, %dx%d", w, h) << screen << cup << club << held << none;
        QTest::addRow("cup, disk full, %dx%d", w, h) << screen << cup << club << full << none;
        QTest::addRow("cup, another file, %dx%d", w, h) << screen << cup << club << other << none;
        QTest::addRow("cup, its file deleted, %dx%d", w, h) << screen << cup << club << gone << none;
        QTest::addRow("cup, its file gone for good, %dx%d", w, h) << screen << cup << club << lost << none;
        QTest::addRow("cup, held, a message, %dx%d", w, h)
            << screen << cup << club << held << QStringLiteral("Wertungsbogen 101 vom Chief erhalten");
        QTest::addRow("cup, disk full, a long message, %dx%d", w, h)
            << screen << cup << club << full << QStringLiteral("Ignoring out-of-band Ergebnislist from Chief 3 ...");
    }
}

// During a hold at 1280x1024 the line read "46 | 46 | Deutschlandpokal … Veranstalter: RSV
// Gärtringen 1906 e.V.  Wertungsbogen 302 vom Chief 3 wartet: die Date", and the Chief lamps stood
// beyond the window's edge.
void TestStatusLine::lampsStayInTheWindow()
{
    QFETCH(QSize, screen);
    QFETCH(QString, name);
    QFETCH(QString, organiser);
    QFETCH(QString, waiting);
    QFETCH(QString, message);
    QVERIFY(makeFile(name, QStringLiteral("Gärtringen"), organiser));
    app = new ZozozApplication;
    app->resize(screen);
    app->show();
    ZozozNetEngine* engine = app->netEngine();
    auto* waitingResults = engine->findChild<ZozozWaitingResults*>();
    app->setMainWindow(3);
    QCOMPARE(app->currentFace(), 3);
    const QString competition = engine->textLabel()->text();
    QVERIFY2(competition.contains(organiser), qPrintable(competition));
    emit waitingResults->lineChanged(waiting);
    if (!message.isEmpty())
        engine->showMessage(message, 10000);
    QCoreApplication::processEvents();

    const QString pictures = qEnvironmentVariable("LUMO_PICTURES");
    if (!pictures.isEmpty())
        app->grab().save(QStringLiteral("%1/statusline-%2.png")
                             .arg(pictures, QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_')));

    QCOMPARE(app->size(), screen);
    const QRect bar = inWindow(engine);
    QVERIFY2(app->rect().contains(bar), qPrintable(QString("bar %1 wide").arg(bar.width())));
    for (int n = 1; n <= 3; ++n) {
        StatusLabel* lamp = engine->judgeLamp(n);
        QCOMPARE(lamp->text(), QString("Chief %1").arg(n));
        QVERIFY(lamp->isVisible());
        const QRect at = inWindow(lamp);
        QVERIFY2(bar.contains(at) && app->rect().contains(at),
            qPrintable(QString("Chief %1 at %2..%3 of %4").arg(n).arg(at.left()).arg(at.right()).arg(bar.right())));
        QVERIFY2(lamp->width() >= lamp->sizeHint().width(),
            qPrintable(QString("Chief %1 is %2 of %3 wide").arg(n).arg(lamp->width()).arg(lamp->sizeHint().width())));
    }
    // The competition gives way first: whatever it does not show stands in its tooltip.
    StatusText* text = engine->textLabel();
    QCOMPARE(text->text(), competition);
    QCOMPARE(text->toolTip(), competition);
    const QString shown = text->shownText();
    QVERIFY2(shown == competition || (shown.endsWith(QChar(0x2026)) && competition.startsWith(shown.chopped(1))),
        qPrintable(shown));
    if (name == QLatin1String("Bezirkspokal"))
        QCOMPARE(shown, competition);

    // The waiting line beside the lamps, its beginning readable; a message beside it stands whole.
    auto* line = engine->findChild<StatusText*>(QStringLiteral("waitingResults"));
    QCOMPARE(line->isVisible(), !waiting.isEmpty());
    QCOMPARE(line->toolTip(), waiting);
    QWidget* first = engine->judgeLamp(1);
    if (!waiting.isEmpty()) {
        const QRect at = inWindow(line);
        QVERIFY(bar.contains(at) && at.right() < inWindow(first).left());
        // At least which result, and whether it waits or is not stored.
        const QString head = waiting.contains(QStringLiteral("ist nicht gespeichert"))
            ? QStringLiteral("Wertungsbogen 302 vom Chief 3 ist nicht gespeichert")
            : QStringLiteral("Wertungsbogen 302 vom Chief 3 wartet");
        QVERIFY2(line->shownText().startsWith(head), qPrintable(line->shownText()));
        first = line;
    }
    if (!message.isEmpty()) {
        QCOMPARE(engine->currentMessage(), message);
        QVERIFY2(engine->fontMetrics().horizontalAdvance(message) + 8 <= first->x(),
            qPrintable(QString("the message has %1 pixels").arg(first->x())));
    }
}

QTEST_MAIN(TestStatusLine)
#include "tst_statusline.moc"
