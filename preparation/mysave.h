#ifndef MYSAVE_H
#define MYSAVE_H

#include <QWidget>

// The save and remove buttons of the competition editor, right-aligned.
class mysave : public QWidget
{
    Q_OBJECT

public:
    explicit mysave(QWidget* parent);

signals:
    void save();
    void remove();
};

#endif
