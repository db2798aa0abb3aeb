// The office's sheet listing: absence struck through, scored sheets disabled, " (AK)" for a sheet
// out of competition, over a real office file whose results come and go while it is shown.
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "preparation/zozozwblisting.h"

#include "officefixture.h"
#include "resultsfixture.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

class TestZozozWbListing : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    int files = 0;

    static QTreeWidgetItem* row(ZozozWbListing& listing, int id)
    {
        QTreeWidget* tree = listing.treeWidget();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->data(0, Qt::UserRole).toInt() == id)
                return tree->topLevelItem(i);
        return nullptr;
    }

    // What the user sees of a sheet's row: "struck", "disabled", both or "plain", and its name.
    static QString look(ZozozWbListing& listing, int id)
    {
        QTreeWidgetItem* item = row(listing, id);
        if (!item)
            return QStringLiteral("<missing>");
        QStringList marks;
        if (item->font(0).strikeOut())
            marks << QStringLiteral("struck");
        if (!(item->flags() & Qt::ItemIsEnabled))
            marks << QStringLiteral("disabled");
        return (marks.isEmpty() ? QStringLiteral("plain") : marks.join(QLatin1Char('+'))) + QLatin1Char(' ')
            + item->text(0);
    }

    static int result(OfficeFixture& office, int wb, int panel, int state)
    {
        Wertung_t w = ResultsFixture::wertung(wb, office.wettId, panel, 1715421600, state);
        return office.db.insertWertung(&w);
    }

private slots:
    void cleanup() { LumoProps::instance()->setDatabase(nullptr); }
    void marks();
    void columnsByMode();
};

void TestZozozWbListing::marks()
{
    OfficeFixture office;
    QVERIFY(office.create(dir.filePath(QStringLiteral("marks%1.ldb").arg(++files)), 2));
    ReglementDB reglement;
    QVERIFY(reglement.open(OfficeFixture::reglementPath(), true));
    const int none = office.addStarter(101, "Anna Plain");
    const int scored = office.addStarter(102, "Berta Scored");
    const int attest = office.addStarter(103, "Carla Attest");
    const int fehlt = office.addStarter(104, "Dora Fehlt");
    const int panels = office.addStarter(201, "Emma Panels");
    const int ooc = office.addStarter(202, "Frida Guest");
    QVERIFY(none > 0 && scored > 0 && attest > 0 && fehlt > 0 && panels > 0 && ooc > 0);
    QVERIFY(result(office, scored, 1, 4) > 0);
    QVERIFY(result(office, attest, 1, 5) > 0);
    QVERIFY(result(office, fehlt, 1, 6) > 0);
    QVERIFY(result(office, panels, 1, 6) > 0 && result(office, panels, 2, 4) > 0);
    office.db.insertOOC(office.wettId, ooc);
    office.db.insertOOC(office.wettId, attest);

    ZozozWbListing listing(nullptr, &office.db, &reglement, true, false);
    connect(&office.db, &WertungListeDB::signalWertungChanged, &listing, &ZozozWbListing::updateWertung);
    QCOMPARE(look(listing, none), QStringLiteral("plain Anna Plain"));
    QCOMPARE(look(listing, scored), QStringLiteral("disabled Berta Scored"));
    QCOMPARE(look(listing, attest), QStringLiteral("struck Carla Attest (AK)"));
    QCOMPARE(look(listing, fehlt), QStringLiteral("struck Dora Fehlt"));
    QCOMPARE(look(listing, panels), QStringLiteral("disabled Emma Panels"));
    QCOMPARE(look(listing, ooc), QStringLiteral("plain Frida Guest (AK)"));
    listing.resize(700, 300);
    QVERIFY(listing.grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/preparation/zozozwblisting.png")));

    // The marks follow: a stored absence strikes the sheet through, the out-of-competition mark comes and goes.
    QVERIFY(result(office, none, 1, 5) > 0);
    QCOMPARE(look(listing, none), QStringLiteral("struck Anna Plain"));
    office.db.removeOOC(office.wettId, ooc);
    QCOMPARE(look(listing, ooc), QStringLiteral("plain Frida Guest"));
    office.db.insertOOC(office.wettId, none);
    QCOMPARE(look(listing, none), QStringLiteral("struck Anna Plain (AK)"));

    // A right click opens no menu.
    QWidget* popup = nullptr;
    QTimer::singleShot(0, [&] {
        popup = QApplication::activePopupWidget();
        if (popup)
            popup->close();
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), listing.mapToGlobal(QPoint(10, 10)));
    listing.treeWidget()->setCurrentItem(row(listing, none));
    QCoreApplication::sendEvent(&listing, &click);
    QTest::qWait(10);
    QVERIFY(!popup);
}

void TestZozozWbListing::columnsByMode()
{
    OfficeFixture office;
    QVERIFY(office.create(dir.filePath(QStringLiteral("columns%1.ldb").arg(++files)), 2));
    ReglementDB reglement;
    QVERIFY(reglement.open(OfficeFixture::reglementPath(), true));
    QVERIFY(office.addStarter(201, "Zora Late") > 0);
    QVERIFY(office.addStarter(101, "Anna Early") > 0);
    for (bool execution : { true, false }) {
        ZozozWbListing listing(nullptr, &office.db, &reglement, execution, false);
        QTreeWidget* tree = listing.treeWidget();
        QCOMPARE(tree->headerItem()->text(1) == QStringLiteral("Startnummer"), execution);
        QCOMPARE(tree->columnCount(), execution ? 5 : 4);
        if (execution) {
            QCOMPARE(tree->header()->sortIndicatorSection(), 1);
            QCOMPARE(tree->topLevelItem(0)->text(1), QStringLiteral("101"));
        }
    }
}

QTEST_MAIN(TestZozozWbListing)
#include "tst_zozozwblisting.moc"
