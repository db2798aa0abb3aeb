// The directory input checks a typed path when editing ends and keeps only folders, stored in the
// settings table of a real database file.
#include "frame/directoryinput.h"
#include "frame/dirpropdialog.h"

#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "lumotestdb.h"
#include "rawsql.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest/QtTest>

// Drives DirectoryInput and DirPropDialog against a database file in a temporary folder, with
// LumoPrompt in test mode so that the test queues folder choices and reads back the prompts shown.
// initTestCase opens the database and hands it to LumoProps; init then empties the property table
// and the prompt record before each test and each data row, so nothing carries over. Stored values
// are read with raw SQL from the file instead of through LumoProps, so a path counts as saved once
// it is in the database.
class TestDirectoryInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void checksTypedPath_data();
    void checksTypedPath();
    void browseTakesChosenFolder();
    void dialogShowsStoredPaths();

private:
    QString storedValue() const;

    QTemporaryDir temp;
    LumoTestDB* db = nullptr;
    QString dbFile;
};

void TestDirectoryInput::initTestCase()
{
    QVERIFY(temp.isValid());
    dbFile = temp.filePath(QStringLiteral("dirs.ldb"));
    db = new LumoTestDB();
    QVERIFY(db->open(dbFile));
    // LumoProps is a shared instance that works on this database from here on, so db has to stay
    // alive until cleanupTestCase detaches it.
    LumoProps::instance()->setDatabase(db);
    // Creates an empty regular file: a path that exists but is no folder, for the "a file" rows.
    QFile file(temp.filePath(QStringLiteral("a file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(QDir(temp.path()).mkdir(QStringLiteral("ziel")));
    LumoPrompt::instance().setTestMode(true);
}

void TestDirectoryInput::init()
{
    LumoPrompt::instance().clearShown();
    QVERIFY(rawExec(dbFile, "DELETE FROM LumoProps;"));
}

void TestDirectoryInput::cleanupTestCase()
{
    // Detach first, then delete, so that the shared instance is not left with a pointer to a
    // destroyed database. If initTestCase failed before creating db, the delete acts on null and
    // does nothing.
    LumoProps::instance()->setDatabase(nullptr);
    delete db;
}

QString TestDirectoryInput::storedValue() const
{
    // A missing row reads as an empty string, so callers cannot tell it from a stored empty value.
    const auto rows = rawRows(dbFile, "SELECT Value FROM LumoProps WHERE Key = 'EXPORT_DIR';");
    return rows.isEmpty() ? QString() : rows.first().value(0);
}

void TestDirectoryInput::checksTypedPath_data()
{
    QTest::addColumn<bool>("withKey");
    QTest::addColumn<QString>("typed"); // relative to the temporary folder; "" stays empty
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("warning");
    // Two key settings times four paths give eight rows. In the rows without a key the accepted
    // and warning columns go unused, because the test returns before it looks at them.
    for (bool withKey : { true, false }) {
        const char* tag = withKey ? "key, " : "no key, ";
        QTest::newRow(QByteArray(tag).append("empty").constData()) << withKey << QString() << false << QString();
        // The name contains markup on purpose: the message must show it escaped, while the bold
        // tags around the path stay real. The %1 is filled with the temporary folder in the test.
        QTest::newRow(QByteArray(tag).append("missing").constData())
            << withKey << QStringLiteral("fehlt<b>") << false
            << QStringLiteral("Das angegebene Verzeichnis: <b>%1/fehlt&lt;b&gt;</b> existiert nicht!");
        QTest::newRow(QByteArray(tag).append("a file").constData())
            << withKey << QStringLiteral("a file") << false << QStringLiteral("<b>%1/a file</b> ist kein Verzeichnis!");
        QTest::newRow(QByteArray(tag).append("a folder").constData())
            << withKey << QStringLiteral("ziel") << true << QString();
    }
}

void TestDirectoryInput::checksTypedPath()
{
    QFETCH(bool, withKey);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, warning);

    const QString start = temp.path();
    // Stores a valid folder first, so a rejected path has something to fall back to and an
    // unwanted write would show up.
    QVERIFY(LumoProps::instance()->setString("EXPORT_DIR", start));
    DirectoryInput input(nullptr, start, withKey ? "EXPORT_DIR" : nullptr);
    // An empty name is handled apart because filePath would turn it into the temporary folder
    // itself, which is a valid folder.
    const QString path = typed.isEmpty() ? QString() : temp.filePath(typed);
    input.lineEdit()->setText(path);
    // setText does not emit editingFinished, so the end of editing is signalled by hand.
    emit input.lineEdit()->editingFinished();

    const auto shown = LumoPrompt::instance().shown();
    if (!withKey) {
        // Without a key nothing is checked, nothing stored.
        QCOMPARE(shown.size(), 0);
        QCOMPARE(input.lineEdit()->text(), path);
        QCOMPARE(storedValue(), start);
        return;
    }
    // An empty path is turned down silently: no prompt, and the field returns to start. "a file"
    // also returns to start, but with one warning.
    QCOMPARE(shown.size(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty())
        QCOMPARE(shown.first().text, warning.arg(temp.path()));
    QCOMPARE(input.lineEdit()->text(), accepted ? path : start);
    QCOMPARE(storedValue(), accepted ? QFileInfo(path).absoluteFilePath() : start);

    // Leaving it again without a change checks nothing.
    LumoPrompt::instance().clearShown();
    emit input.lineEdit()->editingFinished();
    QCOMPARE(LumoPrompt::instance().shown().size(), 0);
}

void TestDirectoryInput::browseTakesChosenFolder()
{
    DirectoryInput input(nullptr, QString(), "EXPORT_DIR");
    LumoPrompt::instance().pushFileName(QString()); // cancelled
    input.BrowseDirs();
    QCOMPARE(input.lineEdit()->text(), QString());
    QCOMPARE(storedValue(), QString());

    LumoPrompt::instance().pushFileName(temp.filePath(QStringLiteral("ziel")));
    input.BrowseDirs();
    QCOMPARE(input.lineEdit()->text(), temp.filePath(QStringLiteral("ziel")));
    QCOMPARE(storedValue(), temp.filePath(QStringLiteral("ziel")));
    const auto shown = LumoPrompt::instance().shown();
    // Both calls are recorded, the cancelled one included, and the chosen folder adds no warning.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0).kind, QStringLiteral("directory"));
    QCOMPARE(shown.at(0).title, QStringLiteral("Verzeichnisauswahl"));
}

void TestDirectoryInput::dialogShowsStoredPaths()
{
    QVERIFY(LumoProps::instance()->setString("EXPORT_DIR", temp.path()));
    // The null pair ends the table, so two inputs are expected. PICTURE_DIR has no row after init,
    // hence the empty second field.
    const DirProp_t table[] = { { "Urkunden", "EXPORT_DIR" }, { "Bilder", "PICTURE_DIR" }, { nullptr, nullptr } };
    DirPropDialog dialog(nullptr, table, true);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Pfad Einstellung"));
    const auto inputs = dialog.findChildren<DirectoryInput*>();
    QCOMPARE(inputs.size(), 2);
    QCOMPARE(inputs.at(0)->lineEdit()->text(), temp.path());
    QCOMPARE(inputs.at(1)->lineEdit()->text(), QString());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // save returns false if the target folder does not exist, so tests/frame must already be there
    // in the build directory.
    QVERIFY(dialog.grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/frame/dirpropdialog.png")));
}

QTEST_MAIN(TestDirectoryInput)
#include "tst_directoryinput.moc"
