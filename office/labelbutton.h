#ifndef LABELBUTTON_H
#define LABELBUTTON_H

#include <QPushButton>

// The big display of the stand-alone clock: a button in a large bold font. A right click asks
// for the set-up instead of a menu.
class LabelButton : public QPushButton
{
    Q_OBJECT

public:
    explicit LabelButton(QWidget* parent = nullptr);

signals:
    void doubleClicked();

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
};

#endif
