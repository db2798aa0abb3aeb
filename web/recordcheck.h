#ifndef RECORDCHECK_H
#define RECORDCHECK_H

#include <QObject>
#include <QString>

#include <functional>

// The check of a stored result against the record sets, as the execution face sees it: one check
// object per stored sheet, made by the registered factory. Without a factory no check runs.
class RecordCheck : public QObject
{
    Q_OBJECT

public:
    using Factory = std::function<RecordCheck*(QObject* parent)>;

    explicit RecordCheck(QObject* parent = nullptr)
        : QObject(parent)
    { }

    // Checks the results of the routine sheet; every new record is announced by recordAchieved.
    virtual void checkRecord(int WbId) = 0;

    static Factory& factory()
    {
        static Factory f;
        return f;
    }
    // A new check object, or null when none is registered.
    static RecordCheck* create(QObject* parent) { return factory() ? factory()(parent) : nullptr; }

signals:
    void recordAchieved(int StartNr, QString name);
};

#endif
