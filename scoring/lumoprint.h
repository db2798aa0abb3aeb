#ifndef LUMOPRINT_H
#define LUMOPRINT_H

#include <QObject>

class QPainter;
class QPrinter;

// Base of the printable sheets: keeps the painters and the printer of one printing run.
// It has no meta-object of its own; the sheets that derive from it declare theirs.
class LumoPrint : public QObject
{
public:
    LumoPrint();
    ~LumoPrint() override;

protected:
    QPainter* pagePainter = nullptr; // draws the current page, not owned
    bool ownsPrinter = false; // printer was created here and is deleted at the end of the run
    QPainter* outerPainter = nullptr; // the painter the caller handed in, not owned
    QPrinter* printer = nullptr; // printer of the current run, or null
};

#endif // LUMOPRINT_H
