#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "frame/lumodialog.h"
#include "frame/wbedit.h"
#include "import/meldeimportdialog.h"

#include "importedlists.h"
#include "rawsqlite.h"
#include "reglementfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

// The import's hooks through the program's own editors, used as a user would: each editor opens
// filled with the imported record, the user completes it and saves, or closes it unsaved.

namespace {

const char* const RadNetFilter = "RadNet (TXT)";

// A pair whose riders come without sex (the list gives none, and a men's pair does not hand it
// down) and without licence: the athlete editor cannot store them as they are.
QByteArray pairList()
{
    return "Meldung;\nPaar Muster;2er Kunst Elite;0;;;RV Adler\n"
           "1;Muster, Max;03.04.1995\n2;Muster, Moritz;05.06.1996\n2001a;x;y\n2002a;x;y\n2250a;x;y\n";
}

int count(const QString& path, const char* table)
{
    return RawSqlite::value(path, QByteArray("SELECT COUNT(*) FROM ").append(table).constData()).toInt();
}

QString fieldText(QWidget* editor, const char* name)
{
    auto* edit = editor->findChild<QLineEdit*>(QLatin1String(name));
    return edit ? edit->text() : QStringLiteral("<no field %1>").arg(QLatin1String(name));
}

// Acts on each record editor as it opens, in the order the run opens them. A step is
// "<editor class> <clubs> <athletes> save|cancel": the clubs and athletes are the rows another
// connection sees while the editor is open, so a batch still open during the editor shows.
class EditorScript : public QObject
{
public:
    EditorScript(const QString& path, const QStringList& steps, QMdiArea* area)
        : path(path)
        , steps(steps)
        , area(area)
    {
        qApp->installEventFilter(this);
    }
    ~EditorScript() override { qApp->removeEventFilter(this); }

    QStringList seen;
    QStringList failures;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = event->type() == QEvent::Show ? qobject_cast<LumoDialog*>(object) : nullptr;
        if (editor && !editor->property("scripted").toBool()) {
            editor->setProperty("scripted", true);
            // Once the editor's own event loop runs.
            QPointer<LumoDialog> guard(editor);
            QTimer::singleShot(0, editor, [this, guard]() {
                if (guard)
                    act(guard);
            });
        }
        return false;
    }

private:
    void fail(const QString& text) { failures << text; }

    void act(LumoDialog* editor)
    {
        const QString cls = QString::fromLatin1(editor->metaObject()->className());
        const QString step = seen.size() < steps.size() ? steps.at(seen.size()) : QString();
        const bool save = step.endsWith(QLatin1String(" save"));
        seen << QStringLiteral("%1 %2 %3 %4")
                    .arg(cls)
                    .arg(count(path, "vereine"))
                    .arg(count(path, "sportler"))
                    .arg(save ? QStringLiteral("save") : QStringLiteral("cancel"));

        // Modal: as a window of its own, or inside the area as its only sub-window, while a click
        // beside the area does nothing.
        if (area) {
            const QList<QMdiSubWindow*> subs = area->subWindowList();
            if (subs.size() != 1 || subs.first()->widget() != editor)
                fail(cls + QStringLiteral(": not the area's sub-window"));
            auto* beside = area->window()->findChild<QPushButton*>(QStringLiteral("beside"));
            QSignalSpy clicked(beside, &QPushButton::clicked);
            QTest::mouseClick(beside, Qt::LeftButton);
            if (!clicked.isEmpty())
                fail(cls + QStringLiteral(": the window beside it takes input"));
        } else if (QApplication::activeModalWidget() != editor) {
            fail(cls + QStringLiteral(": not modal"));
        }
        const QString picture = QStringLiteral(LUMO_BUILD_DIR "/meldeimport-%1%2.png")
                                    .arg(cls.toLower(), area ? QStringLiteral("-mdi") : QString());
        if (!(area ? area->window() : static_cast<QWidget*>(editor))->grab().save(picture))
            fail(QStringLiteral("cannot save ") + picture);

        // Filled with the imported record.
        if (cls == QLatin1String("VereinEdit")) {
            if (fieldText(editor, "name") != QLatin1String("RV Adler"))
                fail(QStringLiteral("club name: ") + fieldText(editor, "name"));
        } else if (cls == QLatin1String("SportlerEdit")) {
            const QString name = fieldText(editor, "vorname") + QLatin1Char(' ') + fieldText(editor, "nachname");
            if (name != QLatin1String("Max Muster") && name != QLatin1String("Moritz Muster"))
                fail(QStringLiteral("athlete name: ") + name);
            // The editor tried the record at once and reported what it lacks.
            const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
            if (shown.isEmpty() || shown.last().kind != QLatin1String("critical")
                || !shown.last().text.contains(QStringLiteral("kein gültiges Geschlecht"))
                || !shown.last().text.contains(QStringLiteral("keine gültige UCI-ID")))
                fail(QStringLiteral("no check report for ") + name);
        } else if (auto* wb = qobject_cast<WbEdit*>(editor)) {
            if (wb->windowTitle() != QLatin1String("Ruvo-Qt Starter Import"))
                fail(QStringLiteral("sheet editor title: ") + wb->windowTitle());
            if (!wb->nameField()->text().contains(QLatin1String("Muster")))
                fail(QStringLiteral("sheet name: ") + wb->nameField()->text());
        }

        if (save) {
            // What the list did not carry.
            if (cls == QLatin1String("VereinEdit")) {
                QTest::keyClicks(editor->findChild<QLineEdit*>(QStringLiteral("fachwart")), QStringLiteral("Eva Wart"));
            } else if (cls == QLatin1String("SportlerEdit")) {
                editor->findChild<QRadioButton*>(QStringLiteral("m"))->click();
                QTest::keyClicks(editor->findChild<QLineEdit*>(QStringLiteral("lizenz")),
                    QStringLiteral("1001234567%1").arg(seen.size()));
            }
            if (!editor->save())
                fail(cls + QStringLiteral(": not saved"));
        }
        // Unsaved changes are discarded; an editor left open would hold the run.
        if (editor->isModified())
            LumoPrompt::instance().pushAnswer(QMessageBox::Discard);
        editor->close();
    }

