/*
 * Puts the program's questions and messages on the screen, or answers them itself when no box can
 * or may be shown. A question presets its answer, wraps the making of its box in a build function
 * and calls answerWithoutBox(): true means the preset or a queued test answer stands, false means
 * the caller builds the box and runs it through runBox(). File questions have no build function
 * and use Qt's static file dialogs. The flags, queues and hooks behind this sit in one instance
 * under a mutex, which is released before a hook or box runs.
 */
#include "lumoprompt.h"

#include "debuglog.h"
#include "lumohelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QThread>

namespace {

// A box can only be shown by a widget application with a screen, from its own thread.
bool guiAvailable()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QGuiApplication::primaryScreen() && QThread::currentThread() == app->thread();
}

// The debug log shows which box the program waits on, and the answers it offers, written out
// before it waits.
void shownInLog(const QString& kind, const QString& title, const QStringList& buttons = QStringList())
{
    if (buttons.isEmpty())
        qDebug("showing %s box \"%s\"", qUtf8Printable(kind), qUtf8Printable(title));
    else
        qDebug("showing %s box \"%s\" [%s]", qUtf8Printable(kind), qUtf8Printable(title),
            qUtf8Printable(buttons.join(QLatin1Char('|'))));
    flushDebugLog();
}

// What the log and the test mode call a box its caller gave no name: the title it shows.
QString boxTitle(const QString& title)
{
    return title.isEmpty() ? programTitle() : title;
}

// The index of a button of a choice, kept on the button itself.
const char* const choiceIndex = "lumoChoice";

// Of the screen's height, what a box's title bar, margins, check box and buttons take besides its
// text; the text may have the rest.
constexpr int besideText = 240;
// A text box stays wide enough to read a sentence in.
constexpr int narrowestText = 240;

QWidget* boxParent(QWidget* parent)
{
    return parent ? parent : QApplication::activeWindow();
}

// What a question answers when nobody can be asked. The default comes first, so Yes|No with
// default Yes gives Yes, and without a default No. Without a default, buttons with neither Cancel
// nor No, such as Ok alone, give NoButton.
QMessageBox::StandardButton fallbackAnswer(
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    if (defaultButton != QMessageBox::NoButton)
        return defaultButton;
    if (buttons & QMessageBox::Cancel)
        return QMessageBox::Cancel;
    if (buttons & QMessageBox::No)
        return QMessageBox::No;
    return QMessageBox::NoButton;
}

// What a box answers when the program ends under it: what Escape would give, else its default.
QMessageBox::StandardButton cancelledAnswer(
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    // The order decides between several ways out: Yes|No|Cancel gives Cancel. The default matters
    // only when none of the four is offered, so Yes|No with default Yes gives No here, unlike in
    // fallbackAnswer().
    for (QMessageBox::StandardButton b :
        { QMessageBox::Cancel, QMessageBox::Abort, QMessageBox::Close, QMessageBox::No }) {
        if (buttons & b)
            return b;
    }
    return defaultButton;
}

} // namespace

LumoPrompt& LumoPrompt::instance()
{
    static LumoPrompt prompt;
    return prompt;
}

