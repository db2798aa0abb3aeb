// The manual scoring dialog over an office file: choosing a sheet by start number, the questions
// about stored results and full sheets, and saving, read back with plain SQL. A save replaces the
// sheet's results of the current competition in one go; a failed one keeps the old rows.
#include "office/durchfuehrungfenster.h"
#include "office/handwertungedit.h"
#include "office/mydoublespinbox.h"
#include "office/schwierigkeitedit.h"
#include "office/zozozhandwertung.h"

#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/zozozsettings.h"
#include "frame/lumocombobox.h"
#include "frame/lumodbselector.h"

#include "officefixture.h"
#include "rawsqlite.h"

#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <cstring>

// Runs the scoring dialog without a user: initTestCase() builds one template file with five
// starters, init() gives each case or data row its own copy, and cleanup() deletes the dialog and
// then the fixture. LumoPrompt in test mode stands in for the message boxes, so a case queues its
// answer with pushAnswer() before the step that asks and afterwards reads from shown() what came
// up. Cases drive the dialog through open(), choose() and typeExample(), then compare its texts
// with the rows that resultRows() reads from the file. The ids found while building the template
// stay valid in every copy.
class TestZozozHandwertung : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void workedExampleSaved();
    void storedResults_data();
    void storedResults();
    void changeRefusedAfterTyping();
    void fullSheet_data();
    void fullSheet();
    void failedSaveKeepsTheOldResults();
    void fitsTheWorkArea_data();
    void fitsTheWorkArea();

private:
    ZozozHandwertung* open(int juryCount);
    void choose(int startNr);
    static void typeExample(HandwertungEdit* edit);
    // Stores results of a sheet as a Chief would have left them; a scored panel p deducts p × 0.10.
    void storeResults(int wbId, int wettId, int state, int panels);
    QList<QStringList> resultRows(int wbId) const;
    static QStringList shown(const QString& part);

    // Holds the template and the copies; QTemporaryDir removes them when the test object goes.
    QTemporaryDir dir;
    // Numbers the copies, so the first case gets office1.ldb, the next office2.ldb, and no case
    // meets a file of an earlier one.
    int files = 0;
    ReglementDB reglement;
    OfficeFixture* fx = nullptr;
    // Set by open() and deleted in cleanup(). It stays null in fitsTheWorkArea(), where the
    // execution face creates the dialog itself.
    ZozozHandwertung* dialog = nullptr;
    int full = 0; // 101, a sheet with exercises
    int hand = 0; // 102, hand-scored, 42,60 submitted
    int other = 0; // 103, hand-scored
    // Kept here because init() makes a new fixture that only opens a file; without create() it has
    // to be told the competition.
    int wettId = 0;
};

void TestZozozHandwertung::initTestCase()
{
    // Has to come before anything that may ask: a real message box would wait for a click that
    // never comes.
    LumoPrompt::instance().setTestMode(true);
    QVERIFY2(reglement.open(OfficeFixture::reglementPath(), true), qPrintable(reglement.lastError));

    // Built once; every case works on a copy of the file (each commit here costs a sync).
    fx = new OfficeFixture;
    QVERIFY2(fx->create(dir.filePath(QStringLiteral("template.ldb")), 2), qPrintable(fx->lastError));
    full = fx->addStarter(101, QStringLiteral("Anna Alt"));
    hand = fx->addStarter(102, QStringLiteral("Berta Bach"), 2, 7, QStringList());
    other = fx->addStarter(103, QStringLiteral("Carla Cramer"), 2, 7, QStringList());
    QVERIFY2(full > 0 && hand > 0 && other > 0 && fx->addStarter(205, QStringLiteral("Dora Dorn")) > 0,
        qPrintable(fx->lastError));
    Starter_t s;
    QVERIFY(fx->db.getStarterByID(s, hand));
    // Stored in hundredths: 4260 is the 42,60 that pointsText() shows in workedExampleSaved().
    s.aufgestellt = 4260;
    QCOMPARE(fx->db.updateStarter(&s), 1);
    // Without a start number a sheet cannot be scored here.
    Starter_t loose = s;
    // ID 0 makes this a further starter, not a change to Berta Bach. It must not turn up in the
    // list of sheets, which workedExampleSaved() compares entry by entry.
    loose.ID = 0;
    QVERIFY(fx->db.insertStarter(&loose) > 0);
    wettId = fx->wettId;
    // The template is finished here; only the ids are carried over to the cases, which work on
    // copies.
    delete fx;
    fx = nullptr;
}

