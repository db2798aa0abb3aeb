// The import/export file dialog as its callers and users meet it: the names OK accepts or refuses,
// the format list, the browser it opens, the kinds of files it recognises and the safe file names.
#include "frame/dateidialog.h"
#include "frame/geticon.h"
#include "frame/helpviewer.h"
#include "frame/iconprovider.h"
#include "frame/lumocombobox.h"
#include "frame/lumodbselector.h"

#include "core/lumohelpers.h"
#include "core/lumoprompt.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTextCodec>
#include <QtTest/QtTest>

namespace {

// Opening with WriteOnly truncates, so a name left by an earlier row starts empty again. A short
// write counts as failure just like a failed open. The local QFile closes on return, so the dialog
// reads finished files afterwards.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened yields the marker text instead of an empty array, so a comparison
// can tell a deleted file from an emptied one.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Two QIcon objects cannot be compared directly. Rendering both at the same requested size and
// converting them to one pixel format lets QImage compare them pixel by pixel, whatever format the
// pictures came in.
QImage picture(const QIcon& icon)
{
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The texts come back in list order, so a comparison checks the sequence of the formats as well as
// their wording.
QStringList comboTexts(DateiDialog& dialog)
{
    QStringList texts;
    QComboBox* combo = dialog.formatSelector()->comboBox();
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

} // namespace

// The slots share process-wide state: the LumoPrompt instance with its queued answers and recorded
// boxes, the locale codec, and files in the working and user data directories. init() and
// cleanup() run around each data row, not just around each slot, which lets the rows count boxes
// from zero.
class TestDateiDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void checkFilename_data();
    void checkFilename();
    void checkFilenameAsks();
    void fileKind_data();
    void fileKind();
    void folderIcons();
    void namesOnOk_data();
    void namesOnOk();
    void cancelGivesNothing();
    void returnInTheNameIsOk_data();
    void returnInTheNameIsOk();
    void interactiveStaysChecked();
    void importFormatFollowsTheFile();
    void browseOpensQtsDialog();
    void pictures();

private:
    // Read once in initTestCase(). namesOnOk() puts it in place of "~/", so it has to end with a
    // slash: "~/a.pdf" must become the directory followed by "a.pdf".
    QString userDir;
};

void TestDateiDialog::initTestCase()
{
    // Both test modes go on before the user data directory is asked for, because the path is
    // fetched once here and kept for the rest of the run.
    QStandardPaths::setTestModeEnabled(true);
    LumoPrompt::instance().setTestMode(true);
    userDir = getUserDataDir();
}

void TestDateiDialog::init()
{
    // Several tests compare the number of recorded boxes or look at the first or last one; a box
    // left from the row before would shift those results.
    LumoPrompt::instance().clearShown();
}

// Runs after a failed check too, which matters because a failing QVERIFY leaves the test function
// at once and nothing written at its end would be reached.
void TestDateiDialog::cleanup()
{
    // The hook set in browseOpensQtsDialog() holds references to that function's locals. It has to
    // go before another test opens a browser, or it would write to variables that no longer exist.
    LumoPrompt::instance().setFileDialogHook(nullptr);
    // checkFilename() changes the codec for the whole process, and the Latin-1 and ISO-8859-5 rows
    // would otherwise decide how later tests convert names.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
}

void TestDateiDialog::checkFilename_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // Covers trimming and joining at once: the outer blanks vanish, and the run of blank, slash
    // and blank in the middle becomes a single underscore, not three.
    const QString sons = QStringLiteral("  Müller / Söhne ");
    QTest::newRow("umlauts stay, UTF-8") << QByteArray("UTF-8") << sons << QStringLiteral("Müller_Söhne");
    QTest::newRow("umlauts stay, Latin-1") << QByteArray("ISO-8859-1") << sons << QStringLiteral("Müller_Söhne");
    // One character outside the encoding changes the treatment of the whole name. In the row
    // above, ü fits Latin-1 and stays; here Ł does not fit, so ü becomes "ue" as well, while Ł has
    // no replacement and drops out.
    QTest::newRow("Ł not in Latin-1") << QByteArray("ISO-8859-1") << QStringLiteral("Łukasz Müller")
                                      << QStringLiteral("ukasz_Mueller");
    QTest::newRow("no é in the encoding")
        << QByteArray("ISO-8859-5") << QStringLiteral("René") << QStringLiteral("Rene");
    QTest::newRow("é kept in UTF-8") << QByteArray("UTF-8") << QStringLiteral("René") << QStringLiteral("René");
    // The leading "./" is cut off and the question mark disappears without leaving an underscore,
    // unlike the reserved characters two rows below.
    QTest::newRow("leading ./ and ?") << QByteArray("UTF-8") << QStringLiteral("./a?b") << QStringLiteral("ab");
    QTest::newRow("backslash stays") << QByteArray("UTF-8") << QStringLiteral("a\\b") << QStringLiteral("a\\b");
    // Seven reserved characters in a row collapse into one underscore.
    QTest::newRow("reserved characters") << QByteArray("UTF-8") << QStringLiteral("x:*\"<>|'y")
                                         << QStringLiteral("x_y");
    QTest::newRow("accents and tilde") << QByteArray("UTF-8") << QStringLiteral("a`´~b") << QStringLiteral("ab");
    // The explicit length of 3 is needed because a conversion that measures the literal itself
    // would stop at the NUL and pass just "a".
    QTest::newRow("NUL") << QByteArray("UTF-8") << QString::fromUtf8("a\0b", 3) << QStringLiteral("ab");
    // The prefix is removed once: "././x" becomes "./x", whose slash then turns into an
    // underscore, giving "._x".
    QTest::newRow("only one ./") << QByteArray("UTF-8") << QStringLiteral("././x") << QStringLiteral("._x");
}

