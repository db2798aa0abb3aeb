// The exercise search of the rule book, stand-alone and embedded in the sheet editor, and the
// explanation documents the build makes beside the rule books.
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "frame/disziplinartselector.h"
#include "frame/reglementbrowser.h"
#include "frame/reglementviewer.h"
#include "frame/uebungviewer.h"
#include "languagefixture.h"
#include "lumotestdb.h"
#include "rawsqlite.h"
#include "reglementfixture.h"
#include "scoring/wertungsbogen.h"
#include "sheetfixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest/QtTest>

// Each test builds a ReglementViewer on a real rule book and reads the result back through the
// number column of its list. The search tests share one small book written at the start, the test
// with a failing query writes a book of its own, and the last tests use the books and HTML files
// of the build. A viewer built on a rule book stands alone with a number field and explanations;
// one built on a sheet and a discipline selector has points fields and sheet boxes instead.
class TestReglementViewer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void search_data();
    void search();
    void pointsFieldsTakeOnlyPoints();
    void failedQueryKeepsTheList();
    void documentHasOneAnchorPerExercise_data();
    void documentHasOneAnchorPerExercise();
    void standAloneWindowOnTheShippedRuleBook();

private:
    static QStringList shown(const UebungViewer* list);

    // Must stay the first member: members are destroyed in reverse order, so both databases go
    // before the directory holding their files is removed.
    QTemporaryDir dir;
    LumoTestDB settings;
    ReglementDB rules;
};

// Makes the temporary directory current, so relative file names in the later tests resolve there
// and not in the caller's directory. The two handlebar exercises added to the sample share the
// number 1025, which the sheet and group filters need.
void TestReglementViewer::initTestCase()
{
    QVERIFY(QDir::setCurrent(dir.path()));
    QVERIFY(settings.open(dir.filePath(QStringLiteral("settings.ldb"))));
    LumoProps::instance()->setDatabase(&settings);
    ReglementFixture fixture = ReglementFixture::sample();
    fixture.uebung("1025a", QStringLiteral("Lenkerstand"), 7.0)
        .uebung("1025b", QStringLiteral("Lenkerstand rückwärts"), 7.5);
    QVERIFY2(fixture.write(dir.filePath(QStringLiteral("rules.ldb"))), qPrintable(fixture.errorText()));
    QVERIFY(rules.open(dir.filePath(QStringLiteral("rules.ldb")), true));
}

// Reads the rows from top to bottom, so a comparison with an expected list checks the order as
// well as the content.
QStringList TestReglementViewer::shown(const UebungViewer* list)
{
    QStringList numbers;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        numbers << list->topLevelItem(i)->text(0);
    return numbers;
}