void TestZozozHandwertung::init()
{
    const QString path = dir.filePath(QStringLiteral("office%1.ldb").arg(++files));
    QVERIFY(QFile::copy(dir.filePath(QStringLiteral("template.ldb")), path));
    fx = new OfficeFixture;
    QVERIFY2(fx->db.open(path), qPrintable(fx->db.lastError));
    LumoProps::instance()->setDatabase(&fx->db);
    fx->wettId = wettId;
    // A row of fullSheet() turns this setting on, so each case starts with it off.
    QVERIFY(setIsHandwertung(false));
    LumoPrompt::instance().clearShown();
}

void TestZozozHandwertung::cleanup()
{
    // The dialog goes first because it was given a pointer to the database inside fx.
    delete dialog;
    dialog = nullptr;
    delete fx;
    fx = nullptr;
    LumoPrompt::instance().clearShown();
}

// Sets the jury count before the dialog is built, so the dialog never sees the count of an earlier
// case. Cases that need stored results or a changed starter write them before this call or at the
// latest before choose().
ZozozHandwertung* TestZozozHandwertung::open(int juryCount)
{
    setJuryCount(juryCount);
    dialog = new ZozozHandwertung(nullptr, &fx->db, &reglement);
    // cleanup() deletes the dialog; with deletion on close, a closed dialog would be deleted
    // twice.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    return dialog;
}

// Picks the sheet as a user would, through the box; 0 picks the empty first entry. Questions come
// up inside setCurrentIndex(), so their answers must be queued before this call. A start number
// missing from the list gives index -1 and fails here, but that return leaves only this helper:
// the calling case goes on.
void TestZozozHandwertung::choose(int startNr)
{
    LumoComboBox* combo = dialog->sheetSelector()->comboBox();
    const int index = startNr ? combo->findText(QString::number(startNr)) : 0;
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
}

// Enters the worked example in one panel. On an empty panel with 42,60 submitted it gives 1,42 and
// 0,90, together 2,32. The same values are typed over a loaded panel in
// failedSaveKeepsTheOldResults() and must give the same two sums there.
void TestZozozHandwertung::typeExample(HandwertungEdit* edit)
{
    edit->level(0)->box(0)->setValue(0.5);
    edit->level(0)->box(1)->setValue(1.2);
    edit->level(1)->box(0)->setValue(0.5);
    edit->level(2)->box(0)->setValue(1.0);
    edit->counter(0)->setValue(2);
    edit->counter(1)->setValue(1);
    edit->taktischEdit()->box(0)->setValue(0.3);
}

// Writes one row for each panel from 1 to panels. Only state 4 gets a mark and a deduction, in
// hundredths: panel 3 gets 30, shown as 0,30. Other states leave everything at zero.
void TestZozozHandwertung::storeResults(int wbId, int wettId, int state, int panels)
{
    for (int p = 1; p <= panels; ++p) {
        Wertung_t w;
        // Fields not set below must be zero, since the whole struct is written to the file.
        std::memset(&w, 0, sizeof w);
        w.WbID = wbId;
        w.WettID = wettId;
        w.Gericht = p;
        w.State = state;
        // A different, old time for each panel, so that storedResults() can tell a kept stamp from
        // a new one.
        w.timeStamp = 1700000000 + p;
        if (state == 4) {
            HandwertungEdit::setMarkPoints(&w.marks[0], unsigned(p * 10));
            w.marks[0].P = 100;
            w.AbzugSchw = p * 10;
        }
        QVERIFY2(fx->db.insertWertung(&w) > 0, qPrintable(fx->db.lastError));
    }
}