void TestDateiDialog::checkFilename()
{
    QFETCH(QByteArray, codec);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // A codec this Qt build does not have gives null. The row then fails at the next line instead
    // of running under a different encoding and reporting a misleading name.
    QTextCodec* c = QTextCodec::codecForName(codec);
    QVERIFY(c);
    QTextCodec::setCodecForLocale(c);
    // With false as second argument the corrected name is returned without a question, which the
    // empty list of boxes confirms.
    QCOMPARE(DateiDialog::checkFilename(name, false), expected);
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
}

void TestDateiDialog::checkFilenameAsks()
{
    LumoPrompt& prompt = LumoPrompt::instance();
    // Asking is allowed here, but a name that needs no correction comes back unchanged and without
    // a box.
    QCOMPARE(DateiDialog::checkFilename(QStringLiteral("gut.pdf"), true), QStringLiteral("gut.pdf"));
    QVERIFY(prompt.shown().isEmpty());

    // Answers are queued before the call, since the box is answered from the queue while
    // checkFilename() is still running.
    prompt.pushAnswer(QMessageBox::Yes);
    // Traced: "<" and ">" around the b give "_b_", the blank gives "a_b", the run "</" gives one
    // underscore, and the last ">" another, so the result is "_b_a_b_b_".
    QCOMPARE(DateiDialog::checkFilename(QStringLiteral("<b>a b</b>"), true), QStringLiteral("_b_a_b_b_"));
    QCOMPARE(prompt.shown().size(), 1);
    QCOMPARE(prompt.shown().first().title, QStringLiteral("Dateiname"));
    // The box shows rich text, so the typed name has to appear escaped. Unescaped, its own b tags
    // would be taken as formatting and the user could not see which characters were replaced.
    QCOMPARE(prompt.shown().first().text,
        QStringLiteral("Der Dateiname wurde korrigiert: <br>&lt;b&gt;a b&lt;/b&gt; --> <br><b>_b_a_b_b_</b><br><br>"
                       "Wollen Sie diesen Namen verwenden?"));
    prompt.pushAnswer(QMessageBox::Abort);
    // Refusing the correction gives a null string, so a caller can tell it apart from a usable
    // name.
    QVERIFY(DateiDialog::checkFilename(QStringLiteral("a b"), true).isNull());
}

