#include "lumoprompt.h"

#include "debuglog.h"
#include "lumohelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QFileDialog>
#include <QInputDialog>
#include <QPushButton>
#include <QScreen>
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

// A box the caller gave no title is titled as the program's main window.
QString boxTitle(const QString& title)
{
    return title.isEmpty() ? programTitle() : title;
}

QWidget* boxParent(QWidget* parent)
{
    return parent ? parent : QApplication::activeWindow();
}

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

bool LumoPrompt::answerWithoutBox(const QString& kind, const QString& title, const QString& text,
    QMessageBox::StandardButton* answer, QString* textAnswer, int* choice, const QStringList& buttons,
    bool* checkAnswer, Qt::TextFormat format)
{
    std::function<void(const Shown&)> whileOpen;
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
        beforeShow = m_beforeShow;
    }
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
    }
    if (whileOpen)
        whileOpen({ kind, title, text, buttons, format });
    return true;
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
    QMessageBox::StandardButton answer
        = ending() ? cancelledAnswer(buttons, defaultButton) : fallbackAnswer(buttons, defaultButton);
    if (answerWithoutBox(QStringLiteral("ask"), title, text, &answer, nullptr)) {
        if (!testMode() && !ending())
            qDebug("question without a screen, answered %d: %s: %s", int(answer), qUtf8Printable(title),
                qUtf8Printable(text));
        return answer;
    }
    QMessageBox box(icon, title, text, buttons, boxParent(parent));
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    if (!detailedText.isEmpty())
        box.setDetailedText(detailedText);
    if (!runBox(&box, QStringLiteral("ask")))
        return cancelledAnswer(buttons, defaultButton);
    return QMessageBox::StandardButton(box.result());
}

bool LumoPrompt::informWithCheck(
    QWidget* parent, const QString& titleGiven, const QString& text, const QString& checkText, bool checked)
{
    const QString title = boxTitle(titleGiven);
    if (answerWithoutBox(
            QStringLiteral("informCheck"), title, text, nullptr, nullptr, nullptr, QStringList(), &checked)) {
        if (!testMode() && !ending())
            qDebug("%s: %s", qUtf8Printable(title), qUtf8Printable(text));
        return checked;
    }
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, boxParent(parent));
    box.setDefaultButton(QMessageBox::Ok);
    auto* check = new QCheckBox(checkText, &box);
    check->setChecked(checked);
    box.setCheckBox(check);
    runBox(&box, QStringLiteral("informCheck"));
    return check->isChecked();
}

void LumoPrompt::message(QMessageBox::Icon icon, const QString& kind, QWidget* parent, const QString& titleGiven,
    const QString& text, Qt::TextFormat format)
{
    const QString title = boxTitle(titleGiven);
    if (answerWithoutBox(kind, title, text, nullptr, nullptr, nullptr, QStringList(), nullptr, format)) {
        if (!testMode() && !ending()) {
            if (icon == QMessageBox::Information)
                qDebug("%s: %s", qUtf8Printable(title), qUtf8Printable(text));
            else
                qWarning("%s: %s", qUtf8Printable(title), qUtf8Printable(text));
        }
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, boxParent(parent));
    box.setTextFormat(format);
    box.setDefaultButton(QMessageBox::Ok);
    runBox(&box, kind);
}

void LumoPrompt::warn(QWidget* parent, const QString& title, const QString& text)
{
    message(QMessageBox::Warning, QStringLiteral("warn"), parent, title, text);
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
    if (answerWithoutBox(QStringLiteral("askText"), title, label, nullptr, &answer)) {
        // A null answer is a cancelled question: nothing queued, or nobody to ask.
        if (!testMode() && !ending())
            qDebug("text question without a screen, cancelled: %s: %s", qUtf8Printable(title), qUtf8Printable(label));
        if (ok)
            *ok = !answer.isNull();
        return answer;
    }
    shownInLog(QStringLiteral("askText"), title);
    const QString text = QInputDialog::getText(boxParent(parent), title, label, QLineEdit::Normal, defaultText, ok);
    if (!ending())
        return text;
    if (ok)
        *ok = false;
    return QString();
}