// Reads by file name instead of through fx->db, so a case sees what reached the file. The order
// makes the row at p - 1 panel p of the first competition. Cases address columns by position: 1 is
// the panel, 2 the state, 3 and 4 the two deductions, 10 the time stamp.
QList<QStringList> TestZozozHandwertung::resultRows(int wbId) const
{
    const QByteArray sql = "SELECT WettID, Gericht, State, AbzugSchw, AbzugAusf, T1_PKT, X1, W1, P1, A_X, timeStamp "
                           "FROM wertung WHERE WbID = "
        + QByteArray::number(wbId) + " ORDER BY WettID, Gericht;";
    return RawSqlite::rows(fx->db.fileName, sql.constData());
}

// Returns the kind of each prompt whose text contains part. Comparing with a list holding just
// "ask" therefore checks the text, the kind and that it came up once.
QStringList TestZozozHandwertung::shown(const QString& part)
{
    QStringList out;
    for (const LumoPrompt::Shown& s : LumoPrompt::instance().shown())
        if (s.text.contains(part))
            out << s.kind;
    return out;
}

void TestZozozHandwertung::workedExampleSaved()
{
    WettkampfEintrag_t elsewhere;
    elsewhere.Name = QStringLiteral("Pokal");
    elsewhere.Datum = QDate(2024, 6, 1);
    const int otherWett = fx->db.insertWettkampf(&elsewhere);
    QVERIFY(otherWett > 0);
    // A scored result for the same sheet, but in another competition. Choosing 102 below must not
    // ask about it, and saving must leave it alone.
    storeResults(hand, otherWett, 4, 1);

    open(3);
    QSignalSpy present(dialog, &ZozozHandwertung::wertungPresent);
    LumoComboBox* combo = dialog->sheetSelector()->comboBox();
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    QCOMPARE(items, QStringList({ "", "101", "102", "103", "205" }));

    // Nothing chosen: nothing stored, nothing asked, closing is not held up.
    QVERIFY(dialog->save());
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
    QCOMPARE(present.count(), 0);

    choose(102);
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
    QCOMPARE(dialog->currentWbID(), hand);
    QCOMPARE(dialog->nameText(), QStringLiteral("Berta Bach"));
    QCOMPARE(dialog->pointsText(), QStringLiteral("42,60"));
    QVERIFY(dialog->jury()->isEnabled());
    QVERIFY(!dialog->isModified());
    for (int i = 0; i < 3; ++i) {
        // The dialog is not shown yet, so isVisible() would be false for every panel;
        // isVisibleTo() tells whether the panel would appear along with the dialog.
        QVERIFY(dialog->panelBox(i)->isVisibleTo(dialog));
        typeExample(dialog->edit(i));
        QCOMPARE(dialog->edit(i)->gesamtabzugText(), QStringLiteral("2,32"));
        // 42,60 less 2,32 is 40,28; the expected 40,58 is that plus the 0,30 entered in the
        // tactical box.
        QCOMPARE(dialog->edit(i)->ergebnisText(), QStringLiteral("40,58"));
    }
    QVERIFY(dialog->isModified());

    dialog->resize(1100, 900);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY(dialog->grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/office/handwertung.png")));

    QVERIFY(dialog->save());
    QCOMPARE(present.count(), 1);
    QCOMPARE(present.at(0).at(0).toInt(), hand);
    QVERIFY(!dialog->isModified());
    const QString wett = QString::number(fx->wettId);
    const QList<QStringList> rows = resultRows(hand);
    // Three rows for the current competition, then the one stored elsewhere. That competition was
    // inserted later, so its larger id sorts last.
    QCOMPARE(rows.size(), 4);
    for (int p = 1; p <= 3; ++p) {
        const QStringList& row = rows.at(p - 1);
        // The first ten columns only, as the time stamp in the eleventh depends on when the test
        // runs. Deductions are in hundredths: 142 and 90 are the 1,42 and 0,90 behind the total of
        // 2,32, and 30 is the tactical 0,3.
        QCOMPARE(
            row.mid(0, 10), QStringList({ wett, QString::number(p), "4", "142", "90", "30", "0", "50", "10", "2" }));
    }
    // The same sheet's result in another competition is not touched.
    QCOMPARE(rows.at(3).mid(0, 4), QStringList({ QString::number(otherWett), "1", "4", "10" }));
}

// The column taken says whether the sheet stays chosen after the answer, loaded whether its stored
// marks fill the panels. They differ for state 5: on Yes the sheet is taken, but there are no
// marks to correct and the panels start at zero.
void TestZozozHandwertung::storedResults_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<bool>("loaded");

    const QString scored = "Der <b>Starter 103 ist bereits gewertet</b>!";
    const QString absent = "Der <b>Starter 103</b> wurde von Ihnen als <b>Attest / Fehlt</b> markiert.";
    QTest::newRow("scored, corrected") << 4 << int(QMessageBox::Yes) << scored << true << true;
    QTest::newRow("scored, left alone") << 4 << int(QMessageBox::No) << scored << false << false;
    QTest::newRow("Attest, starts") << 5 << int(QMessageBox::Yes) << absent << true << false;
    QTest::newRow("Fehlt, left alone") << 6 << int(QMessageBox::No) << absent << false << false;
}