// An icon above 0 is compared with getIcon(), -1 stands for the workbook picture and 0 skips the
// comparison. The names vary in case and the contents vary in where the marker lies.
void TestDateiDialog::fileKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("icon"); // built-in icon id, 0: not compared
    // Suffix and marker are both matched without regard to case: "XML" here, "<meldung>" and
    // "WERTUNGSBLATT" in the next row. Among the xml files it is the content that separates kinds
    // 2, 8, 5 and 0.
    QTest::newRow("XML in capitals, federation") << "a.XML" << QByteArray("<Kunstradmeldung>") << 2 << 46;
    QTest::newRow("exchange with sheets") << "b.xml" << QByteArray("<meldung><WERTUNGSBLATT/>") << 8 << 82;
    QTest::newRow("exchange") << "c.xml" << QByteArray("<?xml?><Meldung/>") << 5 << 85;
    QTest::newRow("other xml") << "d.xml" << QByteArray("<other/>") << 0 << 0;
    // The literal is 3 + 1 + 10 = 14 bytes long; without the length the array would end at the
    // NUL. The tag behind the NUL is not found, so the kind is 0.
    QTest::newRow("text after NUL") << "e.xml" << QByteArray("<x>\0<Meldung/>", 14) << 0 << 0;
    // The tag starts at offset 10000, just behind the part of the file that is searched.
    QTest::newRow("beyond 10000 bytes") << "f.xml" << QByteArray(10000, ' ') + "<Meldung/>" << 0 << 0;
    QTest::newRow("compressed") << "g.XQZ" << QByteArray("\x1f\x8b") << 5 << 85;
    QTest::newRow("backup") << "h.me5" << QByteArray() << 1 << 68;
    QTest::newRow("pdf") << "i.pdf" << QByteArray("%PDF") << 7 << 50;
    // For txt files the marker has to stand near the start: at offset 5 it is found, in the next
    // row at offset 100 it is not.
    QTest::newRow("RadNet") << "j.txt" << QByteArray("Kopf;MELDUNG;x") << 11 << 46;
    QTest::newRow("RadNet marker too late") << "k.txt" << QByteArray(100, 'x') + "Meldung;" << 0 << 0;
    QTest::newRow("workbook") << "l.xlsx" << QByteArray("PK") << 12 << -1;
    QTest::newRow("old workbook") << "m.xls" << QByteArray() << 12 << -1;
    // The content names the marker word, but with this suffix it does not count.
    QTest::newRow("unknown") << "n.doc" << QByteArray("Meldung") << 0 << 0;
}

void TestDateiDialog::fileKind()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(int, kind);
    QFETCH(int, icon);
    // The name is relative, so the file lands in the working directory and is removed again before
    // the last check.
    QVERIFY(writeFile(name, contents));
    const QFileInfo info(name);
    QCOMPARE(IconProvider::fileKind(info), kind);
    IconProvider provider;
    if (icon > 0)
        QCOMPARE(picture(provider.icon(info)), picture(getIcon(icon)));
    else if (icon < 0)
        QCOMPARE(picture(provider.icon(info)), picture(QIcon(IconProvider::workbookPicture())));
    // An unreadable file (here: gone) counts as empty.
    QFile::remove(name);
    // Separates the kinds found by content from those found by name. Names ending in xml or .txt
    // fall back to 0 once there is nothing to read; the others, such as h.me5 or g.XQZ, keep their
    // kind.
    QCOMPARE(IconProvider::fileKind(info),
        name.endsWith(QLatin1String("xml"), Qt::CaseInsensitive) || name.endsWith(QLatin1String(".txt")) ? 0 : kind);
}

// Folders get pictures by their role: the user data and start folders share one, the downloads
// folder and the root have their own, and an ordinary folder must not look like one of the
// program's.
void TestDateiDialog::folderIcons()
{
    const QString start = QDir::current().absoluteFilePath(QStringLiteral("Start"));
    QVERIFY(QDir().mkpath(start));
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QVERIFY(QDir().mkpath(downloads));
    // The start folder is passed with a trailing slash but asked for without one below, so the
    // comparison of paths must not depend on the slash.
    IconProvider provider(start + QLatin1Char('/'));
    const QImage own = picture(getIcon(22));
    QCOMPARE(picture(provider.icon(QFileInfo(userDir))), own);
    QCOMPARE(picture(provider.icon(QFileInfo(start))), own);
    QCOMPARE(picture(provider.icon(QFileInfo(downloads))), picture(getIcon(53)));
    QCOMPARE(
        picture(provider.icon(QFileInfo(QStringLiteral("/")))), picture(provider.icon(QFileIconProvider::Computer)));
    QVERIFY(picture(provider.icon(QFileInfo(QDir::currentPath()))) != own);
}

