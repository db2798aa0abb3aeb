#ifndef DEBUGLOG_H
#define DEBUGLOG_H

#include <QtGlobal>

// From initDebugLog on, every Qt message of the run goes to <temp dir>/<application name>.log,
// one line "hh:mm:ss:zzz Level text" each. The previous run's log is kept once beside it, as
// <application name>.log.1. A file that cannot be opened safely leaves the program running
// without a log.
void initDebugLog();
void debugMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);
// Writes out what the log holds: before the program waits on the user, so that the log shows what
// it waits for.
void flushDebugLog();

#endif