void TestZozozHandwertung::storedResults()
{
    QFETCH(int, state);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(bool, taken);
    QFETCH(bool, loaded);

    // Three panels are stored while the dialog opens with two judges, so the save further down
    // also shows what becomes of the surplus row.
    storeResults(other, fx->wettId, state, 3);
    const QList<QStringList> before = resultRows(other);
    open(2);
    QSignalSpy present(dialog, &ZozozHandwertung::wertungPresent);
    QVERIFY(!dialog->panelBox(2)->isVisibleTo(dialog));

    LumoPrompt::instance().pushAnswer(QMessageBox::StandardButton(answer));
    choose(103);
    QCOMPARE(shown(question), QStringList({ "ask" }));
    QCOMPARE(dialog->currentWbID(), taken ? other : 0);
    QCOMPARE(dialog->sheetSelector()->currentText(), taken ? QStringLiteral("103") : QString());
    // After No the box is back on the empty entry. save() then succeeds without doing anything,
    // and the rows, time stamps included, are as before.
    if (!taken) {
        QVERIFY(!dialog->isModified());
        QVERIFY(dialog->save());
        QCOMPARE(resultRows(other), before);
        QCOMPARE(present.count(), 0);
        return;
    }
    // The third panel is checked although it is hidden: its stored 0,30 is loaded too.
    for (int p = 1; p <= 3; ++p)
        QCOMPARE(dialog->edit(p - 1)->abzugSchwText(),
            QString::fromLatin1(loaded ? (p == 1 ? "0,10"
                                        : p == 2 ? "0,20"
                                                 : "0,30")
                                       : "0,00"));
    // Filling the panels from the file must not count as input, or changing the sheet would be
    // refused straight away.
    QVERIFY(!dialog->isModified());

    // Unchanged: saved again only after the question, with the old time stamps.
    LumoPrompt::instance().clearShown();
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    QVERIFY(dialog->save());
    QCOMPARE(shown(QStringLiteral("Es wurden keine Wertungen eingegeben.")), QStringList({ "ask" }));
    QCOMPARE(present.count(), 1);
    const QList<QStringList> rows = resultRows(other);
    // Three rows became two: the save removes all rows of the sheet in this competition and writes
    // one for each of the two judges.
    QCOMPARE(rows.size(), 2);
    for (int p = 1; p <= 2; ++p) {
        QCOMPARE(rows.at(p - 1).at(1), QString::number(p));
        // A save turns the state into 4, also for a sheet that was stored as 5.
        QCOMPARE(rows.at(p - 1).at(2), QStringLiteral("4"));
        QCOMPARE(rows.at(p - 1).at(3), loaded ? QString::number(p * 10) : QStringLiteral("0"));
        // Loaded panels keep their stamp, 1700000001 for panel 1. A sheet that starts anew must
        // get a later one than 1700000003, the highest stored.
        if (loaded)
            QCOMPARE(rows.at(p - 1).at(10), QString::number(1700000000 + p));
        else
            QVERIFY(rows.at(p - 1).at(10).toLongLong() > 1700000003);
    }
}