// Import rows look a name up in the working directory and then in the data folder; export rows
// complete it into the data folder and guard existing files. An empty accepted name means that
// exec() ends as rejected.
void TestDateiDialog::namesOnOk_data()
{
    QTest::addColumn<bool>("import");
    QTest::addColumn<QString>("format"); // entry chosen in the list
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("existing"); // files made first; "~/" is the user data directory
    QTest::addColumn<int>("answer"); // to the overwrite question
    QTest::addColumn<QString>("accepted"); // the final name, "" when the dialog stays open
    QTest::addColumn<QString>("box"); // the last box's text, "" for none
    QTest::addColumn<QString>("kind"); // the last box's kind: a question, or a warning

    const QString user = QStringLiteral("~/");
    // "meldung" gets the suffix of the chosen format, is not found in the working directory and is
    // then found as meldung.me5 in the data folder.
    QTest::newRow("import bare name from the data folder")
        << true << "Dorab (ME5)"
        << "meldung" << QStringList({ user + "meldung.me5" }) << 0 << "~/meldung.me5"
        << ""
        << "";
    // Both places hold the file. The working directory wins, and the name stays relative as typed.
    QTest::newRow("import in the working directory first")
        << true << "Dorab (ME5)"
        << "meldung.me5" << QStringList({ "meldung.me5", user + "meldung.me5" }) << 0 << "meldung.me5"
        << ""
        << "";
    QTest::newRow("import missing") << true << "RadNet (TXT)"
                                    << "fehlt" << QStringList() << 0 << ""
                                    << "die angegebene Datei existiert nicht"
                                    << "warn";
    // The file exists exactly as typed, without a suffix, so no suffix of the format is forced on
    // it.
    QTest::newRow("import without own suffix") << true << "Ruvo  (XML,XQZ)"
                                               << "daten" << QStringList({ user + "daten" }) << 0 << "~/daten"
                                               << ""
                                               << "";
    QTest::newRow("export bare name") << false << "CSV"
                                      << "liste" << QStringList() << 0 << "~/liste.csv"
                                      << ""
                                      << "";
    // A suffix already typed is not added a second time: the result is a.pdf, not a.pdf.pdf.
    QTest::newRow("export suffix already there") << false << "PDF (PDF)"
                                                 << "a.pdf" << QStringList() << 0 << "~/a.pdf"
                                                 << ""
                                                 << "";
    QTest::newRow("export existing, Abort")
        << false << "PDF (PDF)"
        << "alt.pdf" << QStringList({ user + "alt.pdf" }) << int(QMessageBox::Abort) << ""
        << "~/alt.pdf already exists.\nDo you "
           "want to replace it?"
        << "ask";
    QTest::newRow("export existing, Yes")
        << false << "PDF (PDF)"
        << "alt.pdf" << QStringList({ user + "alt.pdf" }) << int(QMessageBox::Yes) << "~/alt.pdf"
        << "~/alt.pdf already exists.\nDo you want to replace it?"
        << "ask";
    // Agreeing to replace the file is not enough: it cannot be written, so the warning is the last
    // box and the name is refused.
    QTest::newRow("export existing read-only")
        << false << "PDF (PDF)"
        << "ro.pdf" << QStringList({ user + "ro.pdf" }) << int(QMessageBox::Yes) << ""
        << "Die Datei <b>~/ro.pdf kann nicht überschrieben werden</b>!<br><br>Entweder es fehlen die benötigten "
           "<b>Rechte</b>, oder die Datei wird von einem <b>anderen Programm verwendet</b>."
        << "warn";
}

