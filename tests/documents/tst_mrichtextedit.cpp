/*
 * Drives the rich text editor as a user would, by loading markup, moving the text cursor and
 * pressing the toolbar's controls, and then reads the outcome back from the document. The controls
 * have no accessors here, so the tests find them by their exact tooltip, which makes the tooltip
 * texts part of what must stay in step. Each test builds its own editor; the one thing they share
 * is the static colour hook, set anew before each run. The last test swaps in a document of its
 * own to look at it after the editor is gone.
 */
#include "documents/mrichtextedit.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QtTest>

namespace {

// Compares the whole tooltip and returns the first match, or null if no combo box carries exactly
// this text.
QComboBox* comboWithTip(MRichTextEdit& e, const QString& tip)
{
    for (QComboBox* c : e.findChildren<QComboBox*>())
        if (c->toolTip() == tip)
            return c;
    return nullptr;
}

QToolButton* buttonWithTip(MRichTextEdit& e, const QString& tip)
{
    for (QToolButton* b : e.findChildren<QToolButton*>())
        if (b->toolTip() == tip)
            return b;
    return nullptr;
}

// QTextCursor::charFormat() describes the character before the cursor, so reading the character at
// index pos takes position pos + 1. For pos 0 the cursor goes to 1 and the format is that of the
// first letter. There must be a character at pos.
QTextCharFormat formatAt(MRichTextEdit& e, int pos)
{
    QTextCursor c(e.textEdit()->document());
    c.setPosition(pos + 1);
    return c.charFormat();
}

void selectAll(MRichTextEdit& e)
{
    // textCursor() hands out a copy, so the selection takes effect only once the cursor is given
    // back to the editor.
    QTextCursor c = e.textEdit()->textCursor();
    c.select(QTextCursor::Document);
    e.textEdit()->setTextCursor(c);
}

} // namespace

class TestMRichTextEdit : public QObject
{
    Q_OBJECT

private slots:
    // No test may reach the real colour dialog: every one that asks answers for itself.
    void init()
    {
        // The hook is static and outlives an editor, so a handler left by one test would answer in
        // the next. Qt Test calls init() before every test function and data row. The return after
        // qFatal() only gives the lambda its result type.
        MRichTextEdit::askColor = [](const QColor&, QWidget*) {
            qFatal("colour dialog reached");
            return QColor();
        };
    }

