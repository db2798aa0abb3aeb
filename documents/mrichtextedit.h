#ifndef MRICHTEXTEDIT_H
#define MRICHTEXTEDIT_H

#include <QPointer>
#include <QStringList>
#include <QTextCharFormat>
#include <QWidget>

#include <functional>

class QComboBox;
class QHBoxLayout;
class QSpacerItem;
class QTextEdit;
class QTextList;
class QToolButton;
class QVBoxLayout;

// A small rich-text editor: a row of formatting controls over a text edit. Its text comes out as
// body markup written by the program's own HTML writer.
class MRichTextEdit : public QWidget
{
    Q_OBJECT

public:
    explicit MRichTextEdit(QWidget* parent = nullptr);
    ~MRichTextEdit() override;

    void setHtml(const QString& text);
    void setText(const QString& text);
    void setPlainText(const QString& text);
    QString toHtml() const;
    QString toPlainText() const;
    QTextEdit* textEdit() const { return textArea; }

    // Asks for a colour (the colour dialog); tests replace it. An invalid colour means cancelled.
    static std::function<QColor(const QColor& initial, QWidget* parent)> askColor;

signals:
    void textChanged();

public slots:
    void textStyle(int index);
    void textSize(const QString& p);
    void textBold();
    void textItalic();
    void textUnderline();
    void textStrikeout();
    void textFgColor();
    void textBgColor();
    void textRemoveFormat();
    void listBullet(bool checked);
    void listOrdered(bool checked);
    void alignLeft();
    void alignCenter();
    void alignRight();
    void slotCurrentCharFormatChanged(const QTextCharFormat& format);
    void slotCursorPositionChanged();
    void slotClipboardDataChanged();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    QToolButton* makeToolButton(int iconId, bool checkable, const QString& tooltip);
    void addSeparator();
    void applyCharFormat(const QTextCharFormat& format);
    // Asks for the text or background colour of the selection (or the word at the cursor).
    QColor applyColor(bool foreground);
    void applyList(bool checked, int style);
    void applyAlignment(Qt::Alignment alignment);
    void showFont(const QFont& font);
    void showTextColor(const QColor& color);
    void showList(QTextList* list);

    QStringList styleNames;
    int headingSizes[4];
    QPointer<QTextList> lastList;
    QVBoxLayout* mainLayout;
    QWidget* toolbar;
    QHBoxLayout* toolbarLayout;
    QComboBox* styleBox;
    QComboBox* sizeBox;
    QToolButton* boldButton;
    QToolButton* italicButton;
    QToolButton* underlineButton;
    QToolButton* strikeButton;
    QToolButton* alignLeftButton;
    QToolButton* alignCenterButton;
    QToolButton* alignRightButton;
    QToolButton* bulletButton;
    QToolButton* orderedButton;
    QToolButton* colorButton;
    QToolButton* clearButton;
    QSpacerItem* spacer;
    QToolButton* undoButton;
    QToolButton* redoButton;
    QToolButton* cutButton;
    QToolButton* copyButton;
    QToolButton* pasteButton;
    QTextEdit* textArea;
};

#endif
