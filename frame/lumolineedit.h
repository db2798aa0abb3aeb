#ifndef LUMOLINEEDIT_H
#define LUMOLINEEDIT_H

#include <QLineEdit>

// The text field of the club boxes: can look like a plain label (read-only, no frame), and
// reports a click on itself while it is read-only, so that the box around it can react.
class LumoLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit LumoLineEdit(QWidget* parent = nullptr);

    virtual void setReadOnlyLook(bool readOnly);

signals:
    void focused();

public slots:
    // Shows the start of a long text, not its end.
    virtual void setText(const QString& text);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

#endif