    void setTextChoosesMarkupOrPlain_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<bool>("bold");
        QTest::newRow("markup") << "<b>x</b>"
                                << "x" << true;
        // A lone less-than sign must not make the text count as markup, or part of it could vanish
        // as a broken tag.
        QTest::newRow("less-than in plain text") << "a < b"
                                                 << "a < b" << false;
        QTest::newRow("empty") << ""
                               << "" << false;
    }
    void setTextChoosesMarkupOrPlain()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QFETCH(bool, bold);
        MRichTextEdit e;
        e.setText(text);
        QCOMPARE(e.toPlainText(), plain);
        // An empty document has no character whose format could be read, so the bold column counts
        // only for rows with text.
        if (!plain.isEmpty())
            QCOMPARE(formatAt(e, 0).fontWeight() > QFont::Medium, bold);
    }

    void headingReplacesTheCharacterFormat()
    {
        MRichTextEdit e;
        e.setText("<span style=\"color:#ff0000; font-weight:700\">Titel</span>");
        QVERIFY(formatAt(e, 0).hasProperty(QTextFormat::ForegroundBrush));
        // The red, bold span gives the heading something to replace. Style 2 must leave 16 point,
        // bold and italic, and the colour must be gone from the format and from the exported
        // markup alike.
        e.textStyle(2);
        const QTextCharFormat f = formatAt(e, 0);
        QCOMPARE(f.fontPointSize(), 16.0);
        QVERIFY(f.fontItalic());
        QVERIFY(f.fontWeight() > QFont::Medium);
        QVERIFY(!f.hasProperty(QTextFormat::ForegroundBrush));
        QVERIFY(!e.toHtml().contains("ff0000"));
    }

    void typedSizeAppliesOnlyWhenPositive_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qreal>("size");
        QTest::newRow("13") << "13" << 13.0;
        // nothing applied: the text keeps its size
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("word") << "gross" << 0.0;
    }
    void typedSizeAppliesOnlyWhenPositive()
    {
        QFETCH(QString, typed);
        QFETCH(qreal, size);
        MRichTextEdit e;
        e.show();
        e.setText("Wort");
        selectAll(e);
        QComboBox* box = comboWithTip(e, "Font size");
        QVERIFY(box);
        // The size before typing is what the rejected inputs are measured against: a 0 in the size
        // column means that this value has to survive.
        const qreal before = formatAt(e, 0).fontPointSize();
        // Without clearing, the keys would be added to the size already shown. Return then commits
        // the entry, as plain typing need not apply it.
        box->lineEdit()->clear();
        QTest::keyClicks(box->lineEdit(), typed);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QCOMPARE(formatAt(e, 0).fontPointSize(), size > 0 ? size : before);
    }

    void twelvePointTextShowsHeading4()
    {
        MRichTextEdit e;
        e.setText("<span style=\"font-size:12pt\">klein</span>");
        QTextCursor c(e.textEdit()->document());
        c.setPosition(2);
        e.textEdit()->setTextCursor(c);
        // Calling the slot directly makes the check independent of whether moving the cursor has
        // already announced a format change. The one 12 point format has to set both boxes.
        e.slotCurrentCharFormatChanged(e.textEdit()->currentCharFormat());
        QCOMPARE(comboWithTip(e, "Paragraph formatting")->currentText(), QString("Heading 4"));
        QCOMPARE(comboWithTip(e, "Font size")->currentText(), QString("12"));
    }

    void clearFormattingCoversTheWholeTextAndKeepsTheCursor()
    {
        MRichTextEdit e;
        // The first paragraph holds "eins zwei" at 0 to 8, its end takes position 9, and "drei"
        // starts at 10. So 0, 6 and 10 below hit the bold, the coloured italic and the underlined
        // part.
        e.setText("<p><b>eins</b> <i style=\"color:#00ff00\">zwei</i></p><p><u>drei</u></p>");
        QTextCursor c(e.textEdit()->document());
        c.setPosition(6);
        e.textEdit()->setTextCursor(c);
        buttonWithTip(e, "clear formatting")->click();
        // Clearing reaches all the text, yet the user's cursor must come back to where it was,
        // with nothing left selected.
        QCOMPARE(e.textEdit()->textCursor().position(), 6);
        QVERIFY(!e.textEdit()->textCursor().hasSelection());
        for (int pos : { 0, 6, 10 }) {
            const QTextCharFormat f = formatAt(e, pos);
            QVERIFY(f.fontWeight() <= QFont::Medium);
            QVERIFY(!f.fontItalic());
            QVERIFY(!f.fontUnderline());
            QVERIFY(!f.hasProperty(QTextFormat::ForegroundBrush));
            QCOMPARE(f.fontPointSize(), 10.0);
        }
    }

    void colourChoiceAppliesOrCancelRemoves()
    {
        MRichTextEdit e;
        e.setText("farbig");
        selectAll(e);
        QColor offered;
        MRichTextEdit::askColor = [&](const QColor& initial, QWidget*) {
            offered = initial;
            return QColor(Qt::blue);
        };
        buttonWithTip(e, "Text foreground color")->click();
        QCOMPARE(formatAt(e, 0).foreground().color(), QColor(Qt::blue));
        selectAll(e);
        // An invalid colour is how the hook reports a cancelled dialog. The foreground property
        // must then be absent, not merely set to some default colour.
        MRichTextEdit::askColor = [](const QColor&, QWidget*) { return QColor(); };
        buttonWithTip(e, "Text foreground color")->click();
        QVERIFY(!formatAt(e, 0).hasProperty(QTextFormat::ForegroundBrush));
    }

    void bodyMarkupKeepsUmlautsWithoutImagesOrFrame()
    {
        MRichTextEdit e;
        e.setText(QString::fromUtf8("<p>Größe Übung ß</p><img src=\"data:image/png;base64,AAAA\">"));
        const QString html = e.toHtml();
        QVERIFY(!html.contains("<html", Qt::CaseInsensitive));
        QVERIFY(!html.contains("<img", Qt::CaseInsensitive));
        MRichTextEdit back;
        // Feeding the exported body to a second editor proves that the umlauts survive the round
        // trip, however the markup spells them.
        back.setText(html);
        QVERIFY(back.toPlainText().startsWith(QString::fromUtf8("Größe Übung ß")));
    }

    void cutCopyFollowTheSelectionPasteTheClipboard()
    {
        MRichTextEdit e;
        e.setText("abc def");
        QToolButton* cut = buttonWithTip(e, "Cut (CTRL+X)");
        QToolButton* copy = buttonWithTip(e, "Copy (CTRL+C)");
        QToolButton* paste = buttonWithTip(e, "Paste (CTRL+V)");
        QVERIFY(!cut->isEnabled() && !copy->isEnabled());
        QTextCursor c(e.textEdit()->document());
        c.setPosition(0);
        c.setPosition(3, QTextCursor::KeepAnchor);
        e.textEdit()->setTextCursor(c);
        QVERIFY(cut->isEnabled() && copy->isEnabled());
        cut->click();
        QCOMPARE(e.toPlainText(), QString(" def"));
        QCOMPARE(QApplication::clipboard()->text(), QString("abc"));
        QVERIFY(!cut->isEnabled() && !copy->isEnabled());

        QApplication::clipboard()->setText("xyz");
        // The clipboard change may be reported through the event loop, so this polls until the
        // button is enabled instead of checking once.
        QTRY_VERIFY(paste->isEnabled());
        // After the cut the text " def" has four characters, so position 4 is its end. Moving
        // without KeepAnchor also drops the selection, so the paste adds text and replaces none.
        c.setPosition(e.toPlainText().size());
        e.textEdit()->setTextCursor(c);
        paste->click();
        QCOMPARE(e.toPlainText(), QString(" defxyz"));
    }

    void destroyingWithTheCursorInAListIsClean()
    {
        // The document outlives the editor here, so a list freed by the editor would be touched below.
        QTextDocument doc;
        {
            MRichTextEdit e;
            e.textEdit()->setDocument(&doc);
            e.setText("Punkt");
            buttonWithTip(e, "Bullet list")->click();
            QVERIFY(e.textEdit()->textCursor().currentList());
            // Runs the slot once more while the cursor stands in the list, just before the editor
            // is destroyed, so that it has dealt with the list by then.
            e.slotCursorPositionChanged();
        }
        // A fresh cursor starts at position 0, in the paragraph that was made a bullet.
        QTextCursor c(&doc);
        QVERIFY(c.currentList());
        QCOMPARE(c.currentList()->format().style(), QTextListFormat::ListDisc);
    }
};

QTEST_MAIN(TestMRichTextEdit)
#include "tst_mrichtextedit.moc"
