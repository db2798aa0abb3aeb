// Ending the program from outside (a Unix signal) or through the close button: record dialogs
// without changes close with everything else, one with unsaved changes stops it all and the user
// is told so.
#include "frame/applicationwindow.h"
#include "frame/lumodialog.h"

#include "core/lumoclock.h"
#include "core/lumoprompt.h"
#include "core/lumosavefile.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

class Window : public ApplicationWindow
{
public:
    Window()
        : ApplicationWindow(QStringLiteral("TolkaVararazavizida"), QStringLiteral("1.0"))
    { }
};

class Editor : public LumoDialog
{
public:
    explicit Editor(bool modified)
        : LumoDialog(nullptr, nullptr, nullptr, QPixmap())
        , modified(modified)
    { }
    bool isModified() override { return modified; }
    bool save() override
    {
        ++saves;
        return true;
    }
    bool modified;
    int saves = 0;
};

// The program clock moves on; timers due by then fire from the event loop.
void advance(int ms)
{
    LumoClock::instance().advance(ms);
    QCoreApplication::processEvents();
}

} // namespace

class TestUnixSignals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void signalClosesUnmodifiedDialogs_data();
    void signalClosesUnmodifiedDialogs();
    void modifiedDialogStopsTheClose();
    void refusedCloseIsRetriedOnceTheDialogsAreGone();
    void sizeLimitRefusesTheSave();

private:
    QList<LumoPrompt::Shown> warnings() const;
};

void TestUnixSignals::initTestCase()
{
    LumoPrompt::instance().setTestMode(true);
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestUnixSignals::init()
{
    LumoPrompt::instance().clearShown();
}

void TestUnixSignals::cleanup()
{
    // Leftover timers of a test must not close the next test's windows.
    advance(1000);
}

QList<LumoPrompt::Shown> TestUnixSignals::warnings() const
{
    QList<LumoPrompt::Shown> out;
    for (const LumoPrompt::Shown& s : LumoPrompt::instance().shown()) {
        if (s.kind == QLatin1String("warn"))
            out << s;
    }
    return out;
}

void TestUnixSignals::signalClosesUnmodifiedDialogs_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGQUIT") << SIGQUIT;
}

void TestUnixSignals::signalClosesUnmodifiedDialogs()
{
    QFETCH(int, signalNumber);
    Window window;
    window.show();
    QPointer<Editor> editor = new Editor(false);
    editor->show();
    auto* other = new QWidget;
    other->show();

    QCOMPARE(raise(signalNumber), 0);
    // The signal arrives through the event loop: the main window closes, the dialog with it.
    QTRY_VERIFY(!window.isVisible());
    QTRY_VERIFY(!editor);
    // Every other window follows 100 ms later.
    advance(100);
    QVERIFY(!other->isVisible());
    QVERIFY(warnings().isEmpty());
    delete other;
}

void TestUnixSignals::modifiedDialogStopsTheClose()
{
    Window window;
    window.show();
    QPointer<Editor> clean = new Editor(false);
    clean->show();
    Editor modified(true);
    modified.show();
    auto* other = new QWidget;
    other->show();

    QCOMPARE(raise(SIGTERM), 0);
    // The dialog without changes is closed all the same.
    QTRY_VERIFY(!clean);
    QVERIFY(window.isVisible());
    QVERIFY(modified.isVisible());
    QCOMPARE(modified.saves, 0);
    QVERIFY(warnings().isEmpty());
    advance(500);
    QCOMPARE(warnings().size(), 1);
    // Titled as the program's other boxes.
    QCOMPARE(warnings().first().title, QStringLiteral("TolkaVararazavizida - Qt"));
    QCOMPARE(
        warnings().first().text, QStringLiteral("<b>Bitte schliessen Sie die Fenster</b> mit bearbeiteten Daten."));
    // Nothing was closed by force, and nothing more follows.
    advance(1000);
    QVERIFY(window.isVisible());
    QVERIFY(modified.isVisible());
    QVERIFY(other->isVisible());
    QCOMPARE(modified.saves, 0);
    delete other;
}

void TestUnixSignals::refusedCloseIsRetriedOnceTheDialogsAreGone()
{
    Window window;
    window.show();
    auto* editor = new Editor(true);
    editor->show();
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    // The user saves and closes the dialog before the warning is due.
    editor->modified = false;
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    advance(500);
    QVERIFY(warnings().isEmpty());
    QVERIFY(!window.isVisible());
}

// Under a file-size limit a save that grows past it is refused as on a full disk, with its reason,
// instead of the system's signal ending the program with the temporary file left.
void TestUnixSignals::sizeLimitRefusesTheSave()
{
    ApplicationWindow::installUnixSignals();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("liste.csv"));
    rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit lowered = saved;
    lowered.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &lowered), 0);
    LumoSaveFile file;
    bool written = false;
    if (file.open(target)) {
        file.device()->write(QByteArray(100000, 'x'));
        written = file.commit();
    }
    setrlimit(RLIMIT_FSIZE, &saved);

    QVERIFY(!written);
    QCOMPARE(file.errorString(), QStringLiteral("Die Datei wäre größer, als das System eine Datei werden lässt."));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

QTEST_MAIN(TestUnixSignals)
#include "tst_unixsignals.moc"