void TestZozozHandwertung::changeRefusedAfterTyping()
{
    open(3);
    choose(102);
    // One counter in the second panel is enough to make the whole dialog modified.
    dialog->edit(1)->counter(2)->setValue(3);
    QVERIFY(dialog->isModified());

    choose(103);
    QCOMPARE(shown(QStringLiteral("kann nicht gewechselt werden")), QStringList({ "ask" }));
    // The box has to jump back as well; otherwise it would show 103 above input that belongs to
    // 102.
    QCOMPARE(dialog->sheetSelector()->currentText(), QStringLiteral("102"));
    QCOMPARE(dialog->currentWbID(), hand);
    QCOMPARE(dialog->edit(1)->counter(2)->value(), 3);
    QCOMPARE(dialog->nameText(), QStringLiteral("Berta Bach"));

    // The same sheet again changes nothing and asks nothing.
    LumoPrompt::instance().clearShown();
    // Called directly because a QComboBox reports no change when it is set to the index it already
    // has.
    dialog->changeWb(nullptr);
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
    QCOMPARE(dialog->edit(1)->counter(2)->value(), 3);
}

// A sheet with exercises has to be converted before it can be scored by hand. NoButton means that
// no answer is queued, since with the setting on no question may come up.
void TestZozozHandwertung::fullSheet_data()
{
    QTest::addColumn<bool>("setting");
    QTest::addColumn<bool>("checksumOnly");
    QTest::addColumn<bool>("results"); // a scored result stops the exercise list from changing
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("converted");
    QTest::addColumn<QString>("name"); // as stored; shown as text, never as markup
    QTest::addColumn<QString>("shownName");

    const QString alt = "Anna Alt";
    QTest::newRow("setting on") << true << false << false << int(QMessageBox::NoButton) << true << alt << alt;
    QTest::newRow("asked, yes") << false << false << false << int(QMessageBox::Yes) << true << "Anna <i>Alt</i>"
                                << "Anna &lt;i&gt;Alt&lt;/i&gt;";
    QTest::newRow("asked, no") << false << false << false << int(QMessageBox::No) << false << alt << alt;
    QTest::newRow("checksum only") << false << true << false << int(QMessageBox::Yes) << true << alt << alt;
    QTest::newRow("refused by the file") << false << false << true << int(QMessageBox::Yes) << false << alt << alt;
}