// Stand-alone rows use only nr and text, embedded rows only text, the bounds and the boxes,
// because search() sets just the fields that exist in each mode. A value in a column of the other
// mode would be ignored silently.
void TestReglementViewer::search_data()
{
    QTest::addColumn<bool>("embedded");
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("minPoints");
    QTest::addColumn<QString>("maxPoints");
    QTest::addColumn<bool>("notInSheet");
    QTest::addColumn<bool>("groupNotInSheet");
    QTest::addColumn<QStringList>("expected");

    // The exercises of discipline 1: six from the sample and the two added in initTestCase().
    const QStringList all = { "1011a", "1011b", "1012a", "1013a", "1014a", "1025a", "1025b", "1301a" };
    QTest::newRow("whole discipline") << false << ""
                                      << ""
                                      << ""
                                      << "" << false << false << all;
    QTest::newRow("number prefix") << false << "1011"
                                   << ""
                                   << ""
                                   << "" << false << false << QStringList { "1011a", "1011b" };
    // A number names its own group, whatever discipline is chosen.
    QTest::newRow("number of another group") << false << "2261"
                                             << ""
                                             << ""
                                             << "" << false << false << QStringList { "2261a", "2261ab" };
    QTest::newRow("text") << false << ""
                          << "Standdrehung"
                          << ""
                          << "" << false << false << QStringList { "1011a", "1011b", "1012a" };
    QTest::newRow("text, embedded") << true << ""
                                    << "Lenkerstand"
                                    << ""
                                    << "" << false << false << QStringList { "1025a", "1025b" };
    // Comma and point must give the same bound. The bound is inclusive: 1011a is found here and
    // again in "both bounds", where 5,5 is the upper limit, so it is worth exactly 5.5.
    QTest::newRow("lower bound with comma")
        << true << ""
        << ""
        << "5,5"
        << "" << false << false << QStringList { "1011a", "1011b", "1025a", "1025b" };
    QTest::newRow("lower bound with point")
        << true << ""
        << ""
        << "5.5"
        << "" << false << false << QStringList { "1011a", "1011b", "1025a", "1025b" };
    // Inclusive as well: 1014a and 1301a appear here with at most 3 and below with at least 3,0,
    // while 1013a drops out there because it is worth less.
    QTest::newRow("upper bound") << true << ""
                                 << ""
                                 << ""
                                 << "3" << false << false << QStringList { "1013a", "1014a", "1301a" };
    QTest::newRow("both bounds") << true << ""
                                 << ""
                                 << "3,0"
                                 << "5,5" << false << false << QStringList { "1011a", "1012a", "1014a", "1301a" };
    // An empty field means no limit; read as 0, the upper bound would empty the list.
    QTest::newRow("empty bounds") << true << ""
                                  << ""
                                  << ""
                                  << "" << false << false << all;
    // Only the exact numbers on the sheet, 1013a and 1025a, disappear; 1025b stays although its
    // sibling is used.
    QTest::newRow("exercise not on the sheet")
        << true << ""
        << ""
        << ""
        << "" << true << false << QStringList { "1011a", "1011b", "1012a", "1014a", "1025b", "1301a" };
    // Here 1025a on the sheet also removes 1025b, as both belong to 1025.
    QTest::newRow("group not on the sheet")
        << true << ""
        << ""
        << ""
        << "" << false << true << QStringList { "1011a", "1011b", "1012a", "1014a", "1301a" };
    // Everything the exercise box removes is removed by the group box too, so both together give
    // the same list as the group box alone.
    QTest::newRow("both boxes") << true << ""
                                << ""
                                << ""
                                << "" << true << true << QStringList { "1011a", "1011b", "1012a", "1014a", "1301a" };
}

// Builds the viewer in the mode of the row, fills the fields of that mode and compares the list.
// The empty slot on the sheet must not act as an exercise number in the two sheet filters.
void TestReglementViewer::search()
{
    QFETCH(bool, embedded);
    QFETCH(QString, nr);
    QFETCH(QString, text);
    QFETCH(QString, minPoints);
    QFETCH(QString, maxPoints);
    QFETCH(bool, notInSheet);
    QFETCH(bool, groupNotInSheet);
    QFETCH(QStringList, expected);

    // The sheet holds 1025a and an empty slot between its exercises.
    Starter_t starter = SheetFixture::starter(1, 7, 1, { "1013a", "", "1025a" });
    Wertungsbogen sheet(nullptr, &starter, &rules);
    DisziplinArtSelector diszi(nullptr, &rules.getDisziplinen(), 1, true);
    // Declared after the sheet and the selector so that the viewer, which was given pointers to
    // both, is destroyed first.
    QScopedPointer<ReglementViewer> viewer(
        embedded ? new ReglementViewer(nullptr, &sheet, &diszi) : new ReglementViewer(nullptr, &rules));
    // The fields of the other mode must be null, not merely hidden; code using these accessors has
    // to know the mode.
    if (!embedded) {
        QVERIFY(!viewer->minPointsField() && !viewer->notInSheetBox());
        viewer->numberField()->setText(nr);
    } else {
        QVERIFY(!viewer->numberField() && !viewer->explanations());
        viewer->minPointsField()->setText(minPoints);
        viewer->maxPointsField()->setText(maxPoints);
        viewer->notInSheetBox()->setChecked(notInSheet);
        viewer->groupNotInSheetBox()->setChecked(groupNotInSheet);
    }
    viewer->textField()->setText(text);
    // Called directly so that the result does not depend on whether changing a field starts a
    // search by itself.
    viewer->suchen();
    QCOMPARE(shown(viewer->resultList()), expected);
}

