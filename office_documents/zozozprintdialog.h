#ifndef ZOZOZPRINTDIALOG_H
#define ZOZOZPRINTDIALOG_H

#include "documents/printdialog.h"

#include <QList>

class LumoDocCreator;
class ReglementDB;
class StartErgebnisList;
class VararazavIzidaDB;

// The office's document window: the generic dialog with the office's creators, answering what the
// start and result lists ask of the office while they are built (connected directly).
class ZozozPrintDialog : public PrintDialog
{
    Q_OBJECT

public:
    ZozozPrintDialog(QWidget* parent, VararazavIzidaDB* db, ReglementDB* reglement, int wettkampfId);
    ~ZozozPrintDialog() override;

public slots:
    // Pauses of the start-list template as pause entries, and each header's planned start time.
    void addTimes(StartErgebnisList& liste);
    // The category's qualification threshold in hundredths.
    void getQualiPoints(int combinedId, int& points);
    // 1024 when the user wants the discipline with each starter.
    void getExtraFlags(int& flags);
    // Each starter's best result := submitted points times the category factor.
    void replaceBestWithMultiplied(StartErgebnisList& liste, bool& done);

private:
    VararazavIzidaDB* db; // not owned
    QList<LumoDocCreator*> owned;
};

#endif
