// lumo-test: timeout 300
// The office's waiting results over generated days (see WaitingDay): results of two Chiefs while
// the competition file is held by another program, deleted, moved, replaced, hard-linked, given a
// network share's hidden name, out of reach and its disk full, with copies made and other files
// opened. A fixed set of seeds runs here; bench_waitingday runs many more. Each day found to break a
// property is kept as a row, cut down to its fewest steps.
#include "net/statustext.h"
#include "office/notification.h"

#include "boxcheck.h"
#include "waitingday.h"

#include <QApplication>
#include <QLabel>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <memory>

class TestWaitingDay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void foundDays_data();
    void foundDays();
    void generatedDays_data();
    void generatedDays();

private:
    static QString told(const WaitingDay::Outcome& outcome);
    // The note as the office shows it, saved as name-WxH.png with LUMO_PICTURES.
    static void notePicture(const QString& name, const QString& text);
    // The status line's part about waiting results in a bar as wide as the screen, beside the floors'
    // lamps and room for a message, the same way.
    static void linePicture(const QString& name, const QString& text);
    QTemporaryDir dir;
    std::unique_ptr<WaitingDay> day;
    // The kinds of step the generated days took, how often.
    QMap<QString, int> done;
};

void TestWaitingDay::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
    // The user the days act as passes into it.
    QVERIFY(QFile::setPermissions(dir.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::ExeOther));
    day.reset(new WaitingDay(dir.filePath(QStringLiteral("days"))));
    QVERIFY2(day->ready(), qPrintable(day->error()));
    if (!day->diskFull())
        qWarning("no small disk here (not root): the days leave the full disk out");
}

void TestWaitingDay::cleanupTestCase()
{
    for (auto it = done.cbegin(); it != done.cend(); ++it)
        qInfo("%s %d", qPrintable(it.key()), it.value());
    day.reset();
}

QString TestWaitingDay::told(const WaitingDay::Outcome& outcome)
{
    QStringList broken;
    for (auto it = outcome.broken.cbegin(); it != outcome.broken.cend(); ++it)
        broken << QStringLiteral("%1 %2x").arg(it.key()).arg(it.value());
    return broken.join(QStringLiteral(", ")) + QStringLiteral("\n  ") + outcome.said.join(QStringLiteral("\n  "));
}

void TestWaitingDay::notePicture(const QString& name, const QString& text)
{
    const QString folder = qEnvironmentVariable("LUMO_PICTURES");
    if (folder.isEmpty())
        return;
    for (const QRect& screen : { QRect(0, 0, 1280, 1024), QRect(0, 0, 1024, 768) }) {
        LumoPrompt::instance().setScreenArea(screen);
        Notification* note = Notification::information(QStringLiteral("Wertungen gespeichert"), text, -1);
        QApplication::processEvents();
        note->grab().save(QStringLiteral("%1/%2-%3x%4.png").arg(folder, name).arg(screen.width()).arg(screen.height()));
        delete note;
    }
    LumoPrompt::instance().setScreenArea(QRect());
}

void TestWaitingDay::linePicture(const QString& name, const QString& text)
{
    const QString folder = qEnvironmentVariable("LUMO_PICTURES");
    if (folder.isEmpty())
        return;
    for (const int width : { 1280, 1024 }) {
        QStatusBar bar;
        bar.resize(width, 30);
        auto* line = new StatusText(&bar);
        bar.insertPermanentWidget(0, line);
        for (int lamp = 1; lamp <= 3; ++lamp)
            bar.addPermanentWidget(new QLabel(QStringLiteral("Chief %1").arg(lamp), &bar));
        line->setText(text);
        // What the lamps and the message leave, at least a third of the bar.
        line->setFixedWidth(qMin(line->sizeHint().width(), qMax(width / 3, width - 300 - 3 * 60)));
        bar.show();
        QApplication::processEvents();
        bar.grab().save(QStringLiteral("%1/%2-%3.png").arg(folder, name).arg(width));
    }
}

