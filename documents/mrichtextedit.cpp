/*
 * Builds a formatting toolbar over a QTextEdit and keeps the two in step both ways. A click on a
 * control runs a slot that changes the text through a QTextCursor; when the cursor or its format
 * changes, the edit's signals lead to the show methods, which set the controls to match. That way
 * back does not start a new edit, because the controls are connected by clicked, activated and
 * textActivated, which Qt emits for user action and not for setChecked or setCurrentIndex.
 */
#include "mrichtextedit.h"

#include "lumohtmlwriter.h"

#include "frame/geticon.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMimeData>
#include <QSpacerItem>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>

// One function shared by every editor and called without a check, so a replacement has to be
// callable: an empty std::function would throw.
std::function<QColor(const QColor&, QWidget*)> MRichTextEdit::askColor
    = [](const QColor& initial, QWidget* parent) { return QColorDialog::getColor(initial, parent); };

// The order matters: the toolbar and its layout come before the buttons that makeToolButton puts
// into them, and the buttons, heading sizes and text area come before showFont and
// textRemoveFormat, which use them.
MRichTextEdit::MRichTextEdit(QWidget* parent)
    : QWidget(parent)
{
    resize(819, 312);
    // The position in this list is the style number that textStyle receives and showFont selects,
    // so a new entry in between would shift both.
    styleNames << tr("Standard") << tr("Heading 1") << tr("Heading 2") << tr("Heading 3") << tr("Heading 4")
               << tr("Monospace");
    mainLayout = new QVBoxLayout(this);
    mainLayout->setSpacing(1);
    mainLayout->setContentsMargins(1, 1, 1, 1);
    toolbar = new QWidget(this);
    toolbarLayout = new QHBoxLayout(toolbar);
    toolbarLayout->setSpacing(2);
    toolbarLayout->setContentsMargins(0, 0, 0, 0);

    styleBox = new QComboBox(toolbar);
    styleBox->setEditable(true);
    styleBox->setFocusPolicy(Qt::ClickFocus);
    styleBox->setToolTip(tr("Paragraph formatting"));
    toolbarLayout->addWidget(styleBox);
    sizeBox = new QComboBox(toolbar);
    sizeBox->setEditable(true);
    sizeBox->setFocusPolicy(Qt::ClickFocus);
    sizeBox->setToolTip(tr("Font size"));
    toolbarLayout->addWidget(sizeBox);
    addSeparator();
    boldButton = makeToolButton(9, true, tr("Bold (CTRL+B)"));
    boldButton->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_B));
    italicButton = makeToolButton(10, true, tr("Italic (CTRL+I)"));
    italicButton->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_I));
    underlineButton = makeToolButton(11, true, tr("Underline (CTRL+U)"));
    underlineButton->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_U));
    strikeButton = makeToolButton(12, true, tr("Strike Out"));
    addSeparator();
    alignLeftButton = makeToolButton(13, true, tr("Align left"));
    alignCenterButton = makeToolButton(14, true, tr("Align center"));
    alignRightButton = makeToolButton(15, true, tr("Align right"));
    addSeparator();
    bulletButton = makeToolButton(16, true, tr("Bullet list"));
    orderedButton = makeToolButton(17, true, tr("Ordered list"));
    addSeparator();
    colorButton = new QToolButton(toolbar);
    colorButton->setToolTip(tr("Text foreground color"));
    colorButton->setFixedSize(16, 16);
    colorButton->setFocusPolicy(Qt::ClickFocus);
    colorButton->setIconSize(QSize(16, 16));
    toolbarLayout->addWidget(colorButton);
    showTextColor(QColor());
    addSeparator();
    clearButton = makeToolButton(6, false, tr("clear formatting"));
    spacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    toolbarLayout->addItem(spacer);
    addSeparator();
    undoButton = makeToolButton(3, false, tr("Undo (CTRL+Z)"));
    undoButton->setShortcut(QKeySequence::Undo);
    redoButton = makeToolButton(4, false, tr("Redo (CTRL+R)"));
    redoButton->setShortcut(QKeySequence::Redo);
    cutButton = makeToolButton(0, false, tr("Cut (CTRL+X)"));
    cutButton->setShortcut(QKeySequence::Cut);
    copyButton = makeToolButton(1, false, tr("Copy (CTRL+C)"));
    copyButton->setShortcut(QKeySequence::Copy);
    pasteButton = makeToolButton(2, false, tr("Paste (CTRL+V)"));
    pasteButton->setShortcut(QKeySequence::Paste);

    textArea = new QTextEdit(this);
    textArea->setAutoFormatting(QTextEdit::AutoNone);
    textArea->setTabChangesFocus(true);
    textArea->setTabStopDistance(40);
    mainLayout->addWidget(toolbar);
    mainLayout->addWidget(textArea);
    // With a focus proxy the focus would pass this widget by and focusInEvent would not run.
    setFocusProxy(nullptr);

    connect(textArea, &QTextEdit::currentCharFormatChanged, this, &MRichTextEdit::slotCurrentCharFormatChanged);
    connect(textArea, &QTextEdit::cursorPositionChanged, this, &MRichTextEdit::slotCursorPositionChanged);
    connect(textArea, &QTextEdit::textChanged, this, &MRichTextEdit::textChanged);

    // Used both ways: textStyle applies these point sizes and showFont recognises a heading by
    // them, so the four have to differ.
    headingSizes[0] = 18;
    headingSizes[1] = 16;
    headingSizes[2] = 14;
    headingSizes[3] = 12;
    styleBox->addItems(styleNames);
    connect(styleBox, QOverload<int>::of(&QComboBox::activated), this, &MRichTextEdit::textStyle);

    // The undo and redo buttons follow the document the edit has now. Giving the edit another one
    // with setDocument would leave them connected to the old one.
    QTextDocument* doc = textArea->document();
    connect(doc, &QTextDocument::undoAvailable, undoButton, &QWidget::setEnabled);
    connect(doc, &QTextDocument::redoAvailable, redoButton, &QWidget::setEnabled);
    // The signals report only changes, so the starting state is read once by hand.
    undoButton->setEnabled(doc->isUndoAvailable());
    redoButton->setEnabled(doc->isRedoAvailable());
    connect(undoButton, &QToolButton::clicked, textArea, &QTextEdit::undo);
    connect(redoButton, &QToolButton::clicked, textArea, &QTextEdit::redo);
    cutButton->setEnabled(false);
    copyButton->setEnabled(false);
    connect(textArea, &QTextEdit::copyAvailable, cutButton, &QWidget::setEnabled);
    connect(textArea, &QTextEdit::copyAvailable, copyButton, &QWidget::setEnabled);
    connect(cutButton, &QToolButton::clicked, textArea, &QTextEdit::cut);
    connect(copyButton, &QToolButton::clicked, textArea, &QTextEdit::copy);
    connect(pasteButton, &QToolButton::clicked, textArea, &QTextEdit::paste);
    if (QClipboard* clipboard = QApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &MRichTextEdit::slotClipboardDataChanged);

    connect(boldButton, &QToolButton::clicked, this, &MRichTextEdit::textBold);
    connect(italicButton, &QToolButton::clicked, this, &MRichTextEdit::textItalic);
    connect(underlineButton, &QToolButton::clicked, this, &MRichTextEdit::textUnderline);
    connect(strikeButton, &QToolButton::clicked, this, &MRichTextEdit::textStrikeout);
    connect(alignLeftButton, &QToolButton::clicked, this, &MRichTextEdit::alignLeft);
    connect(alignRightButton, &QToolButton::clicked, this, &MRichTextEdit::alignRight);
    connect(alignCenterButton, &QToolButton::clicked, this, &MRichTextEdit::alignCenter);
    connect(colorButton, &QToolButton::clicked, this, &MRichTextEdit::textFgColor);
    connect(clearButton, &QToolButton::clicked, this, &MRichTextEdit::textRemoveFormat);
    connect(bulletButton, &QToolButton::clicked, this, &MRichTextEdit::listBullet);
    connect(orderedButton, &QToolButton::clicked, this, &MRichTextEdit::listOrdered);

    for (int size : QFontDatabase::standardSizes())
        sizeBox->addItem(QString::number(size));
    connect(sizeBox, &QComboBox::textActivated, this, &MRichTextEdit::textSize);
    sizeBox->setCurrentIndex(
        sizeBox->findText(QString::number(QApplication::font().pointSize()), Qt::MatchFixedString));
    showFont(textArea->font());

    // Gives the empty document its starting format of 10 point and sets the size box to 10, in
    // place of the application font's size chosen above.
    textRemoveFormat();
}

