#ifndef RECORDSFIXTURE_H
#define RECORDSFIXTURE_H

#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"

#include <QString>
#include <QTemporaryDir>

// One office file for a whole record-set test run (making one costs many durable commits), bound
// to the settings, with the small sample rule book. Each case starts from clearRecords().
class RecordsFixture
{
public:
    ~RecordsFixture();
    // False with the reason in error.
    bool open();
    // Removes every record setting (and the test trigger "fail").
    bool clearRecords();
    // A settings value as the file holds it; null when the key is absent.
    QString setting(const QString& key) const;

    QTemporaryDir dir;
    VararazavIzidaDB* db = nullptr;
    ReglementDB reglement;
    QString path;
    QString error;
};

#endif
