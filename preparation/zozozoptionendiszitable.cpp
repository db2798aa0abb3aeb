/*
 * Lays out the grid that the per-category pages share: headings in rows 0 and 1, then three rows
 * per discipline with a rule line and up to two rows of inputs. buildTable places the headings
 * first and then calls addDisciplineRows for each discipline, which asks the subclass's
 * createInput for a widget per allowed cell and collects it in inputs. The rule book, if there is
 * one, supplies names and allowed age classes; otherwise built-in values apply. Later the
 * combinedID property leads from a widget back to its cell, in senderCell for a running slot and
 * in followOfferedCells for a walk over all inputs.
 */
#include "zozozoptionendiszitable.h"

#include "core/lumohelpers.h"
#include "core/qptrlist.h"
#include "core/recordfield.h"
#include "core/reglementdb.h"
#include "core/zozozsettings.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cstring>

namespace {

QFrame* line(QWidget* parent, QFrame::Shape shape)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(shape);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// Fallback for a missing rule book or a discipline it does not name. Null for unlisted numbers
// such as 3, so callers must check before making a string of it.
const char* builtinDisciplineLabel(int discipline)
{
    switch (discipline) {
    case 1:
        return "<html><b>1er Kunst</b></html>";
    case 2:
        return "<html><b>2er Kunst</b></html>";
    case 4:
        return "<html><b>4er Kunst</b></html>";
    case 5:
        return "<html><b>4er Einrad</b></html>";
    case 6:
        return "<html><b>6er Kunst</b></html>";
    case 7:
        return "<html><b>6er Einrad</b></html>";
    default:
        return nullptr;
    }
}

} // namespace

ZozozOptionenDisziTable::ZozozOptionenDisziTable(QWidget* parent, VararazavIzidaDB* database, ReglementDB* reglement)
    : QWidget(parent)
    , db(database)
    , reglement(reglement)
{
    auto* layout = new QVBoxLayout(this);
    grid = new QGridLayout();
    layout->addLayout(grid);
}

ZozozOptionenDisziTable::~ZozozOptionenDisziTable() = default;

int ZozozOptionenDisziTable::columnOfAgeClass(int ageClass)
{
    // Classes 1 to 5 map to columns 3 to 7. Columns 8 and 10 hold vertical lines, which is why 6
    // and 7 land on 9 and 11. addDisciplineRows contains the reverse mapping and has to stay in
    // step.
    if (ageClass >= 1 && ageClass <= 5)
        return ageClass + 2;
    if (ageClass == 6)
        return 9;
    if (ageClass == 7)
        return 11;
    return -1;
}

int ZozozOptionenDisziTable::firstRowOfDiscipline(int discipline)
{
    // Rows do not follow the discipline numbers: 6 comes before 5. Each discipline takes three
    // rows, so discipline 2 has its rule line in row 5 and its inputs in rows 6 and 7.
    switch (discipline) {
    case 1:
        return 2;
    case 2:
        return 5;
    case 4:
        return 8;
    case 6:
        return 11;
    case 5:
        return 14;
    case 7:
        return 17;
    default:
        return -1;
    }
}

void ZozozOptionenDisziTable::buildTable(bool showDisciplineLabels)
{
    QWidget* owner = grid->parentWidget() ? grid->parentWidget() : this;
    grid->setContentsMargins(10, 0, 10, 0);
    grid->setVerticalSpacing(0);

    QString pupils = QStringLiteral("<b>&nbsp;Schüler&nbsp;</b>");
    QString juniors = QStringLiteral("<b>&nbsp;Junioren&nbsp;</b>");
    QString elite = QStringLiteral("<b>&nbsp;Elite&nbsp;</b>");
    if (reglement) {
        QPtrList<Altersklasse_t*> classes;
        // The list owns the entries it is filled with, so the names have to be copied out before
        // it goes out of scope.
        classes.setAutoDelete(true);
        reglement->getAltersklassen(classes, 4, 0);
        for (int i = 0; i < classes.size(); ++i) {
            const Altersklasse_t* a = classes.at(i);
            QString name = fieldValue(a->nameM);
            // Only the part before the first comma or space becomes the heading: a name like
            // "Junioren, männlich" gives "Junioren".
            const int cut = name.indexOf(QRegularExpression(QStringLiteral("[, ]")));
            if (cut >= 0)
                name.truncate(cut);
            // The rule book is a file users replace: its names are text, never markup.
            const QString label = QStringLiteral("<b>&nbsp;") + name.toHtmlEscaped() + QStringLiteral("&nbsp;</b>");
            if (a->ak == 6)
                juniors = label;
            else if (a->ak == 7)
                elite = label;
            else
                pupils = label;
        }
    }

    auto* age = new QLabel(QStringLiteral("<b>") + tr("Alter:") + QStringLiteral("&nbsp;</b>"), owner);
    grid->addWidget(age, 0, 1, Qt::AlignRight);
    for (int c : { 2, 8, 10 })
        grid->addWidget(line(owner, QFrame::VLine), 0, c);
    grid->addWidget(new QLabel(pupils, owner), 0, 3, 1, 5, Qt::AlignCenter);
    grid->addWidget(new QLabel(juniors, owner), 0, 9, Qt::AlignCenter);
    // Column 11 is the last one. Placing it here brings columnCount to 12, which addDisciplineRows
    // uses for the width of its rule line and the end of its column loop.
    grid->addWidget(new QLabel(elite, owner), 0, 11, Qt::AlignCenter);

    auto* art = new QLabel(QStringLiteral("<b>") + tr("Art") + QStringLiteral("</b>"), owner);
    grid->addWidget(art, 1, showDisciplineLabels ? 0 : 1, Qt::AlignCenter);
    grid->addWidget(line(owner, QFrame::VLine), 1, 2);

    bool youth = false;
    // Null here means the page has no youth inputs, so the five youth headings are left out. The
    // probe never enters inputs, and a subclass must not keep a pointer to it.
    if (QWidget* probe = createInput(1, 2, 1)) {
        delete probe;
        youth = true;
        const char* headers[] = { "U9", "U11", "U13", "U15", "U9 - U15" };
        for (int i = 0; i < 5; ++i)
            grid->addWidget(new QLabel(QLatin1String(headers[i]), owner), 1, 3 + i, Qt::AlignCenter);
    }
    grid->addWidget(line(owner, QFrame::VLine), 1, 8);
    grid->addWidget(line(owner, QFrame::VLine), 1, 10);

    // Listed in row order, top to bottom, which is also the order in which the widgets enter
    // inputs.
    for (int d : { 1, 2, 4, 6, 5, 7 })
        addDisciplineRows(d, firstRowOfDiscipline(d), showDisciplineLabels);

    // Done after the discipline rows, because the stretch adds a column that their rule lines
    // would otherwise span.
    if (!youth) {
        grid->setColumnStretch(grid->columnCount(), 10);
        grid->setSpacing(0);
    }
    // Pages split by sex, such as the factors page, put their own rows below the table and set the
    // stretch under those.
    if (!splitBySex)
        grid->setRowStretch(grid->rowCount(), 10);
}

