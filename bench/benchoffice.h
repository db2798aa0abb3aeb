#ifndef BENCH_BENCHOFFICE_H
#define BENCH_BENCHOFFICE_H

#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"

#include <QTemporaryDir>
#include <QtGlobal>

// What the benchmarks of the office's dialogs run on: a scratch folder with an office file bound to
// the settings and, when asked, the shipped rule book; boxes are answered by the prompt service's
// test mode, so that a run never waits for a user.
struct BenchOffice
{
    // Before the application object: the dialogs are built without a display.
    static void offscreen()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    explicit BenchOffice(bool withReglement)
    {
        if (!dir.isValid())
            qFatal("no temporary directory");
        if (!db.open(dir.filePath("office.ldb")))
            qFatal("cannot open the office file");
        if (withReglement && !reglement.open(QStringLiteral(LUMO_BUILD_DIR "/DE/Reglement.ldb"), true))
            qFatal("cannot open the rule book");
        LumoProps::instance()->setDatabase(&db);
        LumoPrompt::instance().setTestMode(true);
    }

    QString filePath(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    VararazavIzidaDB db;
    ReglementDB reglement;
};

#endif
