#ifndef ANSPRECHPARTNERVIEW_H
#define ANSPRECHPARTNERVIEW_H

#include <QGroupBox>

struct Verein_t;
class LumoLineEdit;

// The contact person of a club record (Fachwart, address, telephone, fax, e-mail), editable or
// shown read-only. Inputs go straight into the record.
class AnsprechpartnerView : public QGroupBox
{
    Q_OBJECT

public:
    // The record stays the caller's and must outlive the view.
    AnsprechpartnerView(QWidget* parent, Verein_t* record, bool readOnly);

signals:
    void focused();

public slots:
    void updateAll();
    void emitFocused();
    void slotFachwartInput(QString input);
    void slotPLZInput(QString input);
    void slotOrtInput(QString input);
    void slotStrInput(QString input);
    void slotTelInput(QString input);
    void slotEmailInput(QString input);
    void slotFaxInput(QString input);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Verein_t* verein;
    LumoLineEdit* fachwartEdit = nullptr;
    LumoLineEdit* plzEdit = nullptr;
    LumoLineEdit* ortEdit = nullptr;
    LumoLineEdit* strEdit = nullptr;
    LumoLineEdit* telEdit = nullptr;
    LumoLineEdit* emailEdit = nullptr;
    LumoLineEdit* faxEdit = nullptr;
};

#endif
