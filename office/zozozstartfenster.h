#ifndef ZOZOZSTARTFENSTER_H
#define ZOZOZSTARTFENSTER_H

#include <QWidget>

class QButtonGroup;

// The start face: the three ways into the work (preparation, execution, options), the program
// version and the quit button.
class ZozozStartFenster : public QWidget
{
    Q_OBJECT

public:
    enum { PictureSize = 160 };

    // With a parent the buttons ask it for the face: its slot setMainWindow(int).
    explicit ZozozStartFenster(QWidget* parent = nullptr);

    QButtonGroup* faceButtons() const { return m_group; }
    // The built-in picture of the face.
    static QPixmap picture();

private:
    QButtonGroup* m_group;
};

#endif
