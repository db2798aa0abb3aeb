#ifndef PRINTDIALOG_H
#define PRINTDIALOG_H

#include <QDialog>
#include <QList>

class LumoDocCreator;
class QButtonGroup;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QPushButton;

// The generic document window: the registered creators as radio buttons, each with its options
// beside it, and the outputs the chosen creator supports as buttons.
class PrintDialog : public QDialog
{
    Q_OBJECT

public:
    PrintDialog(QWidget* parent, int wettkampfId);
    ~PrintDialog() override;

    // The creator stays its maker's; the first one registered is chosen at once.
    void addCreator(LumoDocCreator* creator);
    void setWettkampf(int id);

    QButtonGroup* choiceGroup() const { return choice; }
    QPushButton* printOutput() const { return printButton; }
    QPushButton* previewOutput() const { return previewButton; }
    QPushButton* officeOutput() const { return officeButton; }
    QPushButton* pdfOutput() const { return pdfButton; }
    QPushButton* excelOutput() const { return excelButton; }

public slots:
    void auswahlChanged(int id);
    void supportedOutputChanged();
    void printAll();
    void previewAll();
    void Pdf();
    void Html();
    void Xls();

protected:
    // The checked creator, null when none is.
    LumoDocCreator* chosen() const;

    QButtonGroup* choice = nullptr;
    QPushButton* printButton = nullptr;
    QPushButton* previewButton = nullptr;
    QPushButton* officeButton = nullptr;
    QPushButton* pdfButton = nullptr;
    QPushButton* excelButton = nullptr;
    QGridLayout* grid = nullptr;
    QGroupBox* choiceBox = nullptr;
    int wettkampfId;
    QList<LumoDocCreator*> creators; // not owned

private:
    QPushButton* outputButton(QHBoxLayout* row, int icon, const QString& text);
};

#endif