MRichTextEdit::~MRichTextEdit() = default;

// Appends to the toolbar, so the order of the calls is the order on screen. Click focus keeps the
// buttons out of the Tab chain.
QToolButton* MRichTextEdit::makeToolButton(int iconId, bool checkable, const QString& tooltip)
{
    auto* button = new QToolButton(toolbar);
    button->setFocusPolicy(Qt::ClickFocus);
    button->setToolTip(tooltip);
    button->setIcon(getIcon(iconId));
    button->setIconSize(QSize(16, 16));
    button->setCheckable(checkable);
    toolbarLayout->addWidget(button);
    return button;
}

void MRichTextEdit::addSeparator()
{
    auto* line = new QFrame(toolbar);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    toolbarLayout->addWidget(line);
}

void MRichTextEdit::setHtml(const QString& text)
{
    textArea->setHtml(text);
}

// The first character alone decides: a text that starts with a less-than sign is read as HTML,
// while one with a space before that sign is shown literally, tags included. An empty text goes
// the plain way and clears the editor.
void MRichTextEdit::setText(const QString& text)
{
    if (!text.isEmpty() && text.startsWith(QLatin1Char('<')))
        setHtml(text);
    else
        setPlainText(text);
}

void MRichTextEdit::setPlainText(const QString& text)
{
    textArea->setPlainText(text);
}

