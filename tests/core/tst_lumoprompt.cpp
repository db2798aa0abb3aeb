// The prompt service is how every other test answers the program's questions, so its test
// mode must answer from the queue, fall back to a safe default and never show a box.
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"

#include "boxcheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QtTest/QtTest>

class TestLumoPrompt : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void answersComeFromQueue();
    void emptyQueueGivesSafeDefault_data();
    void emptyQueueGivesSafeDefault();
    void textAnswers();
    void choiceAnswers();
    void choiceClosedWithoutButton_data();
    void choiceClosedWithoutButton();
    void itemAnswers();
    void recordingFromTwoThreads();
    void outsideGuiThreadNeverShowsBox();
    void whileOpenRunsBeforeTheAnswerReturns();
    void plainInformShowsMarkupAsText();
    void endingAnswersAsCancelled_data();
    void endingAnswersAsCancelled();
    void everyBoxHasTheProgramTitle_data();
    void everyBoxHasTheProgramTitle();
    void longListScrollsButtonsStayOnScreen_data();
    void longListScrollsButtonsStayOnScreen();
};

void TestLumoPrompt::init()
{
    LumoPrompt::instance().setTestMode(true);
    LumoPrompt::instance().clearShown();
}

void TestLumoPrompt::cleanup()
{
    LumoPrompt::instance().setBoxHook({});
    LumoPrompt::instance().setScreenArea(QRect());
    LumoPrompt::instance().setTestMode(false);
}

void TestLumoPrompt::answersComeFromQueue()
{
    LumoPrompt& p = LumoPrompt::instance();
    p.pushAnswer(QMessageBox::No);
    p.pushAnswer(QMessageBox::Cancel);
    QCOMPARE(p.ask(nullptr, QStringLiteral("Löschen"), QStringLiteral("Wirklich löschen?")), QMessageBox::No);
    p.warn(nullptr, QStringLiteral("Achtung"), QStringLiteral("<b>voll</b>"));
    QCOMPARE(p.ask(nullptr, QStringLiteral("Speichern"), QStringLiteral("Änderungen speichern?"),
                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes),
        QMessageBox::Cancel);
    p.inform(nullptr, QStringLiteral("Info"), QStringLiteral("fertig"));

    const QList<LumoPrompt::Shown> shown = p.shown();
    QCOMPARE(shown.size(), 4);
    const QStringList kinds { shown[0].kind, shown[1].kind, shown[2].kind, shown[3].kind };
    QCOMPARE(kinds, QStringList({ "ask", "warn", "ask", "inform" }));
    QCOMPARE(shown[0].title, QStringLiteral("Löschen"));
    QCOMPARE(shown[0].text, QStringLiteral("Wirklich löschen?"));
    QCOMPARE(shown[1].text, QStringLiteral("<b>voll</b>"));
    p.clearShown();
    QVERIFY(p.shown().isEmpty());
}

void TestLumoPrompt::whileOpenRunsBeforeTheAnswerReturns()
{
    LumoPrompt& p = LumoPrompt::instance();
    QStringList seen;
    p.setWhileOpen([&](const LumoPrompt::Shown& box) { seen << box.kind + ":" + box.text; });
    p.pushAnswer(QMessageBox::Yes);
    QCOMPARE(p.ask(nullptr, "t", "gleich?"), QMessageBox::Yes);
    p.warn(nullptr, "t", "weg");
    QCOMPARE(seen, QStringList({ "ask:gleich?", "warn:weg" }));
    p.setWhileOpen(nullptr);
    p.inform(nullptr, "t", "x");
    QCOMPARE(seen.size(), 2);
}

void TestLumoPrompt::emptyQueueGivesSafeDefault_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("expected");
    QTest::newRow("default wins") << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Yes)
                                  << int(QMessageBox::Yes);
    QTest::newRow("cancel before no") << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
                                      << int(QMessageBox::NoButton) << int(QMessageBox::Cancel);
    QTest::newRow("no") << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::NoButton)
                        << int(QMessageBox::No);
}

void TestLumoPrompt::emptyQueueGivesSafeDefault()
{
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);
    QFETCH(int, expected);
    const auto answer = LumoPrompt::instance().ask(nullptr, QStringLiteral("t"), QStringLiteral("q"),
        QMessageBox::StandardButtons(buttons), QMessageBox::StandardButton(defaultButton));
    QCOMPARE(int(answer), expected);
}

