#ifndef STORINGOFFICE_H
#define STORINGOFFICE_H

#include "core/vararazavizidadb.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <cstring>
#include <memory>

// Another office at work on its own file while this one reads it: a thread with a connection of its
// own stores one result every intervalMs, as the floors' results arrive, and records how long each
// store took. Header only: the benchmarks measure with it too, where a store need not wait for the
// disk (synced false), so that its time is what it waited for the file.
class StoringOffice
{
public:
    explicit StoringOffice(const QString& path, int intervalMs = 100, bool synced = true)
    {
        if (!db.open(path) || (!synced && !db.exec("PRAGMA synchronous=OFF;"))) {
            error = db.lastError;
            return;
        }
        writer.reset(QThread::create([this, intervalMs] {
            do {
                Wertung_t w;
                memset(&w, 0, sizeof w);
                w.WbID = 1 + stored + failed;
                w.Gericht = 1;
                w.State = 4;
                QElapsedTimer timer;
                timer.start();
                const bool ok = db.insertWertung(&w) > 0;
                const qint64 took = timer.nsecsElapsed();
                if (took > longestNs)
                    longestNs = took;
                if (ok) {
                    ++stored;
                } else {
                    ++failed;
                    error = db.lastError;
                }
            } while (!stopping.tryAcquire(1, intervalMs));
        }));
        writer->start();
    }
    ~StoringOffice() { stop(); }
    StoringOffice(const StoringOffice&) = delete;
    StoringOffice& operator=(const StoringOffice&) = delete;

    bool running() const { return writer != nullptr; }
    // Ends after the store under way; the counts are final then.
    void stop()
    {
        if (!writer)
            return;
        stopping.release();
        writer->wait();
        writer.reset();
        db.close();
    }

    std::atomic<int> stored { 0 };
    std::atomic<int> failed { 0 };
    std::atomic<qint64> longestNs { 0 };
    // The last failure's text; read it after stop().
    QString error;

private:
    VararazavIzidaDB db;
    QSemaphore stopping;
    std::unique_ptr<QThread> writer;
};

#endif