QString MRichTextEdit::toPlainText() const
{
    return textArea->toPlainText();
}

// Writes the document into a memory buffer and decodes it as UTF-8. The result ends before the
// first zero byte, if there is one, so the string holds no null character.
QString MRichTextEdit::toHtml() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    LumoHtmlWriter writer;
    writer.plainSpaces = true;
    writer.noImages = true;
    writer.bodyOnly = true;
    writer.write(&buffer, textArea->document());
    QByteArray bytes = buffer.data();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes);
}

void MRichTextEdit::focusInEvent(QFocusEvent*)
{
    textArea->setFocus(Qt::TabFocusReason);
}

// Merging changes just the properties set in the format, so making a word bold keeps its colour
// and size. Without a selection the word at the cursor is taken; it is selected in a copy of the
// cursor, so nothing becomes highlighted. The second merge sets the format for what is typed next.
void MRichTextEdit::applyCharFormat(const QTextCharFormat& format)
{
    QTextCursor cursor = textArea->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
    textArea->mergeCurrentCharFormat(format);
    textArea->setFocus(Qt::TabFocusReason);
}

// A checkable button has already switched when clicked arrives, so isChecked gives the wanted new
// state. Normal weight is set explicitly, because a merge can add or change a property but not
// remove one.
void MRichTextEdit::textBold()
{
    QTextCharFormat f;
    f.setFontWeight(boldButton->isChecked() ? QFont::Bold : QFont::Normal);
    applyCharFormat(f);
}

void MRichTextEdit::textItalic()
{
    QTextCharFormat f;
    f.setFontItalic(italicButton->isChecked());
    applyCharFormat(f);
}

void MRichTextEdit::textUnderline()
{
    QTextCharFormat f;
    f.setFontUnderline(underlineButton->isChecked());
    applyCharFormat(f);
}

void MRichTextEdit::textStrikeout()
{
    QTextCharFormat f;
    f.setFontStrikeOut(strikeButton->isChecked());
    applyCharFormat(f);
}

void MRichTextEdit::textSize(const QString& p)
{
    const qreal size = p.toDouble();
    if (size > 0) {
        QTextCharFormat f;
        f.setFontPointSize(size);
        applyCharFormat(f);
    }
}

void MRichTextEdit::textFgColor()
{
    const QColor color = applyColor(true);
    textArea->setFocus(Qt::TabFocusReason);
    showTextColor(color);
}

void MRichTextEdit::textBgColor()
{
    applyColor(false);
}

