#include "zozozergebnisseeinlesen.h"

#include "tolkaclock.h"
#include "wertungviewer.h"
#include "zozoznetengine.h"

#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "scoring/startergebnislist.h"

#include <QAbstractTextDocumentLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {
// The result views are sized so that this many digits fill a line.
const int digitsPerLine = 55;
const int minimumPointSize = 6;

// Where the text of one table cell (<td> or <th>) of a list's HTML lies.
struct CellText
{
    int from;
    int length;
};

bool isCellTag(const QString& html, int at)
{
    // "<td" or "<th" followed by a blank or ">": not "<thead>"
    if (at + 3 >= html.size() || html.at(at) != QLatin1Char('<') || html.at(at + 1) != QLatin1Char('t'))
        return false;
    const QChar kind = html.at(at + 2);
    const QChar next = html.at(at + 3);
    return (kind == QLatin1Char('d') || kind == QLatin1Char('h'))
        && (next == QLatin1Char(' ') || next == QLatin1Char('>'));
}

// The cells of html in order; false when a cell has no end.
bool scanCells(const QString& html, QVector<CellText>& cells)
{
    cells.clear();
    for (int at = html.indexOf(QLatin1Char('<')); at >= 0; at = html.indexOf(QLatin1Char('<'), at + 1)) {
        if (!isCellTag(html, at))
            continue;
        const int open = html.indexOf(QLatin1Char('>'), at);
        if (open < 0)
            return false;
        int close = open;
        do {
            close = html.indexOf(QLatin1String("</t"), close + 1);
        } while (close >= 0 && !html.midRef(close, 5).startsWith(QLatin1String("</td>"))
            && !html.midRef(close, 5).startsWith(QLatin1String("</th>")));
        if (close < 0)
            return false;
        cells.append(CellText { open + 1, close - open - 1 });
        at = close;
    }
    return true;
}

// A cell's HTML as the document holds it, when that is plain: escaped text without markup, with
// single blanks between words only (the importer would fold anything else).
bool plainCellText(const QStringRef& html, QString& text)
{
    text.clear();
    text.reserve(html.size());
    for (int i = 0; i < html.size(); ++i) {
        const QChar c = html.at(i);
        if (c == QLatin1Char('<'))
            return false;
        if (c.isSpace()) {
            if (c != QLatin1Char(' ') || i == 0 || i == html.size() - 1 || html.at(i + 1).isSpace())
                return false;
            text += c;
        } else if (c == QLatin1Char('&')) {
            static const struct
            {
                const char* entity;
                char c;
            } entities[] = { { "&amp;", '&' }, { "&lt;", '<' }, { "&gt;", '>' }, { "&quot;", '"' } };
            bool known = false;
            for (const auto& e : entities) {
                const QLatin1String entity(e.entity);
                if (html.mid(i, entity.size()) == entity) {
                    text += QLatin1Char(e.c);
                    i += entity.size() - 1;
                    known = true;
                    break;
                }
            }
            if (!known)
                return false;
        } else {
            text += c;
        }
    }
    return true;
}

// The cells of the document's tables in the order of the HTML's cells.
QList<QTextTableCell> documentCells(const QTextDocument* doc)
{
    QList<QTextTableCell> cells;
    for (QTextFrame* frame : doc->rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        for (int r = 0; r < table->rows(); ++r)
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (cell.row() == r && cell.column() == c)
                    cells.append(cell);
            }
    }
    return cells;
}

// The list's columns ask for more than the whole of their table in progress form (126 % with all
// columns): its last columns, the points, would always lie beyond the view's edge. Scales the
// percentage widths of the cells of each table that asks for more than 100 % down to 100 %.
void fitColumnShares(QString& html)
{
    static const QRegularExpression share(QStringLiteral("(<t[dh]\\b[^>]*\\bwidth=\"?)(\\d+)%"));
    int from = 0;
    for (;;) {
        const int begin = html.indexOf(QLatin1String("<table"), from);
        if (begin < 0)
            return;
        int end = html.indexOf(QLatin1String("</table>"), begin);
        if (end < 0)
            end = html.size();
        // The largest sum of shares of one row.
        int most = 0;
        for (int row = html.indexOf(QLatin1String("<tr"), begin); row >= 0 && row < end;) {
            int next = html.indexOf(QLatin1String("<tr"), row + 3);
            const int rowEnd = next < 0 || next > end ? end : next;
            int sum = 0;
            QRegularExpressionMatchIterator it = share.globalMatch(html.midRef(row, rowEnd - row));
            while (it.hasNext())
                sum += it.next().capturedRef(2).toInt();
            most = qMax(most, sum);
            row = next;
        }
        if (most > 100) {
            QString table = html.mid(begin, end - begin);
            QString scaled;
            int last = 0;
            QRegularExpressionMatchIterator it = share.globalMatch(table);
            while (it.hasNext()) {
                const QRegularExpressionMatch m = it.next();
                scaled += table.midRef(last, m.capturedStart(2) - last);
                scaled += QString::number(m.capturedRef(2).toInt() * 100 / most);
                last = m.capturedEnd(2);
            }
            scaled += table.midRef(last);
            html.replace(begin, end - begin, scaled);
            end = begin + scaled.size();
        }
        from = end;
    }
}