void TestDateiDialog::namesOnOk()
{
    QFETCH(bool, import);
    QFETCH(QString, format);
    QFETCH(QString, typed);
    QFETCH(QStringList, existing);
    QFETCH(int, answer);
    QFETCH(QString, accepted);
    QFETCH(QString, box);
    QFETCH(QString, kind);
    // The string is taken by value because replace() changes it in place; the table's own text
    // stays untouched for the other uses.
    const auto expand = [this](QString s) { return s.replace(QLatin1String("~/"), userDir); };
    for (const QString& f : existing) {
        QVERIFY(writeFile(expand(f), "alt"));
        // "ro." in the name marks the read-only file. The permission is taken away after writing,
        // as the file could not be filled afterwards.
        if (f.contains(QLatin1String("ro.")))
            QVERIFY(QFile::setPermissions(expand(f), QFile::ReadOwner));
    }
    // The null name ends the list, which is passed without a length. Being static, the array
    // outlives the dialog that gets the pointer. A null list instead selects the dialog's built-in
    // formats.
    static const DateiFormat_t csv[] = { { "CSV", 8 }, { nullptr, 0 } };
    DateiDialog dialog(nullptr, import, format == QLatin1String("CSV") ? csv : nullptr, 5, nullptr);
    LumoPrompt& prompt = LumoPrompt::instance();
    // The queued entry carries the format along with the name, as if the user had picked it in the
    // list before pressing OK.
    prompt.pushFileName(typed, format);
    // 0 means that no question is expected, so nothing is queued that the row would not use up.
    if (answer)
        prompt.pushAnswer(QMessageBox::StandardButton(answer));
    const int result = dialog.exec();

    QCOMPARE(result, accepted.isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted));
    QCOMPARE(dialog.formatSelector()->currentText(), format);
    if (!accepted.isEmpty()) {
        QCOMPARE(dialog.getFilename(), expand(accepted));
        QCOMPARE(dialog.fileEdit()->text(), expand(accepted));
    } else {
        QVERIFY(dialog.getFilename().isNull());
    }
    // The boxes between the tries.
    QList<LumoPrompt::Shown> boxes;
    // The record also holds entries of kind "fileDialog", which are no message boxes and would
    // spoil the check that none appeared.
    for (const LumoPrompt::Shown& s : prompt.shown()) {
        if (s.kind != QLatin1String("fileDialog"))
            boxes << s;
    }
    if (box.isEmpty()) {
        QVERIFY(boxes.isEmpty());
    } else {
        QVERIFY(!boxes.isEmpty());
        const LumoPrompt::Shown last = boxes.last();
        QCOMPARE(last.text, expand(box));
        QCOMPARE(last.kind, kind);
        // The dialog's own warnings name no title: they get the program's.
        if (last.kind == QLatin1String("warn"))
            QCOMPARE(last.title, programTitle());
        else
            QCOMPARE(last.title, dialog.windowTitle());
    }
    // Nothing is removed or written by the dialog.
    for (const QString& f : existing) {
        // Every file was written with "alt", so the same bytes at the end prove that even a
        // confirmed overwrite leaves the replacing to the caller.
        QCOMPARE(fileBytes(expand(f)), QByteArray("alt"));
        // Write permission comes back before the removal, which some platforms refuse for
        // read-only files. The removal keeps rows apart: two of them use alt.pdf.
        QFile::setPermissions(expand(f), QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(expand(f));
    }
}

void TestDateiDialog::returnInTheNameIsOk_data()
{
    QTest::addColumn<bool>("import");
    QTest::addColumn<bool>("withInteractive");
    QTest::newRow("import, interactive") << true << true;
    QTest::newRow("import") << true << false;
    QTest::newRow("export") << false << false;
}

// Return in the name field is OK, as the default button says, and never "Browse...".
void TestDateiDialog::returnInTheNameIsOk()
{
    QFETCH(bool, import);
    QFETCH(bool, withInteractive);
    // The import rows need an existing file, otherwise OK would refuse the name and the dialog
    // would stay open.
    QVERIFY(writeFile(QStringLiteral("eingabe.xml"), "<Meldung/>"));
    bool interactive = false;
    // The number of controls differs between the rows: a null pointer leaves out the interactive
    // button, so the default button is tested with and without it.
    DateiDialog dialog(nullptr, import, nullptr, 5, withInteractive ? &interactive : nullptr);
    dialog.show();
    // The keys are sent to a real, exposed window so that Return takes the usual way from the
    // field to the default button.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClicks(dialog.fileEdit(), QStringLiteral("eingabe.xml"));
    QTest::keyClick(dialog.fileEdit(), Qt::Key_Return);
    QStringList kinds;
    // A recorded "fileDialog" would show that Return had pressed the browse button. The kinds are
    // collected to be printed if that happens.
    for (const LumoPrompt::Shown& s : LumoPrompt::instance().shown())
        kinds << s.kind;
    QVERIFY2(!kinds.contains(QStringLiteral("fileDialog")), qPrintable(kinds.join(QLatin1Char(','))));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
}