// Writes a full format back with setCharFormat, because a merge could not take a colour away, as
// the cancelled case needs.
QColor MRichTextEdit::applyColor(bool foreground)
{
    const QColor color = askColor(foreground ? textArea->textColor() : textArea->textBackgroundColor(), this);
    QTextCursor cursor = textArea->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    QTextCharFormat f = cursor.charFormat();
    // A cancelled choice removes the colour.
    if (color.isValid())
        foreground ? f.setForeground(color) : f.setBackground(color);
    else
        foreground ? f.clearForeground() : f.clearBackground();
    cursor.setCharFormat(f);
    textArea->setCurrentCharFormat(f);
    return color;
}

// Wipes the character format of the selection, or of the paragraph at the cursor, before laying
// the style on it, so nothing of an earlier style is left. Index 2, for example, gives
// headingSizes[1], 16 point, bold and italic; 0 adds nothing and leaves the text plain. The edit
// block makes it one undo step.
void MRichTextEdit::textStyle(int index)
{
    QTextCursor cursor = textArea->textCursor();
    cursor.beginEditBlock();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::BlockUnderCursor);
    QTextCharFormat plain;
    cursor.setCharFormat(plain);
    textArea->setCurrentCharFormat(plain);

    QTextCharFormat f;
    if (index >= 1 && index <= 4) {
        f.setFontPointSize(headingSizes[index - 1]);
        f.setFontWeight(QFont::Bold);
        if (index == 2 || index == 4)
            f.setFontItalic(true);
    } else if (index == 5) {
        f = cursor.charFormat();
        f.setFontFamily(QStringLiteral("Monospace"));
        f.setFontStyleHint(QFont::Monospace);
        f.setFontStyleStrategy(QFont::PreferDefault);
        f.setFontFixedPitch(true);
    }
    cursor.setCharFormat(f);
    textArea->setCurrentCharFormat(f);
    cursor.endEditBlock();
}

// Both list buttons may be off but not both on, so the other one is unchecked by hand. setChecked
// does not emit clicked, so listOrdered does not run in turn.
void MRichTextEdit::listBullet(bool checked)
{
    if (checked)
        orderedButton->setChecked(false);
    applyList(checked, QTextListFormat::ListDisc);
}

void MRichTextEdit::listOrdered(bool checked)
{
    if (checked)
        bulletButton->setChecked(false);
    applyList(checked, QTextListFormat::ListDecimal);
}

void MRichTextEdit::applyList(bool checked, int style)
{
    QTextCursor cursor = textArea->textCursor();
    cursor.beginEditBlock();
    if (checked) {
        // Starting from the format of the list the cursor is in keeps its indent when only the
        // style changes.
        QTextListFormat format = cursor.currentList() ? cursor.currentList()->format() : QTextListFormat();
        format.setStyle(QTextListFormat::Style(style));
        cursor.createList(format);
    } else {
        // Setting a fresh block format replaces the old one and with it the link to the list,
        // which takes the paragraph out of it. Just the indent is carried over.
        QTextBlockFormat block;
        block.setIndent(cursor.blockFormat().indent());
        cursor.setBlockFormat(block);
    }
    cursor.endEditBlock();
    textArea->setFocus(Qt::TabFocusReason);
}

void MRichTextEdit::applyAlignment(Qt::Alignment alignment)
{
    QTextCursor cursor = textArea->textCursor();
    cursor.beginEditBlock();
    QTextBlockFormat block = cursor.blockFormat();
    block.setAlignment(alignment);
    cursor.setBlockFormat(block);
    cursor.endEditBlock();
    slotCursorPositionChanged();
    textArea->setFocus(Qt::TabFocusReason);
}

void MRichTextEdit::alignLeft()
{
    applyAlignment(Qt::AlignLeft);
}

void MRichTextEdit::alignCenter()
{
    applyAlignment(Qt::AlignCenter);
}

void MRichTextEdit::alignRight()
{
    applyAlignment(Qt::AlignRight);
}

