#ifndef DIRECTORYINPUT_H
#define DIRECTORYINPUT_H

#include <QString>
#include <QWidget>

class QLineEdit;

// A directory path with a "Browse ..." button. Given a settings key, a changed path is checked
// when editing ends and stored under the key; a wrong path brings back the last accepted one.
class DirectoryInput : public QWidget
{
    Q_OBJECT

public:
    DirectoryInput(QWidget* parent, const QString& path, const char* key);

    QLineEdit* lineEdit() const { return edit; }

public slots:
    void BrowseDirs();
    void updateProps();
    void edited();

private:
    QLineEdit* edit;
    QString key;
    QString value; // the path as last accepted
    bool isEdited = false;
};

#endif