void TestDateiDialog::cancelGivesNothing()
{
    DateiDialog dialog(nullptr, true, nullptr, 12, nullptr);
    QCOMPARE(comboTexts(dialog),
        QStringList({ "Ruvo  (XML,XQZ)", "BDR/Dorab  (XML)", "Dorab (ME5)", "RadNet (TXT)", "HKG - CAHK (XLS,XLSX)" }));
    // getFormat(false) reports the selected entry whatever became of the dialog; getFormat(true)
    // gives 0 after a cancel and the format after OK.
    QCOMPARE(dialog.getFormat(false), 12);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Ruvo2008-Qt Import Dialog"));
    // A null name stands for Cancel.
    LumoPrompt::instance().pushFileName(QString());
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(dialog.getFormat(true), 0);
    QVERIFY(dialog.getFilename().isNull());

    // OK on an empty name warns and keeps the dialog open.
    LumoPrompt::instance().clearShown();
    // Calling done() directly takes the same check as the button: with an empty name the result
    // stays Rejected and one warning appears.
    dialog.done(QDialog::Accepted);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(LumoPrompt::instance().shown().size(), 1);
    QCOMPARE(LumoPrompt::instance().shown().first().kind, QStringLiteral("warn"));
    QCOMPARE(LumoPrompt::instance().shown().first().text, QStringLiteral("keine Datei ausgewählt"));

    // A second try after a refused name: the dialog stays open for it.
    QVERIFY(writeFile(QStringLiteral("da.xls"), "x"));
    // Two names are queued for one exec(): weg.xls does not exist and is refused, then da.xls is
    // accepted by the same open dialog.
    LumoPrompt::instance().pushFileName(QStringLiteral("weg.xls"));
    LumoPrompt::instance().pushFileName(QStringLiteral("da.xls"));
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.getFilename(), QStringLiteral("da.xls"));
    QCOMPARE(dialog.getFormat(true), 12);

    DateiDialog exportDialog(nullptr, false, nullptr, 5, nullptr);
    QCOMPARE(comboTexts(exportDialog),
        QStringList({ "Lumo/Ruvo (XML)", "Ruvo compressed (XQZ)", "BDR/Dorab  (XML)", "PDF (PDF)" }));
    // The dialog was started with 5 but reports 3, so a caller must read the format back and not
    // rely on the number it passed in.
    QCOMPARE(exportDialog.getFormat(false), 3);
}

void TestDateiDialog::interactiveStaysChecked()
{
    // The dialog writes the choice straight through this pointer. The flag is declared first so
    // that it outlives the dialog.
    bool flag = false;
    DateiDialog dialog(nullptr, true, nullptr, 5, &flag);
    auto* radio = dialog.findChild<QRadioButton*>();
    QVERIFY(radio);
    QCOMPARE(radio->text(), QStringLiteral("interactive"));
    QVERIFY(!radio->isChecked());
    radio->click();
    QVERIFY(flag);
    // A second click on a checked radio button does not clear it, so the flag stays set.
    // setInteractive(false) is the way back.
    radio->click();
    QVERIFY(radio->isChecked());
    QVERIFY(flag);
    dialog.setInteractive(false);
    QVERIFY(!flag);

    DateiDialog without(nullptr, true, nullptr, 5, nullptr);
    QVERIFY(!without.findChild<QRadioButton*>());
    // Without a flag there is neither a button nor a place to write to; the call has to cope with
    // both being null.
    without.setInteractive(true);
}