// Decides whether a box is needed. True tells the caller to use the values its pointers lead to:
// they are changed only in test mode and only when their queue holds something, so the caller must
// preset them. While the program ends, or without a usable screen outside test mode, it returns
// before a hook runs. False comes after the beforeShow hooks and leaves it to the caller to show
// its box.
bool LumoPrompt::answerWithoutBox(const QString& kind, const QString& title, const QString& text, const Builder& build,
    QMessageBox::StandardButton* answer, QString* textAnswer, int* choice, const QStringList& buttons,
    bool* checkAnswer, Qt::TextFormat format)
{
    std::function<void(const Shown&)> whileOpen;
    std::function<void(QDialog*)> boxHook;
    QList<QPair<int, std::function<void()>>> beforeShow;
    {
        QMutexLocker lock(&m_mutex);
        if (m_ending) {
            qDebug("%s while the program ends, answered as cancelled: %s: %s", qUtf8Printable(kind),
                qUtf8Printable(title), qUtf8Printable(text));
            return true;
        }
        if (!m_testMode && !guiAvailable())
            return true;
        // A copy, since the hooks run without the lock: a hook may then use the prompt's own
        // methods, even add or remove a BeforeShow, without disturbing this round.
        beforeShow = m_beforeShow;
    }
    // The hook registered last runs first. An answer, text, choice or tick pushed by such a hook
    // still counts for this question, as those queues are read afterwards.
    for (auto hook = beforeShow.crbegin(); hook != beforeShow.crend(); ++hook)
        hook->second();
    {
        QMutexLocker lock(&m_mutex);
        if (!m_testMode)
            return false;
        m_shown.append({ kind, title, text, buttons, format });
        if (answer && !m_answers.isEmpty())
            *answer = m_answers.dequeue();
        if (textAnswer && !m_texts.isEmpty())
            *textAnswer = m_texts.dequeue();
        if (choice && !m_choices.isEmpty())
            *choice = m_choices.dequeue();
        if (checkAnswer && !m_checks.isEmpty())
            *checkAnswer = m_checks.dequeue();
        whileOpen = m_whileOpen;
        boxHook = m_boxHook;
    }
    // Only a box of this thread's widgets can be built.
    if (boxHook && build && guiAvailable()) {
        // The box is built but not shown, and is destroyed at the end of this block, so the hook
        // must not keep the pointer.
        const std::unique_ptr<QDialog> box = build();
        boxHook(box.get());
    }
    // Stands for the time a box would be open. This question's answer has already been taken, so
    // anything the hook pushes goes to a later one.
    if (whileOpen)
        whileOpen({ kind, title, text, buttons, format });
    return true;
}

QRect LumoPrompt::screenArea(const QWidget* box) const
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_testMode && !m_screenArea.isEmpty())
            return m_screenArea;
    }
    // A box opens over its parent, on the parent's screen.
    const QWidget* over = box && box->parentWidget() ? box->parentWidget()->window() : nullptr;
    // Without a screen the result is an empty rectangle, which makes fitText() leave the box
    // alone.
    QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Keeps a long text from making the box taller than the screen. The text is measured at the width
// the box is to give it; if it fits, only a minimum width is set, otherwise a scroll area takes
// the label's cell in the grid. Text and format must be set before the call, as the label is read
// here once.
void LumoPrompt::fitText(QMessageBox* box) const
{
    // This is Qt's own object name for the text label. If the label or the grid is not found, the
    // box keeps Qt's layout.
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    const int at = grid && label ? grid->indexOf(label) : -1;
    const QRect area = screenArea(box);
    if (at < 0 || area.isEmpty() || label->text().isEmpty())
        return;
    // The width the box gives its text: its natural width, but a long text is wrapped at half the
    // screen and at most 500 pixels, as a message box does.
    QLabel measure;
    measure.setFont(label->font());
    measure.setTextFormat(label->textFormat());
    measure.setText(label->text());
    const int natural = measure.sizeHint().width();
    // A natural width of 1200 on a screen 1920 wide gives min(960, 500) = 500; on one 400 wide,
    // half is 200 and narrowestText raises it to 240. A short text of 100 keeps its 100.
    const int width = qMin(natural, qMax(qMin(area.width() / 2, 500), narrowestText));
    measure.setWordWrap(true);
    const int tall = measure.heightForWidth(width);
    // A screen area 1080 high leaves 840 for the text; one 300 high would leave 60, so 120 is
    // taken.
    const int room = qMax(area.height() - besideText, 120);
    if (tall <= room) {
        // The box itself would wrap a long text at its own width less the icon, narrower than
        // measured here, and grow past the screen: the text keeps the width it was measured at.
        label->setMinimumWidth(qMin(natural, width));
        return;
    }

    auto* scroll = new QScrollArea(box);
    scroll->setObjectName(QStringLiteral("lumo_msgbox_scroll"));
    auto* text = new QLabel(scroll);
    text->setObjectName(QStringLiteral("lumo_msgbox_text"));
    text->setTextFormat(label->textFormat());
    text->setText(label->text());
    text->setWordWrap(true);
    text->setAlignment(label->alignment());
    text->setTextInteractionFlags(label->textInteractionFlags());
    text->setOpenExternalLinks(label->openExternalLinks());
    text->setContentsMargins(label->contentsMargins());
    scroll->setWidget(text);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so the width reserved for it below is right and the text keeps the width it
    // was measured at.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setFixedSize(width + scroll->verticalScrollBar()->sizeHint().width() + 2 * scroll->frameWidth(), room);
    int row = 0;
    int column = 0;
    int rows = 1;
    int columns = 1;
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    // The box's own label keeps the text, for its copy key, but takes no room.
    label->hide();
    grid->addWidget(scroll, row, column, rows, columns);
}