void TestLumoPrompt::textAnswers()
{
    LumoPrompt& p = LumoPrompt::instance();
    p.pushText(QStringLiteral("Vereinsmeisterschaft"));
    bool ok = false;
    QCOMPARE(p.askText(nullptr, QStringLiteral("Name"), QStringLiteral("Wettkampf:"), QStringLiteral("alt"), &ok),
        QStringLiteral("Vereinsmeisterschaft"));
    QVERIFY(ok);
    // Nothing queued: cancelled.
    QVERIFY(
        p.askText(nullptr, QStringLiteral("Name"), QStringLiteral("Wettkampf:"), QStringLiteral("alt"), &ok).isEmpty());
    QVERIFY(!ok);
    // A text question never takes a button answer and vice versa.
    p.pushAnswer(QMessageBox::Yes);
    p.askText(nullptr, QStringLiteral("Name"), QStringLiteral("x"), QString(), &ok);
    QVERIFY(!ok);
    QCOMPARE(p.ask(nullptr, QStringLiteral("t"), QStringLiteral("q")), QMessageBox::Yes);
    QCOMPARE(p.shown().at(0).kind, QStringLiteral("askText"));
    QCOMPARE(p.shown().at(0).text, QStringLiteral("Wettkampf:"));
}

void TestLumoPrompt::choiceAnswers()
{
    LumoPrompt& p = LumoPrompt::instance();
    const QStringList buttons { QStringLiteral("Maus"), QStringLiteral("Touch"), QStringLiteral("Abbrechen") };
    p.pushChoice(1);
    QCOMPARE(p.choose(nullptr, QStringLiteral("Eingabe"), QStringLiteral("Wie bedienen?"), buttons, 0), 1);
    // Nothing queued: the default index.
    QCOMPARE(p.choose(nullptr, QStringLiteral("Eingabe"), QStringLiteral("Wie bedienen?"), buttons, 2), 2);
    // Choices, buttons and texts are queued apart.
    p.pushAnswer(QMessageBox::Yes);
    p.pushChoice(0);
    QCOMPARE(p.choose(nullptr, QStringLiteral("t"), QStringLiteral("q"), buttons, 2), 0);
    QCOMPARE(p.ask(nullptr, QStringLiteral("t"), QStringLiteral("q")), QMessageBox::Yes);

    const QList<LumoPrompt::Shown> shown = p.shown();
    QCOMPARE(shown.size(), 4);
    QCOMPARE(shown[0].kind, QStringLiteral("choose"));
    QCOMPARE(shown[0].text, QStringLiteral("Wie bedienen?"));
    QCOMPARE(shown[0].buttons, buttons);
    QVERIFY(shown[3].buttons.isEmpty());

    // Outside test mode, from a worker thread: the default at once, nothing shown.
    p.setTestMode(false);
    int answer = -1;
    QScopedPointer<QThread> t(QThread::create([&] {
        answer = LumoPrompt::instance().choose(nullptr, QStringLiteral("t"), QStringLiteral("q"), buttons, 1);
    }));
    t->start();
    QVERIFY(t->wait(10000));
    QCOMPARE(answer, 1);
}

void TestLumoPrompt::choiceClosedWithoutButton_data()
{
    QTest::addColumn<int>("cancelIndex");
    QTest::addColumn<bool>("escape"); // Escape pressed, else the window closed
    QTest::addColumn<int>("expected"); // -1: the box stays up (then "Starten" is clicked)
    QTest::newRow("Escape answers the way out") << 2 << true << 2;
    QTest::newRow("closing answers the way out") << 2 << false << 2;
    QTest::newRow("the way out need not be last") << 0 << true << 0;
    QTest::newRow("no way out: Escape does nothing") << -1 << true << -1;
    QTest::newRow("no way out: it cannot be closed") << -1 << false << -1;
}

