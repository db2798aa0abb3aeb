// The competition office: one copy per working directory, one main window for the whole run.
#include "singleinstance.h"
#include "zozozapplication.h"

#include "core/debuglog.h"

#include <QApplication>
#include <QDebug>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Before the first box: a signal during the start-up ends it as cancelled instead of being
    // lost or killing the program with its socket and database open.
    ApplicationWindow::installUnixSignals();
    // Before the first question (a second copy's): its texts and buttons in the user's language.
    ZozozApplication::startTranslations();
    {
        SingleInstance guard(QStringLiteral("VararazavIzida"));
        if (!guard.mayStart() || ApplicationWindow::endRequested())
            return 1;
        QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
        // Before the main window names the application: the log carries the executable's name.
        initDebugLog();
        auto* window = new ZozozApplication;
        // A signal during the window's start-up has closed it already: it is never shown.
        if (ApplicationWindow::endRequested()) {
            qDebug("ended by a signal during the start-up");
        } else {
            window->show();
            if (app.exec() != 0)
                qDebug("terminated by a signal\n");
        }
        delete window;
    }
    return 0;
}
