/*
 * Ties a transaction, or a savepoint inside an open one, to the object's lifetime. Each way out
 * except a successful commit passes through takeBack(), which clears open first and so rolls back
 * at most once. An explicit rollback or a box also calls hold(), and the destructor lifts that
 * refusal.
 */
#include "lumoallornothing.h"
#include "lumodb.h"

#include <QMutexLocker>
#include <QThread>

namespace {
const char* const savepointName = "all_or_nothing";
}

LumoAllOrNothing::LumoAllOrNothing(LumoDB* database)
    : db(database)
    , beforeBox([this]() { boxAppears(); })
{
    if (!db)
        return;
    {
        QMutexLocker locker(&db->mutex);
        // An enclosing transaction keeps the first cause it already recorded.
        if (db->transactionLevels.isEmpty())
            db->firstFailedWrite = QString();
        failuresBefore = db->failedWrites;
    }
    open = db->beginTransaction(savepointName);
}

LumoAllOrNothing::~LumoAllOrNothing()
{
    takeBack();
    if (heldLevel >= 0 && db) {
        QMutexLocker locker(&db->mutex);
        // Removes one entry only: an outer scope at the same loop level may hold an equal number.
        db->heldLevels.removeOne(heldLevel);
    }
}

bool LumoAllOrNothing::commit()
{
    if (!db)
        return false;
    if (open) {
        bool failed;
        {
            QMutexLocker locker(&db->mutex);
            // With 3 failures counted at the start and 4 now, the commit is refused, even if the
            // caller ignored the failed write.
            failed = db->failedWrites != failuresBefore;
        }
        if (!failed && db->commitTransaction(savepointName)) {
            open = false;
            return true;
        }
        takeBack();
    }
    QMutexLocker locker(&db->mutex);
    if (!db->firstFailedWrite.isEmpty())
        db->lastError = db->firstFailedWrite;
    return false;
}

void LumoAllOrNothing::rollback()
{
    if (!open)
        return;
    takeBack();
    hold();
}

void LumoAllOrNothing::takeBack()
{
    if (!open)
        return;
    open = false;
    if (db)
        db->rollbackTransaction(savepointName);
}

void LumoAllOrNothing::hold()
{
    if (heldLevel >= 0 || !db)
        return;
    // The scope's own level: a box's event loop above it keeps writing (results arriving meanwhile).
    heldLevel = QThread::currentThread()->loopLevel();
    QMutexLocker locker(&db->mutex);
    db->heldLevels.append(heldLevel);
    // Gives a later commit() a cause to report when no write had failed.
    if (db->firstFailedWrite.isNull())
        db->firstFailedWrite = LumoDB::heldWritesText();
}

void LumoAllOrNothing::boxAppears()
{
    if (!open || !db)
        return;
    qWarning("a box while writes of %s stand or fall together: they are taken back", qPrintable(db->fileName));
    rollback();
}
