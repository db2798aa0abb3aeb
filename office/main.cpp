// The competition office: one copy per working directory, one main window for the whole run.
#include "singleinstance.h"
#include "zozozapplication.h"

#include "core/debuglog.h"

#include <QApplication>
#include <QDebug>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    {
        SingleInstance guard(QStringLiteral("VararazavIzida"));
        if (!guard.mayStart())
            return 1;
        QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
        // Before the main window names the application: the log carries the executable's name.
        initDebugLog();
        auto* window = new ZozozApplication;
        window->show();
        if (app.exec() != 0)
            qDebug("terminated by a signal\n");
        delete window;
    }
    return 0;
}
