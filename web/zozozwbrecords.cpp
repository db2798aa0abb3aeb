/*
 * Reuses the yearly set's service and table, but reads column 1 of each reply line and swaps in
 * its own title, type and conditions text.
 */
#include "zozozwbrecords.h"

#include "frame/geticon.h"

#include <QTextBrowser>

ZozozWBRecords::ZozozWBRecords(QWidget* parent, QObject* database, ReglementDB* reglement)
    : ZozozWjbRecords(parent, database, reglement, "WB")
{
    // The base constructor could only run its own initBuiltin(), so its title and type are
    // replaced here.
    initBuiltin();
    conditionView->setHtml(conditionIntro()
        + tr("<b>Was ist die WB?</b><p>Die <b>WB</b> ist das <b>höchste jemals erzielte Ergebnis seit 2008</b> in der "
             "entsprechenden Disziplin.<br>"));
}

QIcon ZozozWBRecords::icon()
{
    return getIcon(70);
}

int ZozozWBRecords::processResponse(QString text)
{
    return readLines(text, 3, 1);
}

void ZozozWBRecords::initBuiltin()
{
    setTitle(QStringLiteral("WB"));
    setRecordType(BestEver);
}