    QString path;
    QStringList steps;
    QMdiArea* area;
};

} // namespace

class TestMeldeImportEditors : public QObject
{
    Q_OBJECT

    EntryFiles files { "meldung%1.txt" };
    QTemporaryDir dir;
    int offices = 0;

private slots:
    void init()
    {
        LumoPrompt::instance().setTestMode(true);
        LumoPrompt::instance().clearShown();
    }

    void cleanup() { LumoProps::instance()->setDatabase(nullptr); }

    void roundTrip_data()
    {
        QTest::addColumn<bool>("interactive");
        QTest::addColumn<bool>("inArea");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("stored"); // clubs, athletes, sheets
        QTest::addColumn<QString>("says"); // a text of the report or the failure box

        const QStringList all { "VereinEdit 0 0 save", "SportlerEdit 1 0 save", "SportlerEdit 1 1 save",
            "WbEdit 1 2 save" };
        QTest::newRow("all saved") << true << false << all << true << "1 2 1"
                                   << "<b>1 neue</b> Wertungsbögen übernommen";
        QTest::newRow("in the MDI area") << true << true << all << true << "1 2 1"
                                         << "<b>1 neue</b> Wertungsbögen übernommen";
        QTest::newRow("club closed unsaved")
            << true << false << QStringList { "VereinEdit 0 0 cancel" } << false << "0 0 0"
            << "<html>Der Import wurde abgebrochen</html>";
        QTest::newRow("athlete closed unsaved")
            << true << false << QStringList { "VereinEdit 0 0 save", "SportlerEdit 1 0 cancel" } << false << "1 0 0"
            << "Der Import wurde abgebrochen.<br><br>Gespeichert sind <b>1</b> neue Vereine, <b>0</b> neue Sportler";
        QTest::newRow("sheet closed unsaved") << true << false
                                              << QStringList { "VereinEdit 0 0 save", "SportlerEdit 1 0 save",
                                                     "SportlerEdit 1 1 save", "WbEdit 1 2 cancel" }
                                              << true << "1 2 0"
                                              << "<b>0 neue</b> Wertungsbögen übernommen<br><b>1 identische</b>";
        // Not interactive: the club goes in with the run's batch, which is committed before the
        // editor of the incomplete athlete opens.
        QTest::newRow("last change: incomplete athletes")
            << false << false << QStringList { "SportlerEdit 1 0 save", "SportlerEdit 1 1 save" } << true << "1 2 1"
            << "<b>1 neue</b> Wertungsbögen übernommen";
    }

