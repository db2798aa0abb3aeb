#ifndef STARTERRIDERNAMES_H
#define STARTERRIDERNAMES_H

#include <QString>
#include <QStringList>

// The riders of one routine sheet as a start-list document shows them instead of the sheet name.
// The document builds one per sheet and owns them; the HTML list only reads WbID and names.
struct StarterRiderNames
{
    int WbID = 0;
    // nation of the sheet's first rider
    QString nation;
    // display names of the riders in slot order, up to the first empty slot
    QStringList names;
};

#endif