// For imports, setFilename() looks at the file and moves the list to the matching format: started
// with 2, the dialog switches to 5 for x.xqz.
void TestDateiDialog::importFormatFollowsTheFile()
{
    QVERIFY(writeFile(QStringLiteral("x.xqz"), "z"));
    QVERIFY(writeFile(QStringLiteral("s.xml"), "<Meldung><Wertungsblatt/></Meldung>"));
    DateiDialog dialog(nullptr, true, nullptr, 2, nullptr);
    QCOMPARE(dialog.getFormat(false), 2);
    dialog.setFilename(QStringLiteral("x.xqz"));
    QCOMPARE(dialog.getFormat(false), 5);
    // By its content this file is kind 8, as in the fileKind() rows, yet the dialog reports format
    // 5 for it.
    dialog.setFilename(QStringLiteral("s.xml"));
    QCOMPARE(dialog.getFormat(false), 5);
    QCOMPARE(dialog.fileEdit()->text(), QStringLiteral("s.xml"));

    // Exports keep the format the user chose.
    DateiDialog exportDialog(nullptr, false, nullptr, 7, nullptr);
    exportDialog.setFilename(QStringLiteral("x.xqz"));
    QCOMPARE(exportDialog.getFormat(false), 7);
}

void TestDateiDialog::browseOpensQtsDialog()
{
    LumoPrompt& prompt = LumoPrompt::instance();
    QVERIFY(writeFile(QStringLiteral("neu.xqz"), "z"));
    QVERIFY(QDir().mkpath(QStringLiteral("sub")));
    QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)));
    DateiDialog dialog(nullptr, true, nullptr, 1, nullptr);
    // The folder set here and the one in the name field differ on purpose, so both can be
    // recognised in the side bar.
    dialog.setPath(QStringLiteral("/tmp"));
    dialog.fileEdit()->setText(QStringLiteral("sub/start.me5"));
    QString title, directory;
    QStringList filters, places;
    // Starts with a mode that neither dialog should use, so a hook that did not run cannot pass
    // the comparison.
    QFileDialog::FileMode mode = QFileDialog::Directory;
    bool ownDialog = false, providerSet = false;
    // Runs while BrowseFile() has the browser ready and copies its settings out, as the browser
    // may be gone afterwards. It stays set for the export dialog below and overwrites title,
    // filters and mode.
    prompt.setFileDialogHook([&](QWidget* w) {
        auto* fd = qobject_cast<QFileDialog*>(w);
        QVERIFY(fd);
        title = fd->windowTitle();
        filters = fd->nameFilters();
        mode = fd->fileMode();
        // Qt applies the side bar folders and the icon provider in its own widget dialog; a native
        // one would ignore them.
        ownDialog = fd->testOption(QFileDialog::DontUseNativeDialog);
        // QFileIconProvider is no QObject, so the type is checked with dynamic_cast instead of
        // qobject_cast.
        providerSet = dynamic_cast<IconProvider*>(fd->iconProvider()) != nullptr;
        for (const QUrl& u : fd->sidebarUrls())
            places << u.toString();
    });
    prompt.pushFileName(QDir::current().absoluteFilePath(QStringLiteral("neu.xqz")));
    dialog.BrowseFile();

    QCOMPARE(title, QStringLiteral("Auswahl der Importdatei"));
    QCOMPARE(filters, QStringList({ "Dorab (*.ME5 *.me5)", "Alle Dateien (*)" }));
    QCOMPARE(mode, QFileDialog::ExistingFile);
    QVERIFY(ownDialog);
    QVERIFY(providerSet);
    const QString cwd = QDir::currentPath();
    // Qt's side bar keeps the folders cleaned of a trailing slash.
    QStringList expected;
    // The order is part of the check: folder of the typed name, set path, user data folder,
    // downloads. "/tmp/" is cleaned to "/tmp" before it is compared.
    for (const QString& dir : { cwd + QStringLiteral("/sub"), QStringLiteral("/tmp/"), userDir,
             QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) })
        expected << QUrl::fromLocalFile(QDir::cleanPath(dir)).toString();
    expected << QStringLiteral("file:");
    // These mount folders are not present on every machine, so they are expected just where they
    // exist.
    for (const char* m : { "/media", "/run/media" }) {
        if (QFileInfo::exists(QLatin1String(m)))
            expected << QUrl::fromLocalFile(QLatin1String(m)).toString();
    }
    QCOMPARE(places, expected);
    QCOMPARE(dialog.fileEdit()->text(), QDir::current().absoluteFilePath(QStringLiteral("neu.xqz")));
    // The dialog began with format 1; picking neu.xqz in the browser moved it to 5, just as
    // setFilename() does.
    QCOMPARE(dialog.getFormat(false), 5);

    // Exports browse for any file with the format's filter.
    DateiDialog exportDialog(nullptr, false, nullptr, 7, nullptr);
    // A cancelled browse leaves the name field as it was, here empty.
    prompt.pushFileName(QString());
    exportDialog.BrowseFile();
    QCOMPARE(title, QStringLiteral("Auswahl der Exportdatei"));
    QCOMPARE(filters, QStringList({ "PDF (*.pdf *.PDF)", "Alle Dateien (*)" }));
    QCOMPARE(mode, QFileDialog::AnyFile);
    QVERIFY(exportDialog.fileEdit()->text().isEmpty());
}

