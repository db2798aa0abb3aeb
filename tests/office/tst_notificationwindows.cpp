// lumo-test: netns
// The notification pop-ups over the office's windows at the venues' screen sizes: the start face,
// an open modal box, and "letzte Änderungen" on the execution face. A pop-up never covers the box
// or a button of the window in front; one without room waits for it.
#include "office/durchfuehrungfenster.h"
#include "office/notification.h"
#include "office/zozozapplication.h"
#include "preparation/zozozdbadmin.h"

#include "core/lumoclock.h"
#include "core/lumoprompt.h"

#include "notificationcheck.h"
#include "officefixture.h"
#include "officewindowfixture.h"

#include <QApplication>
#include <QMdiArea>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QtTest/QtTest>

namespace {
const QString dbFile = QStringLiteral("Tolka.ldb");

QList<Notification*> openPopups()
{
    QList<Notification*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* n = qobject_cast<Notification*>(w))
            out << n;
    return out;
}

int shownCount(const QList<Notification*>& popups)
{
    return int(std::count_if(popups.cbegin(), popups.cend(), [](Notification* n) { return n->isVisible(); }));
}

// With LUMO_PICTURES set: the screen as the user sees it, the windows and the pop-ups over them.
void picture(const QString& name, const QSize& screen, const QList<QWidget*>& windows)
{
    const QString folder = qEnvironmentVariable("LUMO_PICTURES");
    if (folder.isEmpty())
        return;
    QImage image(screen, QImage::Format_ARGB32);
    image.fill(Qt::darkGray);
    QPainter painter(&image);
    QList<QWidget*> all = windows;
    for (Notification* n : openPopups())
        all << n;
    for (QWidget* w : qAsConst(all)) {
        if (!w->isVisible())
            continue;
        painter.setOpacity(w->windowOpacity());
        painter.drawPixmap(w->geometry().topLeft(), w->grab());
    }
    painter.end();
    image.save(QStringLiteral("%1/%2.png").arg(folder, name));
}
} // namespace

class TestNotificationWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void popupsLeaveBoxesAndButtonsClear_data();
    void popupsLeaveBoxesAndButtonsClear();

private:
    // Makes count critical pop-ups of lost peers, as the engine does; oldest first.
    static QList<QPointer<Notification>> lostPeers(int count);
    // What is wrong with the pop-ups over the windows: on one another, off the screen, over a box
    // or a button, or none shown at all.
    static QString wrong(const QSize& screen, const QList<QWidget*>& windows);

    ZozozApplication* app = nullptr;
};

void TestNotificationWindows::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("LUMO_NETNS"))
        QSKIP("not inside a private network namespace: refusing to open the scoring network on real interfaces");
    QString error;
    QVERIFY2(OfficeWindowFixture::prepare(&error), qPrintable(error));
}

void TestNotificationWindows::cleanup()
{
    for (Notification* n : openPopups())
        delete n;
    delete app;
    app = nullptr;
    QFile::remove(dbFile);
    LumoPrompt::instance().setScreenArea(QRect());
}

QList<QPointer<Notification>> TestNotificationWindows::lostPeers(int count)
{
    QList<QPointer<Notification>> made;
    for (int i = 0; i < count; ++i)
        made << Notification::critical(
            QStringLiteral("14:%1:00  Chief  Fläche%2").arg(i, 2, 10, QLatin1Char('0')).arg(i % 3 + 1),
            QStringLiteral("Das Programm ist nicht mehr erreichbar (oder wurde beendet)\n\nDie Wertungsbögen "
                           "301, 302, 303 werden gesendet, sobald der Chief wieder verbunden ist."),
            -1);
    // Placed anew once the windows are laid out.
    QCoreApplication::processEvents();
    return made;
}