void ZozozOptionenDisziTable::addDisciplineRows(int d, int r, bool showDisciplineLabels)
{
    QWidget* owner = grid->parentWidget() ? grid->parentWidget() : this;
    grid->addWidget(line(owner, QFrame::HLine), r, 0, 1, grid->columnCount());

    QString label;
    // Stays empty without a rule book, without labels, or when the book lists no class for this
    // discipline; empty means the built-in rule further down applies.
    QList<int> allowed;
    if (showDisciplineLabels && reglement) {
        QPtrList<Disziplin_t*>& disciplines = reglement->getDisziplinen();
        for (int i = 0; i < disciplines.size(); ++i) {
            const Disziplin_t* row = disciplines.at(i);
            if (row->art == d) {
                label = QStringLiteral("<html><b>") + fieldValue(row->name).toHtmlEscaped()
                    + QStringLiteral("</b></html>");
                break;
            }
        }
        QPtrList<Altersklasse_t*> classes;
        classes.setAutoDelete(true);
        reglement->getAltersklassen(classes, d, 0);
        for (int i = 0; i < classes.size(); ++i)
            allowed.append(classes.at(i)->ak);
    }
    if (showDisciplineLabels && label.isEmpty() && builtinDisciplineLabel(d))
        label = QLatin1String(builtinDisciplineLabel(d));
    // Spans both input rows, so the name sits centred beside m and w.
    if (!label.isEmpty())
        grid->addWidget(new QLabel(label, owner), r + 1, 0, 2, 1, Qt::AlignCenter);
    if (splitBySex) {
        grid->addWidget(new QLabel(QStringLiteral("<html><b>m</b></html>"), owner), r + 1, 1, Qt::AlignCenter);
        grid->addWidget(new QLabel(QStringLiteral("<html><b>w</b></html>"), owner), r + 2, 1, Qt::AlignCenter);
    }

    const int lastColumn = grid->columnCount() - 1;
    for (int c = 2; c <= lastColumn; ++c) {
        if (c == 2 || c == 8 || c == 10) {
            grid->addWidget(line(owner, QFrame::VLine), r + 1, c, 2, 1);
            continue;
        }
        int ak = 0;
        if (c >= 3 && c <= 7)
            ak = c - 2;
        else if (c == 9)
            ak = 6;
        else if (c == 11)
            ak = 7;
        else
            continue;
        // The built-in rule gives disciplines 1 and 2 all seven classes and the other four only
        // classes 5 to 7. Split by sex that makes (2 * 7 + 4 * 3) * 2 = 52 cells.
        const bool ok = allowed.isEmpty() ? (d <= 2 || ak >= 5) : allowed.contains(ak);
        if (!ok)
            continue;
        // Without the split by sex this is the cell's only input, and it carries sex 1.
        if (QWidget* w = createInput(d, ak, 1)) {
            grid->addWidget(w, r + 1, c, Qt::AlignCenter);
            inputs.append(w);
        }
        if (splitBySex) {
            if (QWidget* w = createInput(d, ak, 2)) {
                grid->addWidget(w, r + 2, c, Qt::AlignCenter);
                inputs.append(w);
            }
        }
    }
}

bool ZozozOptionenDisziTable::senderCell(int* combinedID) const
{
    const QObject* from = sender();
    if (!from)
        return false;
    // A sender without the property, such as a button, converts with ok false; the output is then
    // 0 and must not be used.
    bool ok = false;
    *combinedID = from->property("combinedID").toInt(&ok);
    return ok;
}

void ZozozOptionenDisziTable::followOfferedCells()
{
    for (QWidget* w : qAsConst(inputs)) {
        // Inputs without a cell id keep their visibility.
        const QVariant id = w->property("combinedID");
        if (id.isValid())
            w->setVisible(getDisziIncluded(id.toInt()));
    }
}

QDoubleSpinBox* ZozozOptionenDisziTable::cellSpinBox(
    QWidget* parent, int combinedID, double min, double max, double step, int decimals, double value)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setProperty("combinedID", combinedID);
    box->setRange(min, max);
    box->setSingleStep(step);
    box->setDecimals(decimals);
    box->setAlignment(Qt::AlignRight);
    // Comes after range and decimals, because setValue clamps and rounds to whatever is set at
    // that moment.
    box->setValue(value);
    return box;
}
