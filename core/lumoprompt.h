#ifndef LUMOPROMPT_H
#define LUMOPROMPT_H

#include <QList>
#include <QMessageBox>
#include <QMutex>
#include <QPair>
#include <QQueue>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;
class QInputDialog;
class QWidget;

// Every modal question and message box of the program goes through here, so that tests can
// answer in advance and no test ever waits on a real box. Every box carries the program's title
// (programTitle()), whatever its caller names it, and a text too long for the screen scrolls
// between the icon and the buttons, which stay on the screen.
class LumoPrompt
{
public:
    struct Shown
    {
        QString kind; // "ask", "askText", "askInt", "askItem", "choose", "warn", "inform", "informCheck",
                      // "critical", "saveFile", "openFile", "directory"
        QString title; // the caller's name of the box, else programTitle(); the box itself shows programTitle()
        QString text;
        QStringList buttons; // choose: the button names offered; askItem: the items
        Qt::TextFormat format = Qt::AutoText; // how the box shows the text
    };

    static LumoPrompt& instance();

    QMessageBox::StandardButton ask(QWidget* parent, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    // The same question with an icon of its own and a text behind the box's "Details" button.
    QMessageBox::StandardButton ask(QWidget* parent, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton, QMessageBox::Icon icon,
        const QString& detailedText);
    // An information box with a check box ("nicht erneut informieren."); returns the box's state when
    // closed. Test mode: the next queued check state, else the state given.
    bool informWithCheck(
        QWidget* parent, const QString& title, const QString& text, const QString& checkText, bool checked = false);
    // format: Qt::RichText for a text composed as rich text with outside text escaped, also where it
    // carries no tag (its entities would show as typed).
    void warn(QWidget* parent, const QString& title, const QString& text, Qt::TextFormat format = Qt::AutoText);
    void inform(QWidget* parent, const QString& title, const QString& text);
    // An information box that shows its text exactly as it stands: for texts that come from
    // outside (a sheet name from a file), which the box must not take for rich text.
    void informPlain(QWidget* parent, const QString& title, const QString& text);
    void critical(QWidget* parent, const QString& title, const QString& text);
    QString askText(QWidget* parent, const QString& title, const QString& label, const QString& defaultText, bool* ok);
    // An integer within min..max; *ok false when cancelled. Test mode answers from the text queue.
    int askInt(
        QWidget* parent, const QString& title, const QString& label, int value, int min, int max, int step, bool* ok);
    // One of the items, current preselected; when cancelled the current item with *ok false. Test
    // mode answers from the text queue; a text that is not an item of a list that cannot be edited
    // counts as cancelled.
    QString askItem(QWidget* parent, const QString& title, const QString& label, const QStringList& items,
        int current = 0, bool editable = false, bool* ok = nullptr);

    // Runs a callback right before every box (in test mode before each answer) while it lives: a
    // caller that holds a database transaction open ends it there, since a box runs the event loop.
    // Callbacks of scopes inside each other all run, the innermost first.
    class BeforeShow
    {
    public:
        explicit BeforeShow(const std::function<void()>& hook);
        ~BeforeShow();

    private:
        BeforeShow(const BeforeShow&) = delete;
        BeforeShow& operator=(const BeforeShow&) = delete;
        int id;
    };
    // A choice among named buttons, in their order: the index of the clicked one; with nobody to ask
    // the answer is defaultIndex. cancelIndex names the button that changes nothing: Escape and
    // closing the box answer it, and so does a box the program's end cuts short. Without one
    // (-1) the box cannot be closed without a choice.
    int choose(QWidget* parent, const QString& title, const QString& text, const QStringList& buttons,
        int defaultIndex = 0, int cancelIndex = -1);

    // A file or folder question (a save name, an existing file, a directory): the chosen path,
    // empty when cancelled. Test mode: the next queued file name, else cancelled.
    enum FileKind { SaveFile, OpenFile, Directory };
    QString askFileName(QWidget* parent, FileKind kind, const QString& title, const QString& start,
        const QString& filter = QString(), QString* selectedFilter = nullptr);
    // A file dialog the caller configured itself (a QFileDialog with its places, the import/export
    // dialog): true when it is answered without running it, *path then holding the chosen file
    // (empty: cancelled). False: the caller runs the real dialog. Test mode: the file hook sees the
    // dialog, then the next queued file name answers (with its filter in *selectedFilter when given).
    bool answerFileDialog(QWidget* dialog, QString* path, QString* selectedFilter = nullptr);
    // Test mode: runs for every file dialog answered through answerFileDialog. Empty removes it.
    void setFileDialogHook(const std::function<void(QWidget*)>& hook);

    // A box the caller shows and closes itself, one that stays open while the program goes on:
    // built as every box of the service, with the program's title and a text that scrolls when
    // long. Not modal; owned by parent.
    QMessageBox* makeBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
        QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    // Test mode: every box, message or input, is built as it would be shown and handed to the hook
    // before the answer comes from the queues, so that a test can look at it. Empty removes it.
    void setBoxHook(const std::function<void(QDialog*)>& hook);
    // Test mode: the part of the screen boxes and pop-ups are fitted into, in place of their
    // screen's available area; an empty rectangle gives the screen's again.
    void setScreenArea(const QRect& area);
    // The part of the screen a box (or any window of its own) is fitted into: that of the screen
    // of the window it opens over, the primary screen's for none or a null box; empty when there
    // is no screen.
    QRect screenArea(const QWidget* box) const;

    // Test mode: nothing modal appears; answers come from the queues, else the default
    // button (Cancel, then No, when there is none) and a cancelled text question.
    void setTestMode(bool on);
    bool testMode() const;
    void pushAnswer(QMessageBox::StandardButton answer);
    void pushText(const QString& text); // a null QString answers as a cancelled text question
    void pushChoice(int index); // the button index the next choice answers with, or Closed
    // Answers the next choice as a box closed without a button (Escape, the window's close button).
    static constexpr int Closed = -1;
    void pushCheck(bool ticked);
    // Empty answers as a cancelled file question; a non-empty filter is the one the user picked.
    void pushFileName(const QString& path, const QString& filter = QString());
    QList<Shown> shown() const;

    // The program is ending (a Unix signal): from now on every question is answered at once as
    // cancelled (Cancel, else Abort, Close or No, else the default), nothing is shown, and a box that
    // was open when it began ends the same way once it returns. Off again when the ending was refused.
    void setEnding(bool on);
    bool ending() const;
    void clearShown();
    // Test mode: runs for every box as it is answered, in the place of what the nested event loop
    // of a real modal box would run meanwhile (a peer lost, a timer). An empty function removes it.
    void setWhileOpen(const std::function<void(const Shown&)>& hook);

private:
    LumoPrompt() = default;
    LumoPrompt(const LumoPrompt&) = delete;
    LumoPrompt& operator=(const LumoPrompt&) = delete;

    using Builder = std::function<std::unique_ptr<QDialog>()>;
    // True when the call is answered without a box; *answer then holds the queued answer. build
    // makes the box that would be shown, for the test mode's box hook.
    bool answerWithoutBox(const QString& kind, const QString& title, const QString& text, const Builder& build,
        QMessageBox::StandardButton* answer, QString* textAnswer, int* choice = nullptr,
        const QStringList& buttons = QStringList(), bool* checkAnswer = nullptr, Qt::TextFormat format = Qt::AutoText);
    void message(QMessageBox::Icon icon, const QString& kind, QWidget* parent, const QString& title,
        const QString& text, Qt::TextFormat format = Qt::AutoText);

    // A message box as the service shows it: titled as the program, parented, the text fitted to
    // the screen.
    std::unique_ptr<QMessageBox> messageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
        Qt::TextFormat format = Qt::AutoText);
    std::unique_ptr<QInputDialog> inputDialog(QWidget* parent, const QString& label);
    // A text taller than the box's part of the screen goes into a scrolling area.
    void fitText(QMessageBox* box) const;

    // Runs a box modally; false when the program began ending meanwhile (its answer then counts as
    // cancelled).
    bool runBox(QDialog* box, const QString& kind, const QString& title);

    mutable QMutex m_mutex;
    bool m_testMode = false;
    bool m_ending = false;
    QQueue<QMessageBox::StandardButton> m_answers;
    QQueue<QString> m_texts;
    QQueue<int> m_choices;
    QQueue<bool> m_checks;
    QQueue<QPair<QString, QString>> m_fileNames;
    QList<Shown> m_shown;
    std::function<void(const Shown&)> m_whileOpen;
    QList<QPair<int, std::function<void()>>> m_beforeShow;
    int m_nextBeforeShow = 0;
    std::function<void(QWidget*)> m_fileDialogHook;
    std::function<void(QDialog*)> m_boxHook;
    QRect m_screenArea;
};

#endif