void TestZozozHandwertung::fullSheet()
{
    QFETCH(bool, setting);
    QFETCH(bool, checksumOnly);
    QFETCH(bool, results);
    QFETCH(int, answer);
    QFETCH(bool, converted);
    QFETCH(QString, name);
    QFETCH(QString, shownName);

    QVERIFY(setIsHandwertung(setting));
    const QByteArray where = " WHERE ID = " + QByteArray::number(full) + ";";
    // Changed in the file before the dialog is opened, so that it reads the prepared starter.
    QVERIFY(
        RawSqlite::exec(fx->db.fileName, ("UPDATE starter SET WbName = '" + name.toUtf8() + "'" + where).constData()));
    // With u0 emptied, the sheet must still be taken for a full one and asked about.
    if (checksumOnly)
        QVERIFY(RawSqlite::exec(fx->db.fileName, ("UPDATE starter SET u0 = ''" + where).constData()));
    if (results)
        storeResults(full, fx->wettId, 4, 1);
    const QByteArray sheetSql = "SELECT u0, u1, Prufsumme FROM starter" + where;
    const QList<QStringList> before = RawSqlite::rows(fx->db.fileName, sheetSql.constData());
    open(2);
    if (answer != QMessageBox::NoButton)
        LumoPrompt::instance().pushAnswer(QMessageBox::StandardButton(answer));
    choose(101);

    // One question at most, and none with the setting on. In the refused row it is this question
    // that takes the only queued answer; the question about stored results does not come first.
    QCOMPARE(shown(QStringLiteral("ist ein vollständiger Wertungsbogen")).size(), setting ? 0 : 1);
    QCOMPARE(shown(QStringLiteral("<b>101  %1</b>").arg(shownName)).size(), setting ? 0 : 1);
    QCOMPARE(shown(QStringLiteral("Der Wertungsbogen kann nicht überführt werden:<br><br><b>Der Starter kann nicht "
                                  "geändert werden"))
                 .size(),
        results ? 1 : 0);
    QCOMPARE(dialog->currentWbID(), converted ? full : 0);
    QCOMPARE(dialog->sheetSelector()->currentText(), converted ? QStringLiteral("101") : QString());
    const QList<QStringList> after = RawSqlite::rows(fx->db.fileName, sheetSql.constData());
    if (converted) {
        // Conversion empties u0 and sets the checksum to 0, while u1 keeps its value.
        QCOMPARE(after, QList<QStringList>({ { "", before.at(0).at(1), "0" } }));
        QCOMPARE(dialog->nameText(), shownName);
        // A converted sheet starts with empty panels, whatever was stored.
        QCOMPARE(dialog->edit(0)->abzugSchwText(), QStringLiteral("0,00"));
    } else {
        QCOMPARE(after, before);
        QVERIFY(!dialog->jury()->isEnabled());
    }
}

// Both rows take 64 pixels off the screen height: 1024 becomes 960 and 768 becomes 704.
void TestZozozHandwertung::fitsTheWorkArea_data()
{
    QTest::addColumn<QSize>("face"); // the execution face on a screen of that size
    QTest::newRow("1280x1024") << QSize(1280, 960);
    QTest::newRow("1024x768") << QSize(1024, 704);
}