QTextCursor cellContents(QTextDocument* doc, const QTextTableCell& cell)
{
    QTextCursor cursor(doc);
    cursor.setPosition(cell.firstCursorPosition().position());
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor;
}
} // namespace

ZozozErgebnisseEinlesen::ZozozErgebnisseEinlesen(
    QWidget* parent, VararazavIzidaDB* db, ReglementDB* reglement, ZozozNetEngine* engine)
    : LumoDialog(parent, db, reglement, QPixmap())
    , m_db(db)
    , m_reglement(reglement)
{
    m_redrawTimer.setSingleShot(true);
    m_redrawTimer.setInterval(300);
    connect(&m_redrawTimer, &LumoTimer::timeout, this, &ZozozErgebnisseEinlesen::redrawErgebnisse);

    auto* box = new QVBoxLayout(this);
    setWindowTitle(tr("Ergebnisse einlesen"));
    auto* grid = new QGridLayout();
    box->addLayout(grid, 10);
    const int n = qBound(0, getAreaCount(), int(Floors));

    QPalette white = palette();
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        white.setColor(QPalette::ColorGroup(group), QPalette::Window, Qt::white);
        white.setColor(QPalette::ColorGroup(group), backgroundRole(), Qt::white);
    }

    for (int i = 0; i < n; ++i) {
        auto* frame = new QFrame(this);
        frame->setLineWidth(2);
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        frame->setPalette(white);
        frame->setAutoFillBackground(true);
        auto* inner = new QVBoxLayout(frame);
        inner->setContentsMargins(0, 0, 0, 0);
        m_boards[i] = new WertungViewer(frame);
        m_boards[i]->setFixedSize(200, 150);
        m_boards[i]->showProgress(true);
        inner->addWidget(m_boards[i]);
        grid->addWidget(frame, 0, i, Qt::AlignCenter);
    }

    auto* ascending = new QCheckBox(tr("aufsteigende Wertung"), this);
    grid->addWidget(ascending, 1, 0, 1, qMax(n, 1), Qt::AlignCenter);
    for (int i = 0; i < n; ++i)
        connect(ascending, &QCheckBox::toggled, m_boards[i], &WertungViewer::useErwirtschaftet);

    for (int i = 0; i < n; ++i)
        grid->addWidget(
            new QLabel(QStringLiteral("<b>") + tr("Fläche %1").arg(i + 1) + QStringLiteral("</b></html>"), this), 2, i,
            Qt::AlignCenter);

    for (int i = 0; i < n; ++i) {
        auto* row = new QHBoxLayout();
        m_views[i] = new QTextEdit(this);
        m_views[i]->setReadOnly(true);
        m_views[i]->setAcceptRichText(true);
        // A column title or a number broken inside its word cannot be read; the table widens instead.
        m_views[i]->setWordWrapMode(QTextOption::WordWrap);
        row->addWidget(m_views[i]);
        // The views take the cell's width: their font is fitted to it.
        grid->addLayout(row, 3, i);
        updateErgebnis(i + 1);
        m_openWidth[i] = listWidth(i);
    }
    grid->setRowStretch(3, 100);

    auto* requestGroup = new QButtonGroup(this);
    auto* pauseGroup = new QButtonGroup(this);
    for (int i = 0; i < n; ++i) {
        auto* row = new QHBoxLayout();
        row->addStretch(10);
        auto* request = new QPushButton(tr("alle Wertungen"), this);
        row->addWidget(request);
        row->addStretch(10);
        auto* pause = new QPushButton(tr("Pause"), this);
        row->addWidget(pause);
        row->addSpacing(10);
        requestGroup->addButton(request, i + 1);
        pauseGroup->addButton(pause, i + 1);
        grid->addLayout(row, 4, i);
    }

    if (engine) {
        connect(engine, qOverload<bool, int>(&ZozozNetEngine::Ampel), this, &ZozozErgebnisseEinlesen::Ampel);
        connect(engine, qOverload<const NetStarterLong*, int>(&ZozozNetEngine::NextStarter), this,
            &ZozozErgebnisseEinlesen::NextStarter);
        connect(engine, qOverload<const NetStarter*, int>(&ZozozNetEngine::AnzeigeWertung), this,
            &ZozozErgebnisseEinlesen::AnzeigeWertung);
        connect(engine, &ZozozNetEngine::Platz, this, &ZozozErgebnisseEinlesen::Platz);
        connect(engine, &ZozozNetEngine::startClock, this, &ZozozErgebnisseEinlesen::startClock);
        connect(engine, &ZozozNetEngine::stopClock, this, &ZozozErgebnisseEinlesen::stopClock);
        connect(engine, qOverload<int>(&ZozozNetEngine::resetClock), this, &ZozozErgebnisseEinlesen::resetClock);
        connect(engine, &ZozozNetEngine::Pause, this, &ZozozErgebnisseEinlesen::Pause);
        engine->replayAreaStates();
        connect(engine, &ZozozNetEngine::wertungPresent, this, &ZozozErgebnisseEinlesen::wertungReceived);
        connect(requestGroup, &QButtonGroup::idPressed, engine, qOverload<int>(&ZozozNetEngine::requestWertungen));
        connect(pauseGroup, &QButtonGroup::idPressed, engine, &ZozozNetEngine::requestPause);
    }
    if (db)
        connect(db, &MeldeListeDB::signalStarterChanged, this, &ZozozErgebnisseEinlesen::wertungReceived);

    grid->setRowStretch(4, 10);
    addButtons(box, HelpButton);
}

