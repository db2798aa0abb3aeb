#ifndef ZOZOZOPTIONENPRINT_H
#define ZOZOZOPTIONENPRINT_H

#include <QWidget>

class QButtonGroup;
class QFormLayout;
class QPushButton;
class QSpinBox;
class VararazavIzidaDB;

// "Print": the page header of printed and exported documents, either two logos around the title
// block or a banner with a choice of text lines below it. Each change is stored at once.
class ZozozOptionenPrint : public QWidget
{
    Q_OBJECT

public:
    enum whichLogo { LogoLeft = 0, LogoRight = 1, LogoBanner = 2 };

    ZozozOptionenPrint(QWidget* parent, VararazavIzidaDB* database);

    // Pixels per centimetre of the primary screen, as the last page built measured it.
    static double pixelsPerCm();

    void updateLogos();

public slots:
    void getLogo(whichLogo which);
    void getLogo();
    void getLogoRight();
    void getLogoBanner();
    void bannerLayout(int id);
    void maxHeightChanged(int millimetres);
    void layoutSelected(int id);
    void contentChanged();

private:
    VararazavIzidaDB* db;
    QButtonGroup* layoutGroup;
    QWidget* logosPanel;
    QWidget* bannerPanel;
    QPushButton* logoButtons[3];
    QButtonGroup* bannerGroup;
    QSpinBox* heightBox;
    QFormLayout* contentForm;
    QButtonGroup* contentGroup;
};

#endif