int LumoPrompt::askInt(
    QWidget* parent, const QString& titleGiven, const QString& label, int value, int min, int max, int step, bool* ok)
{
    const QString title = boxTitle(titleGiven);
    QString answer;
    if (answerWithoutBox(QStringLiteral("askInt"), title, label, nullptr, &answer)) {
        bool given = false;
        const int n = answer.toInt(&given);
        if (ok)
            *ok = given;
        return given ? qBound(min, n, max) : value;
    }
    shownInLog(QStringLiteral("askInt"), title);
    const int n = QInputDialog::getInt(boxParent(parent), title, label, value, min, max, step, ok);
    if (!ending())
        return n;
    if (ok)
        *ok = false;
    return value;
}

QString LumoPrompt::askItem(QWidget* parent, const QString& titleGiven, const QString& label, const QStringList& items,
    int current, bool editable, bool* ok)
{
    const QString title = boxTitle(titleGiven);
    const QString cancelled = items.value(current);
    QString answer;
    if (answerWithoutBox(QStringLiteral("askItem"), title, label, nullptr, &answer, nullptr, items)) {
        const bool given = !answer.isNull() && (editable || items.contains(answer));
        if (!testMode() && !ending())
            qDebug("item question without a screen, cancelled: %s: %s", qUtf8Printable(title), qUtf8Printable(label));
        if (ok)
            *ok = given;
        return given ? answer : cancelled;
    }
    shownInLog(QStringLiteral("askItem"), title);
    const QString item = QInputDialog::getItem(boxParent(parent), title, label, items, current, editable, ok);
    if (!ending())
        return item;
    if (ok)
        *ok = false;
    return cancelled;
}

LumoPrompt::BeforeShow::BeforeShow(const std::function<void()>& hook)
{
    LumoPrompt& prompt = instance();
    QMutexLocker lock(&prompt.m_mutex);
    id = ++prompt.m_nextBeforeShow;
    prompt.m_beforeShow.append(qMakePair(id, hook));
}

LumoPrompt::BeforeShow::~BeforeShow()
{
    LumoPrompt& prompt = instance();
    QMutexLocker lock(&prompt.m_mutex);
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
    int choice = ending() ? closed : defaultIndex;
    if (answerWithoutBox(QStringLiteral("choose"), title, text, nullptr, nullptr, &choice, buttons)) {
        if (choice == Closed)
            choice = closed;
        if (!testMode() && !ending())
            qDebug("choice without a screen, answered %d: %s: %s", choice, qUtf8Printable(title), qUtf8Printable(text));
        return choice;
    }
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, boxParent(parent));
    QList<QAbstractButton*> added;
    for (const QString& name : buttons)
        added.append(box.addButton(name, QMessageBox::ActionRole));
    if (defaultIndex >= 0 && defaultIndex < added.size())
        box.setDefaultButton(qobject_cast<QPushButton*>(added.at(defaultIndex)));
    if (cancels)
        box.setEscapeButton(added.at(cancelIndex));
    if (!runBox(&box, QStringLiteral("choose")))
        return closed;
    const int clicked = added.indexOf(box.clickedButton());
    return clicked >= 0 ? clicked : closed;
}

QString LumoPrompt::askFileName(QWidget* parent, FileKind kind, const QString& title, const QString& start,
    const QString& filter, QString* selectedFilter)
{
    static const char* const kinds[] = { "saveFile", "openFile", "directory" };
    const QString kindName = QString::fromLatin1(kinds[kind]);
    QString answer;
    {
        QMutexLocker lock(&m_mutex);
        if (m_testMode && !m_fileNames.isEmpty()) {
            const QPair<QString, QString> queued = m_fileNames.dequeue();
            answer = queued.first;
            if (selectedFilter && !queued.second.isEmpty())
                *selectedFilter = queued.second;
        }
    }
    if (answerWithoutBox(kindName, title, start, nullptr, nullptr)) {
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
    if (hook)
        hook(dialog);
    if (!answerWithoutBox(QStringLiteral("fileDialog"), dialog->windowTitle(), QString(), nullptr, nullptr))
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

bool LumoPrompt::runBox(QDialog* box, const QString& kind)
{
    QStringList buttons;
    if (auto* messageBox = qobject_cast<QMessageBox*>(box)) {
        const QList<QAbstractButton*> offered = messageBox->buttons();
        for (QAbstractButton* button : offered)
            buttons << button->text();
    }
    shownInLog(kind, box->windowTitle(), buttons);
    box->exec();
    return !ending();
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

void LumoPrompt::setWhileOpen(const std::function<void(const Shown&)>& hook)
{
    QMutexLocker lock(&m_mutex);
    m_whileOpen = hook;
}