    void roundTrip()
    {
        QFETCH(bool, interactive);
        QFETCH(bool, inArea);
        QFETCH(QStringList, steps);
        QFETCH(bool, ok);
        QFETCH(QString, stored);
        QFETCH(QString, says);

        const QString path = dir.filePath(QStringLiteral("office%1.ldb").arg(++offices));
        const QString rules = dir.filePath(QStringLiteral("rules%1.ldb").arg(offices));
        VararazavIzidaDB db;
        ReglementDB reglement;
        // The list's rules year: no sheet is sent to the editor for being of another year. A pair's
        // sheet of three exercises passes the rule book.
        QVERIFY(ReglementFixture::sample().version(QStringLiteral("01.01.2011")).figure(2, 7, 22).write(rules));
        QVERIFY(reglement.open(rules, true));
        QVERIFY(db.open(path));
        LumoProps::instance()->setDatabase(&db);

        // The window of the entries administration: the area and a button beside it.
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* beside = new QPushButton(QStringLiteral("Liste"), &window);
        beside->setObjectName(QStringLiteral("beside"));
        layout->addWidget(beside);
        QMdiArea area;
        layout->addWidget(&area);
        if (inArea) {
            window.resize(1280, 1040);
            window.show();
        }
        MeldeImportDialog dialog(interactive);
        dialog.mdiArea = inArea ? &area : nullptr;
        LumoPrompt::instance().pushFileName(files.write(pairList()), QLatin1String(RadNetFilter));
        if (interactive)
            LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
        bool result;
        {
            EditorScript script(path, steps, inArea ? &area : nullptr);
            result = dialog.import(&db, &reglement, false, false, false);
            QCOMPARE(script.seen, steps);
            QVERIFY2(script.failures.isEmpty(), qPrintable(script.failures.join(QLatin1Char('\n'))));
        }
        QCOMPARE(result, ok);

        // Every editor is gone, and so is its sub-window.
        for (QWidget* w : QApplication::allWidgets())
            QVERIFY2(!qobject_cast<LumoDialog*>(w), w->metaObject()->className());
        QVERIFY(area.subWindowList().isEmpty());
        if (inArea) {
            QSignalSpy clicked(beside, &QPushButton::clicked);
            QTest::mouseClick(beside, Qt::LeftButton);
            QCOMPARE(clicked.size(), 1);
        }

        QCOMPARE(QStringLiteral("%1 %2 %3")
                     .arg(count(path, "vereine"))
                     .arg(count(path, "sportler"))
                     .arg(count(path, "starter")),
            stored);
        const QString said
            = (shownTexts(QStringLiteral("inform")) + shownTexts(QStringLiteral("critical"))).join(QLatin1Char('\n'));
        QVERIFY2(said.contains(says), qPrintable(said));

        // What the editors stored, read back from the file.
        if (steps.first().startsWith(QLatin1String("VereinEdit")) && steps.first().endsWith(QLatin1String("save")))
            QCOMPARE(RawSqlite::value(path, "SELECT Name || '|' || Fachwart || '|' || Nation FROM vereine"),
                QStringLiteral("RV Adler|Eva Wart|GER"));
        QStringList athletes;
        for (int i = 0; i < steps.size(); ++i) {
            if (steps.at(i).startsWith(QLatin1String("SportlerEdit")) && steps.at(i).endsWith(QLatin1String("save")))
                athletes << QStringLiteral("m|1001234567%1").arg(i + 1);
        }
        QCOMPARE(joinedRows(path, "SELECT m_w, Lizense FROM sportler ORDER BY ID"), athletes);
        const QStringList sheetIds = joinedRows(path,
            "SELECT ID FROM starter WHERE Verein IN (SELECT ID FROM vereine) AND s0 IN "
            "(SELECT ID FROM sportler) AND s1 IN (SELECT ID FROM sportler) AND s0 <> s1");
        QCOMPARE(sheetIds.size(), stored.endsWith(QLatin1Char('1')) ? 1 : 0);
        QStringList imported;
        for (int id : qAsConst(dialog.importedIds))
            imported << QString::number(id);
        QCOMPARE(imported, sheetIds);
    }
};

QTEST_MAIN(TestMeldeImportEditors)
#include "tst_meldeimporteditors.moc"