// Compares no pixels: it saves pictures to look at and fails if a window does not appear or a
// picture cannot be saved. The target folder must exist, since save() does not create it.
void TestDateiDialog::pictures()
{
    bool flag = true;
    DateiDialog dialog(nullptr, true, nullptr, 5, &flag);
    dialog.fileEdit()->setText(QStringLiteral("meldung.xml"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/frame/dateidialog.png")));
    // The list opened.
    QComboBox* combo = dialog.formatSelector()->comboBox();
    combo->showPopup();
    // The opened list is a top-level window of its own and would be missing from a picture of the
    // dialog, so its window is grabbed separately.
    QWidget* popup = combo->view()->window();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    QVERIFY(popup->grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/frame/dateidialog-formats.png")));
    combo->hidePopup();

    // The export dialog with its list open.
    DateiDialog exportDialog(nullptr, false, nullptr, 5, nullptr);
    exportDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&exportDialog));
    QComboBox* exportCombo = exportDialog.formatSelector()->comboBox();
    exportCombo->showPopup();
    QWidget* exportPopup = exportCombo->view()->window();
    QVERIFY(QTest::qWaitForWindowExposed(exportPopup));
    // Room for both pictures side by side with a gap of 10 pixels, as high as the higher one.
    QImage sheet(exportDialog.width() + exportPopup->width() + 10, qMax(exportDialog.height(), exportPopup->height()),
        QImage::Format_ARGB32);
    // A new QImage has undefined content, so the gap and the area below the shorter picture are
    // filled first.
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.drawImage(0, 0, exportDialog.grab().toImage());
    painter.drawImage(exportDialog.width() + 10, 0, exportPopup->grab().toImage());
    // The painter is ended before the image it draws on is saved.
    painter.end();
    QVERIFY(sheet.save(QStringLiteral(LUMO_BUILD_DIR "/tests/frame/dateidialog-export.png")));
    exportCombo->hidePopup();
    exportDialog.hide();

    // The browser as the user would see it.
    QVERIFY(writeFile(QStringLiteral("meldung.xml"), "<Kunstradmeldung/>"));
    QVERIFY(writeFile(QStringLiteral("liste.xlsx"), "PK"));
    QVERIFY(writeFile(QStringLiteral("bericht.pdf"), "%PDF"));
    LumoPrompt::instance().setFileDialogHook([](QWidget* w) {
        auto* fd = qobject_cast<QFileDialog*>(w);
        fd->setDirectory(QDir::currentPath());
        fd->resize(760, 460);
        fd->show();
        QVERIFY(QTest::qWaitForWindowExposed(fd));
        // QFileDialog reads the folder in the background; without the pause the picture could show
        // an empty list or missing icons.
        QTest::qWait(300);
        QVERIFY(fd->grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/frame/dateidialog-browse.png")));
        fd->hide();
    });
    // With a null name the browser counts as cancelled, so the dialog's name is not changed by
    // taking the picture.
    LumoPrompt::instance().pushFileName(QString());
    dialog.BrowseFile();
}

// The dialogs need a full QApplication, which this macro creates. The class is defined in this
// source file, so its moc output has to be included below.
QTEST_MAIN(TestDateiDialog)
#include "tst_dateidialog.moc"