void TestWaitingDay::foundDays_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("needs"); // a step that cannot be done everywhere: the row is skipped then

    // The file is deleted while 101 waits, and a copy is made: the result is promised to the copy.
    // Another file is opened first, where a result of 101 is stored: what waits for the copy still
    // waits for it, and the copy, opened next, takes it.
    QTest::newRow("a result promised to the copy waits for it while another file takes its start number")
        << QStringList { "lock", "send 1 101", "wait 3000", "delete", "unlock", "copy other/kopie.ldb",
               "open other/backup.ldb", "correct 1 101", "open other/kopie.ldb" }
        << "";
    // The copy is made before the box is due: the box names it as the file the result waits for.
    QTest::newRow("the box of a gone file names the copy made of it") << QStringList { "lock", "send 1 101", "delete",
        "unlock", "copy other/kopie.ldb", "wait 3000", "end no", "open other/kopie.ldb" }
                                                                      << "";
    // Gone without a copy, 103 can only come again from its Chief; the file opened then refuses it
    // (it lacks the start number): it is not stored, so it is still listed.
    QTest::newRow("a gone file's result stays listed when its Chief's copy is refused") << QStringList { "lock",
        "send 1 103", "wait 3000", "delete", "unlock", "open other/backup.ldb", "wait 3000", "send 1 103", "lock",
        "send 1 102", "end no" } << "";
    // Closed, the gone file's inode number is free: another disk in the place of its own gives a new
    // file its device and inode number, which takes nothing of what waited for the gone one.
    QTest::newRow("a file made later with a gone file's inode number takes none of its results")
        << QStringList { "lock", "send 1 101", "wait 3000", "delete", "unlock", "open other/backup.ldb",
               "reuse neu.ldb", "open disk/neu.ldb", "wait 3000" }
        << "reuse";
    // The name the file was opened by is deleted; a hard link is left: the file is told by that name.
    QTest::newRow("a hard link left to a deleted file is told by its other name") << QStringList { "link l1.ldb",
        "lock", "send 1 101", "wait 3000", "delete", "wait 3000", "unlock", "open other/backup.ldb", "wait 600",
        "open disk/l1.ldb" } << "";
    // Moved while a result waits: the box tells where it is now, all of it.
    QTest::newRow("the box of a moved file tells its new name") << QStringList { "lock", "send 1 101", "wait 3000",
        "move m1.ldb", "send 1 102", "wait 3000", "unlock", "end no", "open disk/m1.ldb" }
                                                                << "";
    // Deleted with 101 stored and acknowledged, 102 waiting; another file opened without a copy: the
    // box about 102 names 101 too, which the file the user holds now lacks.
    QTest::newRow("the box about a gone file names what it held that the open file lacks")
        << QStringList { "send 1 101", "send 2 201", "lock", "send 1 102", "wait 3000", "delete", "unlock",
               "open other/backup.ldb", "wait 3000", "end no" }
        << "";
    // The file opened then is gone too: nothing is promised to be stored in it.
    QTest::newRow("the box about a gone file promises nothing of an open file gone too")
        << QStringList { "lock", "send 1 101", "delete", "unlock", "open other/backup.ldb", "delete", "wait 3000" }
        << "";
    // Another program holds the file from before it is deleted until it is closed: what it held
    // cannot be read, and the box says so.
    QTest::newRow("the box about a gone file says when what it held could not be read") << QStringList { "send 1 102",
        "lock", "send 1 101", "delete", "open other/backup.ldb", "wait 3000", "unlock" } << "";
    // Two results stored by the office itself while their Chief is away: the note says so once.
    QTest::newRow("the note names a Chief that is away once")
        << QStringList { "lock", "send 1 101", "send 1 102", "wait 3000", "away 1", "unlock" } << "";
    // The disk of the open file is unmounted while results wait: told as such, the copy takes them.
    QTest::newRow("a disk unmounted under the open file is told so") << QStringList { "lock", "send 1 101", "wait 3000",
        "unlock", "unmount", "send 1 102", "wait 3000", "end no", "copy other/kopie.ldb", "end no",
        "open other/kopie.ldb" } << "unmount";
    // A network share renames a file deleted while it is open to a hidden name: it is gone, and the
    // copy made then takes what waited; without one, its result can only come again from the Chief.
    QTest::newRow("a file given a network share's hidden name is gone, its copy takes the results")
        << QStringList { "lock", "send 1 101", "wait 3000", "hide", "unlock", "send 1 102", "wait 3000",
               "copy other/kopie.ldb", "open other/kopie.ldb" }
        << "";
    QTest::newRow("a file given a network share's hidden name is gone, another file opened") << QStringList { "lock",
        "send 1 101", "wait 3000", "hide", "unlock", "open other/backup.ldb", "wait 3000", "send 1 101" }
                                                                                             << "";

    // Days the generated ones broke, cut down to their fewest steps.
    // A round ends with the first result that waits again; those it did not reach are told what it met,
    // not what an earlier round met (the file opened again by its new name, the disk full; another
    // program holding the file, then its folder out of reach).
    QTest::newRow("the results a round did not reach are told what it met")
        << QStringList { "fill", "move m8.ldb", "correct 1 101", "send 1 103", "open disk/m8.ldb" } << "fill";
    QTest::newRow("the results a round did not reach are told the folder is out of reach")
        << QStringList { "lock", "send 1 102", "send 1 101", "unreach" } << "";
    // The name left to a file whose first name was deleted is given a network share's hidden name.
    QTest::newRow("a hidden name left to a file deleted by its first name is gone")
        << QStringList { "link l6.ldb", "delete", "hide", "send 1 102" } << "";
    // Its folder out of reach: the handle still tells where the file went, before and after.
    QTest::newRow("a file moved, then its folder out of reach, is told by its new name")
        << QStringList { "move m21.ldb", "send 1 101", "unreach" } << "";
    QTest::newRow("a file moved while nothing waits, then its folder out of reach, is moved")
        << QStringList { "move m24.ldb", "unreach", "correct 2 202" } << "";
    QTest::newRow("a hard link left while the folder is out of reach is found once it is back")
        << QStringList { "link l4.ldb", "delete", "unreach", "send 2 202", "open other/backup.ldb", "reach" } << "";
    // Two files gone that had one name: each box tells what its own file held.
    QTest::newRow("two gone files of one name are told apart")
        << QStringList { "correct 1 101", "replace", "send 2 202", "open disk/Tolka.ldb", "replace", "wait 1500" }
        << "";
    // A file given a gone file's inode number by the system (ext4 frees it once the gone one is
    // closed) is gone in its turn: it takes nothing of what waited for the first.
    QTest::newRow("a file with a gone file's inode number, gone in its turn, takes none of its results")
        << QStringList { "open other/backup.ldb", "delete", "send 2 201", "open disk/Tolka.ldb", "copy other/k19.ldb",
               "open other/k19.ldb", "hide" }
        << "";
    // Its name deleted, the hard link left replaced: told as deleted by the name the office knows it
    // by, which leads nowhere (the office never saw the link's name while it led to the file).
    QTest::newRow("a file whose link was replaced after its name was deleted is told deleted")
        << QStringList { "link l4.ldb", "delete", "replace", "correct 1 102" } << "";
}