// Uses key events because QLineEdit::setText() does not consult a validator, so only typing shows
// which characters are refused.
void TestReglementViewer::pointsFieldsTakeOnlyPoints()
{
    Starter_t starter = SheetFixture::starter(1, 7, 1);
    Wertungsbogen sheet(nullptr, &starter, &rules);
    DisziplinArtSelector diszi(nullptr, &rules.getDisziplinen(), 1, true);
    ReglementViewer viewer(nullptr, &sheet, &diszi);
    QLineEdit* field = viewer.minPointsField();
    // The bar is dropped and the keys after it still count, which leaves 15.
    QTest::keyClicks(field, QStringLiteral("1|5"));
    QCOMPARE(field->text(), QStringLiteral("15"));
    field->clear();
    QTest::keyClicks(field, QStringLiteral("1,50"));
    QCOMPARE(field->text(), QStringLiteral("1,50"));
    // A third decimal is refused and the text stays as it was.
    QTest::keyClicks(field, QStringLiteral("7"));
    QCOMPARE(field->text(), QStringLiteral("1,50"));
    field->clear();
    QTest::keyClicks(field, QStringLiteral("x2.5"));
    QCOMPARE(field->text(), QStringLiteral("2.5"));

    // Following the editor's discipline.
    field->clear();
    // No suchen() here: the change of discipline must refresh the list itself. The field is
    // cleared before, since the 2.5 left in it would still count as a lower bound.
    diszi.setDiszi(2);
    QCOMPARE(shown(viewer.resultList()).first(), QStringLiteral("2001a"));
}

// Works on its own file, because dropping the table in the shared rule book would break the tests
// after it.
void TestReglementViewer::failedQueryKeepsTheList()
{
    ReglementFixture broken = ReglementFixture::sample();
    QVERIFY(broken.uebung("1025a", QStringLiteral("Lenkerstand"), 7.0).write(dir.filePath(QStringLiteral("b.ldb"))));
    ReglementDB book;
    QVERIFY(book.open(dir.filePath(QStringLiteral("b.ldb")), true));
    ReglementViewer viewer(nullptr, &book);
    // Six sample exercises plus 1025a. The list is already filled without a call to suchen(), so
    // the constructor has searched.
    QCOMPARE(viewer.resultList()->topLevelItemCount(), 7);
    // Removes the table through a separate access while the viewer's rule book stays open, so that
    // the next query fails.
    QVERIFY(RawSqlite::exec(dir.filePath(QStringLiteral("b.ldb")), "DROP TABLE uebungen;"));
    viewer.textField()->setText(QStringLiteral("Lenker"));
    viewer.suchen();
    // A viewer that cleared its list before knowing the query's result would show 0 here.
    QCOMPARE(viewer.resultList()->topLevelItemCount(), 7);
}

void TestReglementViewer::documentHasOneAnchorPerExercise_data()
{
    QTest::addColumn<QString>("lang");
    QTest::newRow("DE") << "DE";
    QTest::newRow("GB") << "GB";
}

