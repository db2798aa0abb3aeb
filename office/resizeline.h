#ifndef RESIZELINE_H
#define RESIZELINE_H

#include <QWidget>

class ResizeLabel;

// Two fitting labels side by side, the left one taking the larger share.
class ResizeLine : public QWidget
{
    Q_OBJECT

public:
    explicit ResizeLine(QWidget* parent = nullptr, int heightPercent = -1);

    ResizeLabel* left() const { return leftLabel; }
    ResizeLabel* right() const { return rightLabel; }

private:
    ResizeLabel* leftLabel;
    ResizeLabel* rightLabel;
};

#endif
