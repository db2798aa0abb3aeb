#ifndef COMMISSAIRASSIGN_H
#define COMMISSAIRASSIGN_H

#include <QWidget>

// The assignment grid of one area: one-letter fields for the commissaires' letters by time slot
// and judging position (one field, then two per jury).
class CommissairAssign : public QWidget
{
    Q_OBJECT

public:
    CommissairAssign(QWidget* parent, QObject* db, int area);

    int area() const { return m_area; }

private:
    int m_area;
};

#endif