std::unique_ptr<QMessageBox> LumoPrompt::messageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton, Qt::TextFormat format)
{
    // Created with an empty text so that the format is in force before the text arrives; with
    // Qt::PlainText, markup in it is then shown as written.
    auto box = std::make_unique<QMessageBox>(icon, programTitle(), QString(), buttons, boxParent(parent));
    box->setTextFormat(format);
    box->setText(text);
    if (defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(defaultButton);
    return box;
}

std::unique_ptr<QInputDialog> LumoPrompt::inputDialog(QWidget* parent, const QString& label)
{
    auto dialog = std::make_unique<QInputDialog>(boxParent(parent));
    dialog->setWindowTitle(programTitle());
    dialog->setLabelText(label);
    return dialog;
}

// A box for callers that show it themselves: it is not run here and takes no part in the test
// queues, the log or the ending answers. The raw pointer passes to the caller; a parent widget, if
// there is one, also deletes it along with itself.
QMessageBox* LumoPrompt::makeBox(
    QWidget* parent, QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons)
{
    std::unique_ptr<QMessageBox> box = messageBox(parent, icon, text, buttons, QMessageBox::NoButton);
    if (buttons & QMessageBox::Ok)
        box->setDefaultButton(QMessageBox::Ok);
    box->setModal(false);
    fitText(box.get());
    return box.release();
}

QMessageBox::StandardButton LumoPrompt::ask(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return ask(parent, title, text, buttons, defaultButton, QMessageBox::Question, QString());
}

QMessageBox::StandardButton LumoPrompt::ask(QWidget* parent, const QString& titleGiven, const QString& text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton, QMessageBox::Icon icon,
    const QString& detailedText)
{
    const QString title = boxTitle(titleGiven);
    // The preset for answerWithoutBox(): while the program ends, what Escape would give; otherwise
    // the fallback, which test mode also returns when no answer is queued.
    QMessageBox::StandardButton answer
        = ending() ? cancelledAnswer(buttons, defaultButton) : fallbackAnswer(buttons, defaultButton);
    // Test mode builds the box for its hook, the normal way builds it to run it. The captures are
    // references, so the function must not outlive this call.
    const auto build = [&] {
        std::unique_ptr<QMessageBox> box = messageBox(parent, icon, text, buttons, defaultButton);
        if (!detailedText.isEmpty())
            box->setDetailedText(detailedText);
        fitText(box.get());
        return box;
    };
    if (answerWithoutBox(QStringLiteral("ask"), title, text, build, &answer, nullptr)) {
        if (!testMode() && !ending())
            qDebug("question without a screen, answered %d: %s: %s", int(answer), qUtf8Printable(title),
                qUtf8Printable(text));
        return answer;
    }
    const std::unique_ptr<QMessageBox> box = build();
    if (!runBox(box.get(), QStringLiteral("ask"), title))
        return cancelledAnswer(buttons, defaultButton);
    return QMessageBox::StandardButton(box->result());
}

bool LumoPrompt::informWithCheck(
    QWidget* parent, const QString& titleGiven, const QString& text, const QString& checkText, bool checked)
{
    const QString title = boxTitle(titleGiven);
    const auto build = [&] {
        std::unique_ptr<QMessageBox> box
            = messageBox(parent, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
        auto* check = new QCheckBox(checkText, box.get());
        check->setChecked(checked);
        box->setCheckBox(check);
        fitText(box.get());
        return box;
    };
    // checked is both the start state and the place for the answer: untouched it returns as given,
    // and a queued tick replaces it.
    if (answerWithoutBox(
            QStringLiteral("informCheck"), title, text, build, nullptr, nullptr, nullptr, QStringList(), &checked)) {
        if (!testMode() && !ending())
            qDebug("%s: %s", qUtf8Printable(title), qUtf8Printable(text));
        return checked;
    }
    const std::unique_ptr<QMessageBox> box = build();
    runBox(box.get(), QStringLiteral("informCheck"), title);
    return box->checkBox()->isChecked();
}

void LumoPrompt::message(QMessageBox::Icon icon, const QString& kind, QWidget* parent, const QString& titleGiven,
    const QString& text, Qt::TextFormat format)
{
    const QString title = boxTitle(titleGiven);
    const auto build = [&] {
        std::unique_ptr<QMessageBox> box = messageBox(parent, icon, text, QMessageBox::Ok, QMessageBox::Ok, format);
        fitText(box.get());
        return box;
    };
    if (answerWithoutBox(kind, title, text, build, nullptr, nullptr, nullptr, QStringList(), nullptr, format)) {
        if (!testMode() && !ending()) {
            // Without a box the log takes the message, with warnings and errors at warning level
            // so that they stand out from plain notices.
            if (icon == QMessageBox::Information)
                qDebug("%s: %s", qUtf8Printable(title), qUtf8Printable(text));
            else
                qWarning("%s: %s", qUtf8Printable(title), qUtf8Printable(text));
        }
        return;
    }
    // The built box is a temporary that lives until the end of this statement, so it outlasts
    // runBox().
    runBox(build().get(), kind, title);
}

void LumoPrompt::warn(QWidget* parent, const QString& title, const QString& text, Qt::TextFormat format)
{
    message(QMessageBox::Warning, QStringLiteral("warn"), parent, title, text, format);
}

void LumoPrompt::inform(QWidget* parent, const QString& title, const QString& text)
{
    message(QMessageBox::Information, QStringLiteral("inform"), parent, title, text);
}

void LumoPrompt::informPlain(QWidget* parent, const QString& title, const QString& text)
{
    message(QMessageBox::Information, QStringLiteral("inform"), parent, title, text, Qt::PlainText);
}

void LumoPrompt::critical(QWidget* parent, const QString& title, const QString& text)
{
    message(QMessageBox::Critical, QStringLiteral("critical"), parent, title, text);
}

QString LumoPrompt::askText(
    QWidget* parent, const QString& titleGiven, const QString& label, const QString& defaultText, bool* ok)
{
    const QString title = boxTitle(titleGiven);
    QString answer;
    const auto build = [&] {
        std::unique_ptr<QInputDialog> dialog = inputDialog(parent, label);
        dialog->setInputMode(QInputDialog::TextInput);
        dialog->setTextValue(defaultText);
        return dialog;
    };
    if (answerWithoutBox(QStringLiteral("askText"), title, label, build, nullptr, &answer)) {
        // A null answer is a cancelled question: nothing queued, or nobody to ask.
        if (!testMode() && !ending())
            qDebug("text question without a screen, cancelled: %s: %s", qUtf8Printable(title), qUtf8Printable(label));
        // Null and empty differ: a queued text that is empty but not null is an answer, and ok
        // becomes true for it.
        if (ok)
            *ok = !answer.isNull();
        return answer;
    }
    const std::unique_ptr<QInputDialog> dialog = build();
    const bool given = runBox(dialog.get(), QStringLiteral("askText"), title) && dialog->result() == QDialog::Accepted;
    if (ok)
        *ok = given;
    return given ? dialog->textValue() : QString();
}

int LumoPrompt::askInt(
    QWidget* parent, const QString& titleGiven, const QString& label, int value, int min, int max, int step, bool* ok)
{
    const QString title = boxTitle(titleGiven);
    QString answer;
    const auto build = [&] {
        std::unique_ptr<QInputDialog> dialog = inputDialog(parent, label);
        dialog->setInputMode(QInputDialog::IntInput);
        dialog->setIntRange(min, max);
        dialog->setIntValue(value);
        dialog->setIntStep(step);
        return dialog;
    };
    if (answerWithoutBox(QStringLiteral("askInt"), title, label, build, nullptr, &answer)) {
        bool given = false;
        // The answer comes from the text queue and is parsed here. With a range of 1 to 10, a
        // queued 15 gives 10 and counts as given; abc, or nothing queued, gives value with ok
        // false.
        const int n = answer.toInt(&given);
        if (ok)
            *ok = given;
        return given ? qBound(min, n, max) : value;
    }
    const std::unique_ptr<QInputDialog> dialog = build();
    const bool given = runBox(dialog.get(), QStringLiteral("askInt"), title) && dialog->result() == QDialog::Accepted;
    if (ok)
        *ok = given;
    return given ? dialog->intValue() : value;
}

QString LumoPrompt::askItem(QWidget* parent, const QString& titleGiven, const QString& label, const QStringList& items,
    int current, bool editable, bool* ok)
{
    const QString title = boxTitle(titleGiven);
    // QStringList::value() gives an empty string for an index outside the list, so current may be
    // -1.
    const QString cancelled = items.value(current);
    QString answer;
    const auto build = [&] {
        std::unique_ptr<QInputDialog> dialog = inputDialog(parent, label);
        dialog->setComboBoxItems(items);
        dialog->setTextValue(cancelled);
        dialog->setComboBoxEditable(editable);
        return dialog;
    };
    if (answerWithoutBox(QStringLiteral("askItem"), title, label, build, nullptr, &answer, nullptr, items)) {
        const bool given = !answer.isNull() && (editable || items.contains(answer));
        if (!testMode() && !ending())
            qDebug("item question without a screen, cancelled: %s: %s", qUtf8Printable(title), qUtf8Printable(label));
        if (ok)
            *ok = given;
        // Unlike askText(), a cancelled question returns the current item, so only ok tells it
        // from a choice.
        return given ? answer : cancelled;
    }
    const std::unique_ptr<QInputDialog> dialog = build();
    const bool given = runBox(dialog.get(), QStringLiteral("askItem"), title) && dialog->result() == QDialog::Accepted;
    if (ok)
        *ok = given;
    return given ? dialog->textValue() : cancelled;
}

LumoPrompt::BeforeShow::BeforeShow(const std::function<void()>& hook)
{
    LumoPrompt& prompt = instance();
    QMutexLocker lock(&prompt.m_mutex);
    // Hooks cannot be compared with each other, so a number identifies the entry for the
    // destructor; each registration raises it by one.
    id = ++prompt.m_nextBeforeShow;
    prompt.m_beforeShow.append(qMakePair(id, hook));
}

LumoPrompt::BeforeShow::~BeforeShow()
{
    LumoPrompt& prompt = instance();
    QMutexLocker lock(&prompt.m_mutex);
    // Only the entry with this object's id goes, wherever it stands, so the objects need not be
    // destroyed in reverse order.
    for (int i = prompt.m_beforeShow.size() - 1; i >= 0; --i) {
        if (prompt.m_beforeShow.at(i).first == id) {
            prompt.m_beforeShow.removeAt(i);
            break;
        }
    }
}

int LumoPrompt::choose(QWidget* parent, const QString& titleGiven, const QString& text, const QStringList& buttons,
    int defaultIndex, int cancelIndex)
{
    const QString title = boxTitle(titleGiven);
    const bool cancels = cancelIndex >= 0 && cancelIndex < buttons.size();
    // What a box closed without a choice answers: one that cannot be closed so keeps its default.
    const int closed = cancels ? cancelIndex : defaultIndex;
    // For three buttons, default 0 and cancel 2, an ending program answers 2 and a missing screen
    // 0. With cancel -1 both give 0.
    int choice = ending() ? closed : defaultIndex;
    const auto build = [&] {
        std::unique_ptr<QMessageBox> box
            = messageBox(parent, QMessageBox::Question, text, QMessageBox::NoButton, QMessageBox::NoButton);
        for (int i = 0; i < buttons.size(); ++i) {
            QPushButton* button = box->addButton(buttons.at(i), QMessageBox::ActionRole);
            // The result of exec() is no index for buttons added by text, so each button carries
            // its place in the list.
            button->setProperty(choiceIndex, i);
            if (i == defaultIndex)
                box->setDefaultButton(button);
            if (cancels && i == cancelIndex)
                box->setEscapeButton(button);
        }
        fitText(box.get());
        return box;
    };
    if (answerWithoutBox(QStringLiteral("choose"), title, text, build, nullptr, nullptr, &choice, buttons)) {
        // A queued Closed plays the user closing the box, and takes the same answer as closing a
        // real one.
        if (choice == Closed)
            choice = closed;
        if (!testMode() && !ending())
            qDebug("choice without a screen, answered %d: %s: %s", choice, qUtf8Printable(title), qUtf8Printable(text));
        return choice;
    }
    const std::unique_ptr<QMessageBox> box = build();
    if (!runBox(box.get(), QStringLiteral("choose"), title) || !box->clickedButton())
        return closed;
    bool given = false;
    // A button without the property is not from the list: Qt adds an OK by itself to a box that
    // has no buttons. It counts as closing.
    const int clicked = box->clickedButton()->property(choiceIndex).toInt(&given);
    return given ? clicked : closed;
}

QString LumoPrompt::askFileName(QWidget* parent, FileKind kind, const QString& title, const QString& start,
    const QString& filter, QString* selectedFilter)
{
    // Indexed by kind, so the strings must stand in the order of FileKind's values.
    static const char* const kinds[] = { "saveFile", "openFile", "directory" };
    const QString kindName = QString::fromLatin1(kinds[kind]);
    QString answer;
    {
        QMutexLocker lock(&m_mutex);
        // Taken before answerWithoutBox(), which does not read the file queue; a name pushed by a
        // beforeShow hook is therefore too late for this question.
        if (m_testMode && !m_fileNames.isEmpty()) {
            const QPair<QString, QString> queued = m_fileNames.dequeue();
            answer = queued.first;
            if (selectedFilter && !queued.second.isEmpty())
                *selectedFilter = queued.second;
        }
    }
    if (answerWithoutBox(kindName, title, start, Builder(), nullptr, nullptr)) {
        if (ending())
            return QString();
        if (!testMode())
            qDebug("file question without a screen, cancelled: %s", qUtf8Printable(title));
        return answer;
    }
    shownInLog(kindName, title);
    switch (kind) {
    case SaveFile:
        answer = QFileDialog::getSaveFileName(boxParent(parent), title, start, filter, selectedFilter);
        break;
    case OpenFile:
        answer = QFileDialog::getOpenFileName(boxParent(parent), title, start, filter, selectedFilter);
        break;
    case Directory:
        answer = QFileDialog::getExistingDirectory(boxParent(parent), title, start, QFileDialog::ShowDirsOnly);
        break;
    }
    return ending() ? QString() : answer;
}

// For a file dialog the caller built itself. False means the caller must show it, and path and
// selectedFilter are untouched. True means the matter is settled, and an empty path stands for a
// cancelled dialog.
bool LumoPrompt::answerFileDialog(QWidget* dialog, QString* path, QString* selectedFilter)
{
    QString answer;
    QString filter;
    std::function<void(QWidget*)> hook;
    {
        QMutexLocker lock(&m_mutex);
        if (m_testMode) {
            hook = m_fileDialogHook;
            if (!m_fileNames.isEmpty()) {
                const QPair<QString, QString> queued = m_fileNames.dequeue();
                answer = queued.first;
                filter = queued.second;
            }
        }
    }
    // Runs without the lock and after the queue was read, so a name it pushes goes to the next
    // dialog.
    if (hook)
        hook(dialog);
    if (!answerWithoutBox(QStringLiteral("fileDialog"), dialog->windowTitle(), QString(), Builder(), nullptr, nullptr))
        return false;
    if (ending())
        answer.clear();
    else if (!testMode())
        qDebug("file dialog without a screen, cancelled: %s", qUtf8Printable(dialog->windowTitle()));
    if (path)
        *path = answer;
    if (selectedFilter)
        *selectedFilter = filter;
    return true;
}

void LumoPrompt::setFileDialogHook(const std::function<void(QWidget*)>& hook)
{
    QMutexLocker lock(&m_mutex);
    m_fileDialogHook = hook;
}

// Sets the flag only and closes no box. New questions are then answered at once, and for a box
// already open runBox() reports false when its exec() returns.
void LumoPrompt::setEnding(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_ending = on;
}

bool LumoPrompt::ending() const
{
    QMutexLocker lock(&m_mutex);
    return m_ending;
}

// Runs the box in its own event loop. The ending flag is read after it, since the program may have
// begun to end while the box was open; false then tells the caller that the box's result need not
// be the user's answer.
bool LumoPrompt::runBox(QDialog* box, const QString& kind, const QString& title)
{
    QStringList buttons;
    if (auto* messageBox = qobject_cast<QMessageBox*>(box)) {
        const QList<QAbstractButton*> offered = messageBox->buttons();
        for (QAbstractButton* button : offered)
            buttons << button->text();
    }
    shownInLog(kind, title, buttons);
    box->exec();
    return !ending();
}

void LumoPrompt::setBoxHook(const std::function<void(QDialog*)>& hook)
{
    QMutexLocker lock(&m_mutex);
    m_boxHook = hook;
}

void LumoPrompt::setScreenArea(const QRect& area)
{
    QMutexLocker lock(&m_mutex);
    m_screenArea = area;
}

void LumoPrompt::setTestMode(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_testMode = on;
}

bool LumoPrompt::testMode() const
{
    QMutexLocker lock(&m_mutex);
    return m_testMode;
}

void LumoPrompt::pushAnswer(QMessageBox::StandardButton answer)
{
    QMutexLocker lock(&m_mutex);
    m_answers.enqueue(answer);
}

// Read by askText(), askInt() and askItem() alike, in the order of pushing; a null text plays a
// cancelled question.
void LumoPrompt::pushText(const QString& text)
{
    QMutexLocker lock(&m_mutex);
    m_texts.enqueue(text);
}

void LumoPrompt::pushFileName(const QString& path, const QString& filter)
{
    QMutexLocker lock(&m_mutex);
    m_fileNames.enqueue(qMakePair(path, filter));
}

void LumoPrompt::pushChoice(int index)
{
    QMutexLocker lock(&m_mutex);
    m_choices.enqueue(index);
}

void LumoPrompt::pushCheck(bool ticked)
{
    QMutexLocker lock(&m_mutex);
    m_checks.enqueue(ticked);
}

QList<LumoPrompt::Shown> LumoPrompt::shown() const
{
    QMutexLocker lock(&m_mutex);
    return m_shown;
}

void LumoPrompt::clearShown()
{
    QMutexLocker lock(&m_mutex);
    m_shown.clear();
}

// The hook is called in test mode only, once the question stands in shown().
void LumoPrompt::setWhileOpen(const std::function<void(const Shown&)>& hook)
{
    QMutexLocker lock(&m_mutex);
    m_whileOpen = hook;
}