WertungViewer* ZozozErgebnisseEinlesen::scoreboard(int flaeche) const
{
    return flaeche >= 0 && flaeche < Floors ? m_boards[flaeche] : nullptr;
}

QTextEdit* ZozozErgebnisseEinlesen::resultView(int flaeche) const
{
    return flaeche >= 0 && flaeche < Floors ? m_views[flaeche] : nullptr;
}

int ZozozErgebnisseEinlesen::listWidth(int index) const
{
    const QTextEdit* view = m_views[index];
    // Laid out at no width, the lists' tables take the least width that breaks no word.
    std::unique_ptr<QTextDocument> probe(view->document()->clone());
    probe->setDefaultFont(view->document()->defaultFont());
    probe->setDefaultTextOption(view->document()->defaultTextOption());
    probe->setDocumentMargin(view->document()->documentMargin());
    probe->setTextWidth(0);
    const int digits = digitsPerLine * view->fontMetrics().horizontalAdvance(QLatin1Char('8'));
    const int text = qMax(digits + 2 * int(probe->documentMargin()), int(std::ceil(probe->size().width())));
    return text + 2 * view->frameWidth() + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

QSize ZozozErgebnisseEinlesen::sizeHint() const
{
    // The views are the widest widgets of their columns: each column grows by what its view lacks.
    QSize hint = LumoDialog::sizeHint();
    for (int i = 0; i < Floors; ++i)
        if (m_views[i])
            hint.rwidth() += qMax(0, m_openWidth[i] - m_views[i]->sizeHint().width());
    return hint;
}

void ZozozErgebnisseEinlesen::wertungReceived(int WbId)
{
    Starter_t starter;
    if (!m_db || !m_db->getStarterByID(starter, WbId))
        return;
    const int flaeche = starter.Startnummer / 100;
    if (flaeche >= 1 && flaeche <= Floors)
        updateErgebnis(flaeche);
}

void ZozozErgebnisseEinlesen::Ampel(bool rot, int flaeche)
{
    if (WertungViewer* board = scoreboard(flaeche))
        board->Ampel(rot);
}

void ZozozErgebnisseEinlesen::Platz(int platz, int flaeche)
{
    if (WertungViewer* board = scoreboard(flaeche))
        board->Platz(platz);
}

void ZozozErgebnisseEinlesen::NextStarter(const NetStarterLong* starter, int flaeche)
{
    if (WertungViewer* board = scoreboard(flaeche))
        board->NextStarter(starter);
}

void ZozozErgebnisseEinlesen::AnzeigeWertung(const NetStarter* starter, int flaeche)
{
    if (WertungViewer* board = scoreboard(flaeche))
        board->AnzeigeWertung(starter);
}

void ZozozErgebnisseEinlesen::startClock(int time, int flaeche)
{
    if (WertungViewer* board = scoreboard(flaeche))
        board->clock->start(time);
}

void ZozozErgebnisseEinlesen::stopClock(int flaeche)
{
    if (WertungViewer* board = scoreboard(flaeche))
        board->clock->stop();
}

void ZozozErgebnisseEinlesen::resetClock(int flaeche)
{
    if (WertungViewer* board = scoreboard(flaeche))
        board->clock->resetClock();
}

void ZozozErgebnisseEinlesen::Pause(bool on, int flaeche)
{
    if (WertungViewer* board = scoreboard(flaeche))
        board->setPause(on ? flaeche + 1 : 0);
}

void ZozozErgebnisseEinlesen::updateErgebnis(int flaeche)
{
    QTextEdit* view = resultView(flaeche - 1);
    if (!view || !m_db)
        return;
    StartErgebnisList list;
    m_db->getErgebnisListe(list, getCurrentWettkampf(), -1, QString());

    // Only the floor's starters, and only the headers of categories in which it has one.
    bool floorStarterBelow = false;
    for (int i = list.count() - 1; i >= 0; --i) {
        const StartErgebnisList_t* e = list.at(i);
        if (e && e->Startnummer >= 1) {
            if (e->Startnummer / 100 == flaeche)
                floorStarterBelow = true;
            else
                list.remove(i);
        } else {
            if (!floorStarterBelow)
                list.remove(i);
            floorStarterBelow = false;
        }
    }

    QString html;
    if (list.isEmpty()) {
        html = tr("Zur Zeit stehen noch keine Daten zur Verfügung");
    } else {
        list.sortByStartnummer();
        list.setDisziTexts(m_reglement);
        // The table takes the view's width, also where 55 digits do not fit at the smallest font
        // (three floors side by side on a small screen): there the names and clubs wrap, and the
        // result column stays in view instead of behind a scroll bar. A table of a pixel width
        // gets columns wider than itself in progress form, which squeezes the result column to a
        // character per line.
        StartErgebnisList::toHtml(html, list, StartErgebnisList::ModeProgress, nullptr, 31, 0, 0, nullptr, nullptr);
        fitColumnShares(html);
    }
    // A refresh must not take the reader back to the top of a long list.
    const int position = view->verticalScrollBar()->value();
    showList(flaeche - 1, html);
    if (position != 0)
        view->verticalScrollBar()->setValue(position);
}

void ZozozErgebnisseEinlesen::showList(int index, const QString& html)
{
    QTextEdit* view = m_views[index];
    if (patchCells(index, html)) {
        // As a new text: the cursor at the top, no selection, the view at its left edge.
        view->setTextCursor(QTextCursor(view->document()));
        view->horizontalScrollBar()->setValue(0);
    } else {
        view->setHtml(html);
        // Nobody undoes in a list that only the program writes; the cells changed later stay off the stack.
        view->document()->setUndoRedoEnabled(false);
    }
    m_shownHtml[index] = html;
    m_shownDocument[index] = view->document();
    m_shownRevision[index] = view->document()->revision();
}

bool ZozozErgebnisseEinlesen::patchCells(int index, const QString& html)
{
    QTextDocument* doc = m_views[index]->document();
    const QString& shown = m_shownHtml[index];
    if (shown.isEmpty() || doc != m_shownDocument[index] || doc->revision() != m_shownRevision[index])
        return false;
    QVector<CellText> before, after;
    if (!scanCells(shown, before) || !scanCells(html, after) || before.size() != after.size())
        return false;

    // Everything around the cells' texts must be the same; of the texts only plain ones may differ.
    struct Change
    {
        int cell;
        QString before;
        QString after;
    };
    QVector<Change> changes;
    int end[2] = { 0, 0 };
    for (int k = 0; k <= after.size(); ++k) {
        const int from[2] = { k < after.size() ? before.at(k).from : shown.size(),
            k < after.size() ? after.at(k).from : html.size() };
        if (shown.midRef(end[0], from[0] - end[0]) != html.midRef(end[1], from[1] - end[1]))
            return false;
        if (k == after.size())
            break;
        const QStringRef oldText = shown.midRef(before.at(k).from, before.at(k).length);
        const QStringRef newText = html.midRef(after.at(k).from, after.at(k).length);
        if (oldText != newText) {
            Change change { k, QString(), QString() };
            if (!plainCellText(oldText, change.before) || !plainCellText(newText, change.after))
                return false;
            changes.append(change);
        }
        end[0] = before.at(k).from + before.at(k).length;
        end[1] = after.at(k).from + after.at(k).length;
    }

    if (changes.isEmpty())
        return true;

    // The document must hold the cells as the last HTML gave them.
    const QList<QTextTableCell> cells = documentCells(doc);
    if (cells.size() != after.size())
        return false;
    for (const Change& change : qAsConst(changes))
        if (cellContents(doc, cells.at(change.cell)).selectedText() != change.before)
            return false;

    // A new text is laid out in steps after it is set; edits before the last step misplace what
    // follows them, so that layout is finished first.
    doc->documentLayout()->documentSize();

    // From the back, so the cells before keep their places; one edit, one textChanged.
    QTextCursor edit(doc);
    edit.beginEditBlock();
    for (int i = changes.size() - 1; i >= 0; --i) {
        QTextCursor cursor = cellContents(doc, cells.at(changes.at(i).cell));
        edit.setPosition(cursor.anchor());
        edit.setPosition(cursor.position(), QTextCursor::KeepAnchor);
        if (changes.at(i).after.isEmpty())
            edit.removeSelectedText();
        else
            edit.insertText(changes.at(i).after);
    }
    edit.endEditBlock();
    doc->setModified(false);
    return true;
}

bool ZozozErgebnisseEinlesen::redrawErgebnisse()
{
    QTextEdit* first = m_views[0];
    if (!first)
        return false;
    const int W = first->width();
    QFont font = first->font();
    const int current = font.pointSize();
    int s = current > 0 ? current : 10;
    int fits = 0;
    int tooBig = 0;
    int result = s;
    // Converges in a few steps; the bound only guards against a font whose widths jump about.
    for (int step = 0; step < 50; ++step) {
        QFont probe(font);
        probe.setPointSize(s);
        const int w = digitsPerLine * QFontMetrics(probe).horizontalAdvance(QLatin1Char('8'));
        if (w > W) {
            if (tooBig == 0 || s < tooBig)
                tooBig = s;
        } else {
            fits = qMax(fits, s);
            if (w == 0) {
                result = s;
                break;
            }
        }
        int next = w > 0 ? int(qint64(s) * W / w) : s;
        if (tooBig != 0 && next >= tooBig)
            next = tooBig - 1;
        if (fits != 0 && next < fits) {
            result = fits;
            break;
        }
        if (next <= minimumPointSize) {
            result = minimumPointSize;
            break;
        }
        if (next == s) {
            result = s;
            break;
        }
        s = next;
        result = s;
    }
    result = qMax(result, minimumPointSize);
    if (result == current)
        return false;
    font.setPointSize(result);
    for (QTextEdit* view : m_views)
        if (view)
            view->setFont(font);
    // A new size is a new layout throughout: every list is set anew.
    for (QString& shown : m_shownHtml)
        shown.clear();
    for (int flaeche = 1; flaeche <= Floors; ++flaeche)
        updateErgebnis(flaeche);
    return true;
}

void ZozozErgebnisseEinlesen::showEvent(QShowEvent* e)
{
    LumoDialog::showEvent(e);
    if (m_fitted)
        return;
    m_fitted = true;
    // The lists were made before the window had its size: fitted to it before anyone sees them.
    m_redrawTimer.stop();
    if (!redrawErgebnisse())
        for (int flaeche = 1; flaeche <= Floors; ++flaeche)
            updateErgebnis(flaeche);
}

void ZozozErgebnisseEinlesen::resizeEvent(QResizeEvent* e)
{
    LumoDialog::resizeEvent(e);
    // A drag makes a burst of resizes: one redraw after the last.
    if (e->oldSize().width() != e->size().width())
        m_redrawTimer.start();
}