// A real box of named buttons: Escape and the close button answer the button that changes nothing;
// a box without one stays up until a button is clicked.
void TestLumoPrompt::choiceClosedWithoutButton()
{
    QFETCH(int, cancelIndex);
    QFETCH(bool, escape);
    QFETCH(int, expected);
    LumoPrompt& p = LumoPrompt::instance();
    p.setTestMode(false);
    int ticks = 0;
    bool stayed = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                box = b;
        if (!box)
            return;
        if (++ticks == 1) {
            const QString pictures = qEnvironmentVariable("LUMO_PICTURES");
            if (!pictures.isEmpty())
                box->grab().save(pictures + QStringLiteral("/choose.png"));
            if (escape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
        } else {
            stayed = true;
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QLatin1String("Starten"))
                    b->click();
        }
    });
    closer.start(20);
    // The entries administration's question for sheets already marked absent.
    const QStringList buttons { QStringLiteral("MIT Attest"), QStringLiteral("Starten"), QStringLiteral("Abbrechen") };
    const QString text = QStringLiteral(
        "Die folgenden Starter sind <b>bereits als Attest/Fehlt gekennzeichnet</b>.<br><br> Sollen sie erneut als "
        "<b>MIT Attest</b> gekennzeichnet werden, oder <b>starten sie</b> nun doch? <br><br><b><br>102 "
        "&nbsp;&nbsp;Berta Bach</b>");
    const int answer = p.choose(nullptr, QStringLiteral("letzte Änderungen"), text, buttons, 1, cancelIndex);
    closer.stop();
    QCOMPARE(stayed, expected < 0);
    QCOMPARE(answer, expected < 0 ? 1 : expected);

    // Answered without a box, a closed one is the way out too, or the default without one.
    p.setTestMode(true);
    p.pushChoice(LumoPrompt::Closed);
    QCOMPARE(p.choose(nullptr, QStringLiteral("t"), QStringLiteral("q"), buttons, 1, cancelIndex),
        cancelIndex >= 0 ? cancelIndex : 1);
}

void TestLumoPrompt::itemAnswers()
{
    LumoPrompt& p = LumoPrompt::instance();
    const QStringList items { QStringLiteral("Baden"), QStringLiteral("Bayern"), QStringLiteral("Berlin") };
    bool ok = false;
    p.pushText(QStringLiteral("Bayern"));
    QCOMPARE(p.askItem(nullptr, QStringLiteral("LV"), QStringLiteral("Welcher?"), items, 2, false, &ok),
        QStringLiteral("Bayern"));
    QVERIFY(ok);
    // Nothing queued: cancelled, the preselected item.
    QCOMPARE(p.askItem(nullptr, QStringLiteral("LV"), QStringLiteral("Welcher?"), items, 2, false, &ok),
        QStringLiteral("Berlin"));
    QVERIFY(!ok);
    // A list that cannot be edited gives nothing but its items; an editable one takes the text.
    p.pushText(QStringLiteral("Bremen"));
    QCOMPARE(p.askItem(nullptr, QStringLiteral("LV"), QStringLiteral("Welcher?"), items, 0, false, &ok),
        QStringLiteral("Baden"));
    QVERIFY(!ok);
    p.pushText(QStringLiteral("Bremen"));
    QCOMPARE(p.askItem(nullptr, QStringLiteral("LV"), QStringLiteral("Welcher?"), items, 0, true, &ok),
        QStringLiteral("Bremen"));
    QVERIFY(ok);
    QCOMPARE(p.shown().size(), 4);
    QCOMPARE(p.shown().at(0).kind, QStringLiteral("askItem"));
    QCOMPARE(p.shown().at(0).text, QStringLiteral("Welcher?"));
    QCOMPARE(p.shown().at(0).buttons, items);

    // The real dialog, answered as soon as it is up: a pick, then a cancel.
    p.setTestMode(false);
    for (const bool accept : { true, false }) {
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QInputDialog*>(w);
                if (!dialog || !dialog->isVisible())
                    continue;
                dialog->setTextValue(QStringLiteral("Bayern"));
                if (accept)
                    dialog->accept();
                else
                    dialog->reject();
            }
        });
        QCOMPARE(p.askItem(nullptr, QStringLiteral("LV"), QStringLiteral("Welcher?"), items, 2, false, &ok),
            accept ? QStringLiteral("Bayern") : QStringLiteral("Berlin"));
        QCOMPARE(ok, accept);
    }
}

void TestLumoPrompt::recordingFromTwoThreads()
{
    auto writer = [](const QString& title) {
        for (int i = 0; i < 500; ++i)
            LumoPrompt::instance().warn(nullptr, title, QString::number(i));
    };
    QScopedPointer<QThread> a(QThread::create(writer, QStringLiteral("a")));
    QScopedPointer<QThread> b(QThread::create(writer, QStringLiteral("b")));
    a->start();
    b->start();
    QVERIFY(a->wait(10000));
    QVERIFY(b->wait(10000));
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1000);
    int lastA = -1;
    for (const LumoPrompt::Shown& s : shown) {
        if (s.title == QLatin1String("a")) {
            QCOMPARE(s.text.toInt(), lastA + 1); // each thread's calls kept whole and in order
            lastA = s.text.toInt();
        }
    }
    QCOMPARE(lastA, 499);
}

