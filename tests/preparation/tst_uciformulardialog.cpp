// The federation forms dialog in a working directory whose name needs escaping: each button hands
// its form to the desktop as a local-file URL, a missing form (or a folder in its place) gives the
// installation message, a refusal names the escaped path, and the forms are looked for in the
// working directory of the moment.
#include "preparation/uciformulardialog.h"

#include "core/lumoprompt.h"

#include "urlhandlerstub.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <memory>

namespace {
const QString missing
    = QStringLiteral("Das Dokument steht nicht zur Verfügung.<br>Wahrscheinlich ist die Installation unvollständig.");
const QString refused = QStringLiteral("Auf Ihrem Rechner ist kein geeignetes Programm zum Öffnen des Dokumentes "
                                       "registriert.<br>Sie finden das Dokument unter: <br><br><b>'%1'</b>");

// A working directory with two of the forms as files and a folder named like a third.
bool makeForms(const QString& dir)
{
    QDir d(dir);
    if (!d.mkpath(QStringLiteral("UCI/Form_European_Record.pdf")))
        return false;
    for (const char* name : { "UCI/Form_World_Record.pdf", "UCI/UCI_Event_Results_BLANKO.xlsx" }) {
        QFile f(d.filePath(QLatin1String(name)));
        if (!f.open(QIODevice::WriteOnly) || f.write("form") != 4)
            return false;
    }
    return true;
}

QPushButton* buttonFor(QWidget* dialog, const QString& file)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->property("FILE").toString() == file)
            return b;
    return nullptr;
}
} // namespace

class TestUciFormularDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void looksAsItShould();
    void openFormular_data();
    void openFormular();

private:
    // Working directories whose names a rich-text box would misread.
    QTemporaryDir forms { QDir::temp().filePath(QStringLiteral("R&D <forms>-XXXXXX")) };
    QTemporaryDir empty { QDir::temp().filePath(QStringLiteral("empty-XXXXXX")) };
    QString startDir;
};

void TestUciFormularDialog::initTestCase()
{
    LumoPrompt::instance().setTestMode(true);
    QVERIFY(forms.isValid() && empty.isValid());
    QVERIFY(makeForms(forms.path()));
    startDir = QDir::currentPath();
}

void TestUciFormularDialog::init()
{
    LumoPrompt::instance().clearShown();
}

void TestUciFormularDialog::cleanup()
{
    QDir::setCurrent(startDir);
}

void TestUciFormularDialog::looksAsItShould()
{
    QWidget parent;
    parent.setWindowIcon(QIcon(QPixmap(16, 16)));
    QPointer<UciFormularDialog> dialog = new UciFormularDialog(&parent);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("UCI + UEC Formulare"));
    QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(!dialog->isSizeGripEnabled());
    QCOMPARE(dialog->windowIcon().cacheKey(), parent.windowIcon().cacheKey());
    QStringList texts, files;
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        texts << b->text();
        files << b->property("FILE").toString();
    }
    QCOMPARE(texts,
        QStringList(
            { "Voraussetzungen", "Weltrekorde\n(Kunstrad)", "Europarekorde\n(Einrad)", "UCI Ranking\nWettbewerbe" }));
    QCOMPARE(files,
        QStringList({ "UCI/Rules_world_record_and_UCI_ranking.pdf", "UCI/Form_World_Record.pdf",
            "UCI/Form_European_Record.pdf", "UCI/UCI_Event_Results_BLANKO.xlsx" }));
    dialog->show();
    QVERIFY(dialog->grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/preparation/uciformulardialog.png")));
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog.isNull());
}

void TestUciFormularDialog::openFormular_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("handler"); // a program is registered for local files
    QTest::addColumn<bool>("moveAfterOpening"); // made in an empty directory, used in the forms one
    QTest::addColumn<bool>("opened"); // the desktop got the form's URL
    QTest::addColumn<QString>("box"); // the information box shown, %1 the absolute path

    const QString world = QStringLiteral("UCI/Form_World_Record.pdf");
    const QString book = QStringLiteral("UCI/UCI_Event_Results_BLANKO.xlsx");
    QTest::newRow("world-record form") << world << true << false << true << QString();
    QTest::newRow("workbook") << book << true << false << true << QString();
    QTest::newRow("rules not installed") << QStringLiteral("UCI/Rules_world_record_and_UCI_ranking.pdf") << true
                                         << false << false << missing;
    QTest::newRow("folder named like a form")
        << QStringLiteral("UCI/Form_European_Record.pdf") << true << false << false << missing;
    QTest::newRow("no program for the workbook") << book << false << false << false << refused;
    QTest::newRow("working directory changed after opening") << world << true << true << true << QString();
}

void TestUciFormularDialog::openFormular()
{
    QFETCH(QString, file);
    QFETCH(bool, handler);
    QFETCH(bool, moveAfterOpening);
    QFETCH(bool, opened);
    QFETCH(QString, box);

    QVERIFY(QDir::setCurrent(moveAfterOpening ? empty.path() : forms.path()));
    std::unique_ptr<UrlHandlerStub> stub(handler ? new UrlHandlerStub({ "file" }) : nullptr);
    QPointer<UciFormularDialog> dialog = new UciFormularDialog(nullptr);
    if (moveAfterOpening)
        QVERIFY(QDir::setCurrent(forms.path()));
    QPushButton* button = buttonFor(dialog, file);
    QVERIFY(button);
    button->click();

    const QString path = QDir(forms.path()).absoluteFilePath(file);
    if (stub)
        QCOMPARE(stub->opened, opened ? QList<QUrl>({ QUrl::fromLocalFile(path) }) : QList<QUrl>());
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    if (box.isEmpty()) {
        QCOMPARE(shown.size(), 0);
    } else {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, QStringLiteral("inform"));
        QCOMPARE(shown.first().title, QStringLiteral("UCI + UEC Formulare"));
        QCOMPARE(shown.first().text, box.contains(QLatin1String("%1")) ? box.arg(path.toHtmlEscaped()) : box);
    }
    // Either way the dialog stays open.
    QVERIFY(!dialog.isNull());
    delete dialog;
}

QTEST_MAIN(TestUciFormularDialog)
#include "tst_uciformulardialog.moc"