// Resets the whole document, not just the selection. The cursor is remembered first and put back
// at the end; its position still fits, because formats change here but no characters do.
void MRichTextEdit::textRemoveFormat()
{
    QTextCharFormat f;
    f.setFontWeight(QFont::Normal);
    f.setFontUnderline(false);
    f.setFontStrikeOut(false);
    f.setFontItalic(false);
    f.setFontPointSize(10);
    for (QToolButton* b : { boldButton, underlineButton, italicButton, strikeButton })
        b->setChecked(false);
    sizeBox->setCurrentIndex(sizeBox->findText(QStringLiteral("10")));
    f.clearForeground();
    f.clearBackground();

    const QTextCursor remembered = textArea->textCursor();
    QTextCursor all = remembered;
    all.select(QTextCursor::Document);
    // This replaces the old format, so colours and font families vanish because f does not name
    // them.
    all.setCharFormat(f);
    all.mergeCharFormat(f);
    textArea->setTextCursor(all);
    textArea->mergeCurrentCharFormat(f);
    // The paragraphs' block formats are replaced too: alignment, indent and list membership go,
    // and a bottom margin of 12 remains.
    QTextBlockFormat block;
    block.setBottomMargin(12);
    all.setBlockFormat(block);
    textArea->setTextCursor(remembered);
}

// A colour counts only if it is set explicitly and opaque; a half-transparent red shows as the
// default text colour.
void MRichTextEdit::slotCurrentCharFormatChanged(const QTextCharFormat& format)
{
    showFont(format.font());
    const QBrush brush = format.foreground();
    showTextColor(format.hasProperty(QTextFormat::ForegroundBrush) && brush.isOpaque() ? brush.color() : QColor());
}

void MRichTextEdit::showList(QTextList* list)
{
    const int style = list ? list->format().style() : 0;
    bulletButton->setChecked(list && style == QTextListFormat::ListDisc);
    orderedButton->setChecked(list && style == QTextListFormat::ListDecimal);
}

// A heading is found by its size alone: 14 equals headingSizes[2] and gives style 3, while 10
// matches none and leaves 0. A size that the size box lacks makes findText return -1, which clears
// the box. Weights above medium, demi-bold included, count as bold.
void MRichTextEdit::showFont(const QFont& font)
{
    const int size = int(font.pointSize());
    sizeBox->setCurrentIndex(sizeBox->findText(QString::number(size), Qt::MatchFixedString));
    boldButton->setChecked(font.weight() > QFont::Medium);
    italicButton->setChecked(font.italic());
    underlineButton->setChecked(font.underline());
    strikeButton->setChecked(font.strikeOut());
    int style = 0;
    for (int i = 0; i < 4; ++i) {
        if (size == headingSizes[i]) {
            style = i + 1;
            break;
        }
    }
    if (style == 0 && font.fixedPitch() && font.family() == QLatin1String("Monospace"))
        style = 5;
    styleBox->setCurrentIndex(style);
    showList(textArea->textCursor().currentList());
}

// Needs only colorButton, so the constructor can call it before the text area exists.
void MRichTextEdit::showTextColor(const QColor& color)
{
    QPixmap pixmap(colorButton->iconSize());
    pixmap.fill(color.isValid() ? color : QApplication::palette().color(QPalette::WindowText));
    colorButton->setIcon(pixmap);
}

// lastList is a QPointer and becomes null by itself when its list is deleted, so the comparison
// does not touch a dead list. While it is null both conditions fail and the controls are set anew.
void MRichTextEdit::slotCursorPositionChanged()
{
    QTextList* l = textArea->textCursor().currentList();
    if ((lastList && l == lastList) || (lastList && l && lastList->format().style() == l->format().style()))
        return;
    lastList = l;
    showList(l);
    const Qt::Alignment a = textArea->alignment();
    alignRightButton->setChecked(a & Qt::AlignRight);
    alignCenterButton->setChecked(a & Qt::AlignHCenter);
    // Left covers whatever is neither right nor centred, so justified text shows as left.
    alignLeftButton->setChecked(!(a & (Qt::AlignRight | Qt::AlignHCenter)));
}

// Paste is offered for text only: a clipboard holding just a picture disables the button.
void MRichTextEdit::slotClipboardDataChanged()
{
    if (const QMimeData* data = QApplication::clipboard()->mimeData())
        pasteButton->setEnabled(data->hasText());
}