// Outside test mode a worker thread cannot open a box: it gets the default at once.
void TestLumoPrompt::outsideGuiThreadNeverShowsBox()
{
    LumoPrompt::instance().setTestMode(false);
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    bool ok = true;
    QScopedPointer<QThread> t(QThread::create([&] {
        answer = LumoPrompt::instance().ask(
            nullptr, QStringLiteral("t"), QStringLiteral("q"), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        LumoPrompt::instance().inform(nullptr, QStringLiteral("t"), QStringLiteral("i"));
        LumoPrompt::instance().askText(nullptr, QStringLiteral("t"), QStringLiteral("l"), QStringLiteral("d"), &ok);
    }));
    t->start();
    QVERIFY(t->wait(10000));
    QCOMPARE(answer, QMessageBox::Yes);
    QVERIFY(!ok);
    QVERIFY(LumoPrompt::instance().shown().isEmpty()); // only test mode records
}

// A name from a file that looks like markup: the box must show its characters, not bold text.
void TestLumoPrompt::plainInformShowsMarkupAsText()
{
    LumoPrompt& p = LumoPrompt::instance();
    const QString text = QStringLiteral("invalid/empty sheet '<b>x' ignored!");
    p.informPlain(nullptr, QStringLiteral("CAHK import"), text);
    p.inform(nullptr, QStringLiteral("t"), text);
    QCOMPARE(p.shown().size(), 2);
    QCOMPARE(p.shown().at(0).kind, QStringLiteral("inform"));
    QCOMPARE(p.shown().at(0).text, text);
    QCOMPARE(p.shown().at(0).format, Qt::PlainText);
    QCOMPARE(p.shown().at(1).format, Qt::AutoText);

    // The real box, closed as soon as it is up.
    p.setTestMode(false);
    QString shownText;
    int format = -1;
    QTimer::singleShot(0, [&] {
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!box && w->isVisible())
                box = qobject_cast<QMessageBox*>(w);
        }
        if (!box)
            return;
        shownText = box->text();
        format = box->textFormat();
        box->grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/core/informplain.png"));
        box->accept();
    });
    p.informPlain(nullptr, QStringLiteral("CAHK import"), text);
    QCOMPARE(shownText, text);
    QCOMPARE(format, int(Qt::PlainText));
}

void TestLumoPrompt::endingAnswersAsCancelled_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("expected");
    QTest::newRow("yes/no, yes the default")
        << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Yes) << int(QMessageBox::No);
    QTest::newRow("cancel offered") << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
                                    << int(QMessageBox::Yes) << int(QMessageBox::Cancel);
    QTest::newRow("abort") << int(QMessageBox::Yes | QMessageBox::Abort) << int(QMessageBox::Yes)
                           << int(QMessageBox::Abort);
    QTest::newRow("no cancelling: the default")
        << int(QMessageBox::Yes | QMessageBox::Ignore) << int(QMessageBox::Ignore) << int(QMessageBox::Ignore);
    QTest::newRow("only OK") << int(QMessageBox::Ok) << int(QMessageBox::Ok) << int(QMessageBox::Ok);
}