void TestWaitingDay::foundDays()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, needs);
    if (!needs.isEmpty() && !day->diskFull())
        QSKIP("no small disk here");
    const WaitingDay::Outcome outcome = day->run(steps);
    QVERIFY2(outcome.fine(), qPrintable(told(outcome)));
    if (!needs.isEmpty() && !outcome.done.contains(needs))
        QSKIP(qPrintable(QStringLiteral("\"%1\" cannot be done here").arg(needs)));
    // Every step of the row was taken.
    int taken = 0;
    for (int n : outcome.done)
        taken += n;
    QCOMPARE(taken, steps.size());
    // What the user was shown fits the venues' screens (saved as pictures with LUMO_PICTURES).
    const QString tag
        = QString(QTest::currentDataTag()).toLower().left(48).replace(QRegularExpression("[^a-z0-9]+"), "-");
    for (int i = 0; i < outcome.boxes.size(); ++i)
        QCOMPARE(BoxCheck::onScreens(QStringLiteral("%1-box%2").arg(tag).arg(i + 1),
                     { QStringLiteral("warn"), QString(), outcome.boxes.at(i), {}, Qt::RichText }),
            QString());
    for (int i = 0; i < outcome.questions.size(); ++i)
        QCOMPARE(BoxCheck::onScreens(QStringLiteral("%1-end%2").arg(tag).arg(i + 1),
                     { QStringLiteral("ask"), QString(), outcome.questions.at(i), {}, Qt::AutoText }),
            QString());
    for (int i = 0; i < outcome.notes.size(); ++i)
        notePicture(QStringLiteral("%1-note%2").arg(tag).arg(i + 1), outcome.notes.at(i));
    for (int i = 0; i < outcome.lines.size(); ++i)
        linePicture(QStringLiteral("%1-line%2").arg(tag).arg(i + 1), outcome.lines.at(i));
}

void TestWaitingDay::generatedDays_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 40; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// A day of the seed breaks no property; a day that does is cut down to its fewest steps, which the
// failure shows, to be kept as a row above.
void TestWaitingDay::generatedDays()
{
    QFETCH(quint32, seed);
    const QStringList steps = day->generate(seed);
    const WaitingDay::Outcome outcome = day->run(steps);
    for (auto it = outcome.done.cbegin(); it != outcome.done.cend(); ++it)
        done[it.key()] += it.value();
    if (outcome.fine())
        return;
    const QString property = outcome.broken.firstKey();
    const QStringList fewest = day->shrink(steps, property);
    QFAIL(qPrintable(QStringLiteral("%1\n  cut down to: \"%2\"\n  %3")
                         .arg(told(outcome), fewest.join(QStringLiteral("\", \"")), told(day->run(fewest)))));
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestWaitingDay t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_waitingday.moc"
