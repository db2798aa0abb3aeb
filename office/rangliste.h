#ifndef RANGLISTE_H
#define RANGLISTE_H

#include <QWidget>

class LumoTextView;
class ResizeLabel;

// A ranking page: a title over a page that scrolls by itself and signals when it has ended.
class Rangliste : public QWidget
{
    Q_OBJECT

public:
    explicit Rangliste(QWidget* parent = nullptr);

    // A null html emits endPage at once, so the owner can move on to its next page.
    void setContents(const QString& title, const QString& html);

    LumoTextView* view() const { return textView; }
    ResizeLabel* title() const { return titleLabel; }

signals:
    void endPage();

public slots:
    void moveToTop();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    LumoTextView* textView;
    ResizeLabel* titleLabel;
};

#endif