// The program ends (a Unix signal) while a real box waits: the box ends as cancelled, and every
// question after it is answered so at once, until the ending is called off.
void TestLumoPrompt::endingAnswersAsCancelled()
{
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);
    QFETCH(int, expected);
    LumoPrompt& p = LumoPrompt::instance();
    p.setTestMode(false);
    int boxesSeen = 0;
    // Any box still up later is a fault: it is closed so that the test goes on.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                ++boxesSeen;
                p.setEnding(true);
                box->reject();
            }
        }
    });
    guard.start(20);
    const auto ask = [&] {
        return int(p.ask(nullptr, QStringLiteral("t"), QStringLiteral("q"), QMessageBox::StandardButtons(buttons),
            QMessageBox::StandardButton(defaultButton)));
    };
    QCOMPARE(ask(), expected);
    QCOMPARE(boxesSeen, 1);
    // Ending: no box any more, whatever is asked.
    QCOMPARE(ask(), expected);
    QCOMPARE(p.choose(nullptr, QStringLiteral("t"), QStringLiteral("q"), { "a", "b", "c" }, 2), 2);
    bool ok = true;
    QVERIFY(p.askText(nullptr, QStringLiteral("t"), QStringLiteral("q"), QStringLiteral("alt"), &ok).isEmpty());
    QVERIFY(!ok);
    ok = true;
    QCOMPARE(
        p.askItem(nullptr, QStringLiteral("t"), QStringLiteral("q"), { "a", "b" }, 1, false, &ok), QStringLiteral("b"));
    QVERIFY(!ok);
    p.warn(nullptr, QStringLiteral("t"), QStringLiteral("w"));
    QCOMPARE(boxesSeen, 1);
    // Called off: boxes again.
    p.setEnding(false);
    QCOMPARE(ask(), expected);
    QCOMPARE(boxesSeen, 2);
    p.setEnding(false);
}

namespace {

// Asks the prompt service as the kind of box given; the caller names the box as the callers of
// the program did ("Urkunden", "Faktoren", ...).
void askAs(const QString& kind, const QString& title, const QString& text)
{
    LumoPrompt& p = LumoPrompt::instance();
    if (kind == QLatin1String("warn"))
        p.warn(nullptr, title, text);
    else if (kind == QLatin1String("critical"))
        p.critical(nullptr, title, text);
    else if (kind == QLatin1String("inform"))
        p.inform(nullptr, title, text);
    else if (kind == QLatin1String("informCheck"))
        p.informWithCheck(nullptr, title, text, QStringLiteral("nicht mehr zeigen"), false);
    else if (kind == QLatin1String("ask"))
        p.ask(nullptr, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    else if (kind == QLatin1String("choose"))
        p.choose(nullptr, title, text, { QStringLiteral("Attest"), QStringLiteral("Starten") }, 0);
    else if (kind == QLatin1String("askText"))
        p.askText(nullptr, title, text, QString(), nullptr);
    else if (kind == QLatin1String("askInt"))
        p.askInt(nullptr, title, text, 1, 0, 9, 1, nullptr);
    else if (kind == QLatin1String("askItem"))
        p.askItem(nullptr, title, text, { QStringLiteral("a"), QStringLiteral("b") }, 0, false);
}

} // namespace

void TestLumoPrompt::everyBoxHasTheProgramTitle_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    for (const char* kind :
        { "warn", "critical", "inform", "informCheck", "ask", "choose", "askText", "askInt", "askItem", "makeBox" }) {
        QTest::addRow("%s, named Urkunden", kind) << kind << "Urkunden";
        QTest::addRow("%s, unnamed", kind) << kind << QString();
    }
}

// Boxes side by side had the titles their callers gave them ("TolkaVararazavizida - Qt",
// "Vararazavizida-Qt", "Urkunden", "Faktoren"): every box now carries the program's one title.
void TestLumoPrompt::everyBoxHasTheProgramTitle()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QCoreApplication::setApplicationName(QStringLiteral("TolkaVararazavizida"));
    LumoPrompt& p = LumoPrompt::instance();
    QStringList titles;
    p.setBoxHook([&](QDialog* box) { titles << box->windowTitle(); });
    if (kind == QLatin1String("makeBox")) {
        QWidget parent;
        QMessageBox* box = p.makeBox(&parent, QMessageBox::Information, QStringLiteral("Training beginnt"));
        QCOMPARE(box->parent(), &parent);
        QVERIFY(!box->isModal());
        titles << box->windowTitle();
    } else {
        askAs(kind, title, QStringLiteral("Text"));
        // The log keeps the caller's name of the box.
        QCOMPARE(p.shown().last().title, title.isEmpty() ? programTitle() : title);
    }
    QCOMPARE(titles, QStringList({ QStringLiteral("TolkaVararazavizida - Qt") }));
    QCOMPARE(programTitle(), QStringLiteral("TolkaVararazavizida - Qt"));
}