QString TestNotificationWindows::wrong(const QSize& screen, const QList<QWidget*>& windows)
{
    QCoreApplication::processEvents();
    const QList<Notification*> popups = openPopups();
    QString error = NotificationCheck::misplaced(popups, QRect(QPoint(0, 0), screen));
    if (error.isEmpty())
        error = NotificationCheck::covers(popups, windows);
    if (error.isEmpty() && shownCount(popups) == 0)
        error = QStringLiteral("no pop-up is shown");
    return error;
}

void TestNotificationWindows::popupsLeaveBoxesAndButtonsClear_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("scene"); // "start", "box", "changes"
    QTest::addColumn<int>("count");
    for (const QSize& screen : { QSize(1024, 768), QSize(1280, 1024) }) {
        for (const char* scene : { "start", "box", "changes" })
            for (int count : { 3, 9 })
                QTest::addRow("%s, %d, %dx%d", scene, count, screen.width(), screen.height())
                    << screen << QString::fromLatin1(scene) << count;
    }
}

// At 1024x768 the pop-ups on the right covered the text of an open box, "Durchführung" and
// "Beenden" on the start face, and the buttons of "letzte Änderungen".
void TestNotificationWindows::popupsLeaveBoxesAndButtonsClear()
{
    QFETCH(QSize, screen);
    QFETCH(QString, scene);
    QFETCH(int, count);
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1String(", "), QLatin1String("-"));
    LumoPrompt::instance().setScreenArea(QRect(QPoint(0, 0), screen));
    OfficeFixture fx;
    QVERIFY(fx.create(dbFile, 3, QStringLiteral("Deutschlandpokal"), LumoClock::instance().currentDateTime().date()));
    QVERIFY(fx.addStarter(101, QStringLiteral("Anna Alt")) > 0 && fx.addStarter(302, QStringLiteral("Berta Bach")) > 0);
    fx.db.close();
    app = new ZozozApplication;
    app->setGeometry(QRect(QPoint(0, 0), screen));
    app->show();
    QCoreApplication::processEvents();

    // The pop-ups come on the start face; the box or the dialog opens over them.
    const QList<QPointer<Notification>> popups = lostPeers(count);
    QString error = wrong(screen, { app });
    const int onTheStartFace = shownCount(openPopups());
    if (scene == QLatin1String("start")) {
        picture(name, screen, { app });
        QVERIFY2(error.isEmpty(), qPrintable(error));
        return;
    }
    QVERIFY2(error.isEmpty(), qPrintable(error));
    if (scene == QLatin1String("box")) {
        // The competition question of the engine, over the main window as the prompt service shows it.
        std::unique_ptr<QMessageBox> box(LumoPrompt::instance().makeBox(app, QMessageBox::Question,
            QStringLiteral("<b>Die Wettkampfdaten sind unterschiedlich!</b><br><br><b>Chief 3:</b><br>Bezirkspokal am "
                           "11.05.2024<br><br><b>Ruvevevivuded:</b><br>Deutschlandpokal am 11.05.2024<br><br><br><br>"
                           "Handelt es sich um den gleichen Wettkampf?"),
            QMessageBox::Yes | QMessageBox::No));
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
        // Where the window manager centres it over the window.
        box->move(app->geometry().center() - box->rect().center());
        error = wrong(screen, { app, box.get() });
        picture(name, screen, { app, box.get() });
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The box answered: the pop-ups that waited for room come back, the oldest at the top right.
        box->hide();
        error = wrong(screen, { app });
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(shownCount(openPopups()), onTheStartFace);
        QCOMPARE(popups.first()->geometry().right(), screen.width() - 11);
        return;
    }
    app->setMainWindow(3);
    auto* face = qobject_cast<DurchfuehrungFenster*>(app->centralWidget());
    QVERIFY(face);
    error = QStringLiteral("the dialog did not open");
    QTimer::singleShot(0, [&] {
        auto* admin = face->mdiArea()->findChild<ZozozDBAdmin*>();
        if (!admin)
            return;
        error = wrong(screen, { app });
        picture(name, screen, { app });
        admin->close();
    });
    face->letzteAnderung();
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

QTEST_MAIN(TestNotificationWindows)
#include "tst_notificationwindows.moc"
