#ifndef ZOZOZSTARTFENSTER_H
#define ZOZOZSTARTFENSTER_H

#include <QWidget>

class QButtonGroup;
class QLabel;
class QPushButton;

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

    // Why the competition file cannot be worked on now (rich text), shown above the ways into the
    // work with a button that opens it again; empty hides both.
    void setDatabaseNotice(const QString& text);
    QLabel* databaseNotice() const { return m_notice; }
    QPushButton* openAgainButton() const { return m_openAgain; }

signals:
    // The user asks to open the competition file again.
    void openAgain();

private:
    QButtonGroup* m_group;
    QLabel* m_notice;
    QPushButton* m_openAgain;
};

#endif