void TestZozozHandwertung::fitsTheWorkArea()
{
    // Opened from the execution face as the user does, with three panels and a sheet chosen.
    QFETCH(QSize, face);
    setJuryCount(3);
    QWidget application;
    auto* execution = new DurchfuehrungFenster(&application, &fx->db, &reglement, nullptr);
    execution->resize(face);
    application.resize(face);
    application.show();
    QVERIFY(QTest::qWaitForWindowExposed(&application));
    // Checks in the lambda return only from the lambda, and it may not run at all. This flag
    // becomes true only at its end, so the last check of the case covers both.
    bool looked = false;
    QMdiArea* mdi = execution->mdiArea();
    // A failed check returns from here; the dialog is closed all the same.
    const auto look = [&](QMdiSubWindow* sub, ZozozHandwertung* opened) {
        LumoComboBox* combo = opened->sheetSelector()->comboBox();
        // Sheet 102 has no exercises and no stored results, so no question gets in the way.
        combo->setCurrentIndex(combo->findText("102"));
        QCoreApplication::processEvents();
        QVERIFY(application.grab().save(
            QStringLiteral(LUMO_BUILD_DIR "/tests/office/handwertung-%1x%2.png").arg(face.width()).arg(face.height())));
        // The dialog within the work area: nothing to scroll there.
        const QRect area = mdi->viewport()->rect();
        // A subwindow's geometry is relative to the viewport, the same coordinates as area, so the
        // two can be compared directly.
        QVERIFY2(area.contains(sub->geometry()),
            qPrintable(
                QString("%1x%2 in %3x%4").arg(sub->width()).arg(sub->height()).arg(area.width()).arg(area.height())));
        QVERIFY(!mdi->verticalScrollBar()->isVisible() && !mdi->horizontalScrollBar()->isVisible());
        // The panels scroll; every button outside them is in view.
        auto* panels = opened->findChild<QScrollArea*>();
        QVERIFY(panels);
        for (HandwertungEdit* edit : opened->findChildren<HandwertungEdit*>())
            QVERIFY(panels->isAncestorOf(edit));
        QStringList inView;
        for (QPushButton* button : opened->findChildren<QPushButton*>()) {
            // Buttons inside the scroll area may lie out of view, and hidden or empty ones have no
            // place to check.
            if (panels->isAncestorOf(button) || !button->isVisible() || button->size().isEmpty())
                continue;
            const QRect at(button->mapTo(mdi->viewport(), QPoint(0, 0)), button->size());
            QVERIFY2(area.contains(at),
                qPrintable(QString("%1 %2 at %3,%4 %5x%6")
                               .arg(button->metaObject()->className(), button->text())
                               .arg(at.x())
                               .arg(at.y())
                               .arg(at.width())
                               .arg(at.height())));
            inView << button->text();
        }
        // Without a minimum the loop would also pass if it had found no buttons.
        QVERIFY2(inView.size() >= 3, qPrintable(inView.join(", "))); // save, help, close
        looked = true;
    };
    // Queued before Manuell() because looked is checked right after that call: the timer has to
    // fire while Manuell() is still running. Closing the dialog lets it come to an end.
    QTimer::singleShot(0, this, [&] {
        QMdiSubWindow* sub = mdi->subWindowList().value(0);
        if (auto* opened = sub ? qobject_cast<ZozozHandwertung*>(sub->widget()) : nullptr) {
            look(sub, opened);
            opened->close();
        }
    });
    execution->Manuell();
    QVERIFY(looked);
}

// Makes the file refuse the new rows, then saves the same input again once the cause is gone,
// without typing anything anew.
void TestZozozHandwertung::failedSaveKeepsTheOldResults()
{
    storeResults(other, fx->wettId, 4, 2);
    const QList<QStringList> before = resultRows(other);
    open(2);
    QSignalSpy present(dialog, &ZozozHandwertung::wertungPresent);
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    choose(103);
    QCOMPARE(dialog->currentWbID(), other);
    typeExample(dialog->edit(0));

    // The trigger stops inserts but not deletes. If the save did not undo its own delete after the
    // error, the old rows would be gone. The angle brackets in the message show that the error
    // text is escaped before it is displayed.
    QVERIFY(RawSqlite::exec(fx->db.fileName,
        "CREATE TRIGGER refuse BEFORE INSERT ON wertung BEGIN SELECT RAISE(ABORT, 'Platte <voll>'); END;"));
    LumoPrompt::instance().clearShown();
    QVERIFY(!dialog->save());
    QCOMPARE(shown(QStringLiteral("Platte &lt;voll&gt;")), QStringList({ "warn" }));
    // Compares whole rows, so the old time stamps must have survived too.
    QCOMPARE(resultRows(other), before);
    QCOMPARE(present.count(), 0);
    // The input is still unsaved: a change of sheet is refused, closing would ask.
    QVERIFY(dialog->isModified());

    QVERIFY(RawSqlite::exec(fx->db.fileName, "DROP TRIGGER refuse;"));
    QVERIFY(dialog->save());
    QCOMPARE(present.count(), 1);
    const QList<QStringList> rows = resultRows(other);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).mid(3, 2), QStringList({ "142", "90" }));
    // Panel 2 was not touched after loading and keeps its 2 × 10 = 20, while panel 1 now has the
    // typed example in place of its 10.
    QCOMPARE(rows.at(1).mid(3, 2), QStringList({ "20", "0" }));
}

// Supplies main() with the QApplication that widgets need. The moc output is included below
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestZozozHandwertung)
#include "tst_zozozhandwertung.moc"