void TestLumoPrompt::longListScrollsButtonsStayOnScreen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<bool>("scrolls"); // with 60 starters
    // Wrapped lines make a box much taller than its list's length alone: every count up to where it
    // scrolls on either screen.
    QList<int> wrapped;
    for (int n = 1; n <= 24; ++n)
        wrapped << n;
    wrapped << 30 << 40 << 60;
    for (const char* kind : { "inform", "ask", "choose", "informCheck" }) {
        for (const QSize& screen : { QSize(1024, 768), QSize(1280, 1024) }) {
            const int w = screen.width();
            const int h = screen.height();
            // The entries administration's Attest questions and "bereits gewertet".
            QTest::addRow("%s, a starter a line, %dx%d", kind, w, h)
                << kind << screen << "lines" << QList<int>({ 3, 40, 60 }) << true;
            // The documents' and the automatic print's sheets that could not be read.
            QTest::addRow("%s, a sentence a sheet, %dx%d", kind, w, h)
                << kind << screen << "sentences" << wrapped << true;
            // The engine's results still waiting, and the Chief's wrong starters.
            QTest::addRow("%s, starters in a row, %dx%d", kind, w, h)
                << kind << screen << "row" << QList<int>({ 3, 40, 60 }) << false;
        }
    }
}

// "Die folgenden Starter wurden bereits gewertet ..." grew with its list, 676 pixels for 33 names,
// until its buttons left a 768-pixel screen; fourteen unread sheets, a wrapped sentence each, made
// a box 1110 pixels high on a 1024-pixel screen. Every box of up to 60 starters fits the screen, a
// long list scrolls, the buttons stay on the screen.
void TestLumoPrompt::longListScrollsButtonsStayOnScreen()
{
    QFETCH(QString, kind);
    QFETCH(QSize, screen);
    QFETCH(QString, list);
    QFETCH(QList<int>, counts);
    QFETCH(bool, scrolls);
    const QRect area(QPoint(0, 0), screen);
    LumoPrompt& p = LumoPrompt::instance();
    p.setScreenArea(area);
    for (int names : qAsConst(counts)) {
        QStringList starters;
        for (int i = 0; i < names; ++i) {
            if (list == QLatin1String("lines"))
                starters << QStringLiteral("<br>%1 &nbsp;&nbsp;Clara Clemens-Oberndorfer %2").arg(101 + i).arg(i);
            else if (list == QLatin1String("sentences"))
                starters << QStringLiteral("Der Wertungsbogen <b>%1 Clara Clemens-Oberndorfer</b> konnte nicht "
                                           "gelesen werden: die Datenbank ist gesperrt.")
                                .arg(101 + i);
            else
                starters << QStringLiteral("<b>%1</b> vom Chief %2").arg(101 + i).arg(1 + i % 3);
        }
        const QString text = list == QLatin1String("lines")
            ? QStringLiteral(
                "Die folgenden Starter wurden <b>bereits gewertet</b> und bleiben unverändert:<br><b>%1</b>"
                "<br><br><b>Attest/Fehlt ist nicht mehr möglich!</b>")
                  .arg(starters.join(QString()))
            : list == QLatin1String("sentences")
            ? starters.join(QStringLiteral("<br><br>"))
            : QStringLiteral("Die Wertungen für die Starter %1 konnten noch nicht gespeichert werden:<br>die "
                             "Datenbank ist gerade gesperrt<br><br>Die Chiefs haben keine Empfangsbestätigung "
                             "erhalten.")
                  .arg(starters.join(QStringLiteral(", ")));
        int seen = 0;
        QString wrong;
        bool scrolled = false;
        p.setBoxHook([&](QDialog* box) {
            ++seen;
            wrong = BoxCheck::offScreen(box, area);
            // Every name is there, the last one by scrolling down.
            if (auto* scroll = box->findChild<QScrollArea*>()) {
                scrolled = true;
                auto* label = qobject_cast<QLabel*>(scroll->widget());
                if (scroll->verticalScrollBar()->maximum() <= 0 || !label
                    || !label->text().contains(QString::number(100 + names)))
                    wrong = QStringLiteral("the scrolling text does not reach its end");
            }
            if (names == 60)
                box->grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/core/longlist-%1-%2-%3x%4.png")
                                     .arg(kind, list)
                                     .arg(screen.width())
                                     .arg(screen.height()));
        });
        askAs(kind, QStringLiteral("Fehlt"), text);
        QCOMPARE(seen, 1);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 starters: %2").arg(names).arg(wrong)));
        if (names == 3)
            QVERIFY(!scrolled);
        if (names == 60)
            QCOMPARE(scrolled, scrolls);
    }
}

QTEST_MAIN(TestLumoPrompt)
#include "tst_lumoprompt.moc"