// Compares the generated HTML with the rule book beside it, in each language directory of the
// build directory.
void TestReglementViewer::documentHasOneAnchorPerExercise()
{
    QFETCH(QString, lang);
    const QString base = QStringLiteral(LUMO_BUILD_DIR "/") + lang;
    QFile file(base + QStringLiteral("/Reglement.html"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    QStringList anchors;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("<a name=\"([^\"]*)\">")).globalMatch(html);
    while (it.hasNext())
        anchors << it.next().captured(1);

    QStringList numbers;
    QStringList texts;
    for (const QStringList& row :
        RawSqlite::rows(base + QStringLiteral("/Reglement.ldb"), "SELECT Nr, Text FROM uebungen ORDER BY Nr;")) {
        numbers << row.at(0);
        texts << row.at(1);
    }
    // Without this, an empty document and an empty table would agree and the test would pass.
    QVERIFY(numbers.size() > 50);
    // Size and set are both needed. Anchors A, A, B against numbers A, B have equal sets but
    // different sizes; against A, B, C they have equal sizes but different sets.
    QCOMPARE(anchors.size(), numbers.size());
    QCOMPARE(QSet<QString>(anchors.begin(), anchors.end()), QSet<QString>(numbers.begin(), numbers.end()));
    // Each anchor comes with its exercise's text, in this language.
    for (int i = 0; i < numbers.size(); i += 17) {
        const int at = html.indexOf(QStringLiteral("<a name=\"%1\">").arg(numbers.at(i)));
        // The text is escaped like the document's, and must end within 400 characters of the start
        // of the anchor.
        QVERIFY(html.mid(at, 400).contains(texts.at(i).toHtmlEscaped()));
    }
    const QString disziName
        = RawSqlite::value(base + QStringLiteral("/Reglement.ldb"), "SELECT name FROM Disziplinen WHERE art = '5';");
    QVERIFY(html.contains(QStringLiteral("<h2>") + disziName.toHtmlEscaped() + QStringLiteral("</h2>")));
}

// Runs against the real German rule book, so expected counts are read from the file and not
// written into the test.
void TestReglementViewer::standAloneWindowOnTheShippedRuleBook()
{
    QString error;
    QVERIFY2(LanguageFixture::install(&error), qPrintable(error));
    ReglementDB de;
    QVERIFY(de.open(QStringLiteral("DE/Reglement.ldb"), true));
    ReglementViewer viewer(nullptr, &de);
    viewer.resize(800, 760);
    viewer.show();
    // The rectangles and scroll positions used below need a window that has been laid out and
    // shown.
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));

    // Numbers beginning with 1 belong to discipline 1, the one the viewer is expected to start
    // with.
    const int catalogue
        = RawSqlite::value(QStringLiteral("DE/Reglement.ldb"), "SELECT COUNT(*) FROM uebungen WHERE Nr LIKE '1%';")
              .toInt();
    QVERIFY(catalogue > 10);
    QCOMPARE(viewer.resultList()->topLevelItemCount(), catalogue);
    QCOMPARE(viewer.disziplinSelector()->getDiszi(), 1);

    // A press on an exercise scrolls the explanations to it.
    QTreeWidgetItem* chosen = viewer.resultList()->topLevelItem(catalogue / 2);
    QTextBrowser* text = viewer.explanations()->textBrowser();
    QVERIFY(text->toPlainText().contains(chosen->text(1)));
    // Brings the row into view first; otherwise its rectangle could lie outside the viewport and
    // the press would miss it.
    viewer.resultList()->scrollToItem(chosen);
    QTest::mousePress(viewer.resultList()->viewport(), Qt::LeftButton, Qt::NoModifier,
        viewer.resultList()->visualItemRect(chosen).center());
    // Polls, because the scrolling need not be finished when the press returns.
    QTRY_VERIFY(text->verticalScrollBar()->value() > 0);
    // Takes the text at the upper left corner of the visible part and extends it to the end of its
    // block. The chosen number must be in it, which shows that the exercise stands at the top and
    // not just somewhere in view.
    const QTextCursor top = text->cursorForPosition(QPoint(5, 5));
    QTextCursor line = top;
    line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QVERIFY2(line.selectedText().contains(chosen->text(0)), qPrintable(line.selectedText()));

    // An absolute path into the build directory, as the current directory is temporary and
    // vanishes with the test.
    QVERIFY(viewer.grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/frame/reglementviewer.png")));
}

QTEST_MAIN(TestReglementViewer)
#include "tst_reglementviewer.moc"
