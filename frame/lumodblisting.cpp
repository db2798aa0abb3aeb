#include "lumodblisting.h"

#include "basetext.h"
#include "geticon.h"

#include "core/lumocommitgroup.h"
#include "core/lumodb.h"
#include "core/lumoprompt.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPair>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <array>

// Sizes of text cells measured while the columns of a group of listings are sized, shared between
// their delegates. A cell's width is its text's width plus what its kind adds (check box, margins),
// and a single line of text in one font is as high as any other; so a text measured in one kind of
// cell gives its size in another kind, once the difference between the two kinds has come out the
// same on several texts measured in both.
class TextMeasures
{
public:
    // A kind of cell: its listing's delegate, alignment and check box (text in the view's font).
    struct Kind
    {
        const void* view;
        int alignment;
        bool checkBox;

        bool operator==(const Kind& other) const
        {
            return view == other.view && alignment == other.alignment && checkBox == other.checkBox;
        }
    };

    // The size of text in a cell of kind in a view of font viewFont; measure gives it the long way.
    template <typename Measure>
    QSize size(const Kind& kind, const QString& viewFont, const QString& text, Measure measure)
    {
        const Text key { viewFont, text };
        const auto first = firsts.constFind(key);
        if (first == firsts.constEnd()) {
            const QSize size = measure();
            firsts.insert(key, First { kind, size });
            return size;
        }
        if (first->kind == kind)
            return first->size;
        Difference& difference = differences[qMakePair(first->kind, kind)];
        if (difference.agreed >= agreement && !difference.broken)
            return first->size + difference.size;
        const QSize size = measure();
        if (difference.agreed == 0)
            difference.size = size - first->size;
        else if (size - first->size != difference.size)
            difference.broken = true;
        ++difference.agreed;
        return size;
    }

private:
    // Texts measured in both kinds before the difference between two kinds is taken as known.
    static const int agreement = 3;

    struct Text
    {
        QString viewFont;
        QString text;

        bool operator==(const Text& other) const { return text == other.text && viewFont == other.viewFont; }
    };
    friend uint qHash(const Text& text, uint seed) { return qHash(text.text, seed) ^ qHash(text.viewFont, seed); }
    friend uint qHash(const Kind& kind, uint seed)
    {
        return qHash(kind.view, seed) ^ uint(kind.alignment) ^ (kind.checkBox ? 1u : 0u);
    }

    struct First
    {
        Kind kind;
        QSize size;
    };
    struct Difference
    {
        QSize size;
        int agreed = 0;
        bool broken = false;
    };

    QHash<Text, First> firsts;
    QHash<QPair<Kind, Kind>, Difference> differences;
};

namespace {

// A listing's row: it can take over the contents of a fresh row in its place, which a sorted tree
// follows by moving this one row, where a removal and insertion would re-sort the whole tree.
class ListingRow : public QTreeWidgetItem
{
public:
    explicit ListingRow(int type)
        : QTreeWidgetItem(type)
    { }

    void takeOver(const QTreeWidgetItem& fresh)
    {
        QTreeWidgetItem::operator=(fresh);
        emitDataChanged();
    }
};

// The rows' delegate: while the columns are sized to a fill's rows, it measures each distinct cell
// once. Those rows repeat many texts (categories, clubs, years) and each measure lays its text out.
class ListingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!measuring)
            return QStyledItemDelegate::sizeHint(option, index);
        const QVariant hint = index.data(Qt::SizeHintRole);
        const QVariant display = index.data(Qt::DisplayRole);
        // What the size follows beyond the view's own option: text, font, alignment, check box.
        if (hint.isValid() || index.data(Qt::DecorationRole).isValid()
            || (display.isValid() && display.userType() != QMetaType::QString))
            return QStyledItemDelegate::sizeHint(option, index);
        const QVariant font = index.data(Qt::FontRole);
        const QVariant check = index.data(Qt::CheckStateRole);
        const Cell cell { display.toString(), font.isValid() ? qvariant_cast<QFont>(font).key() : QString(),
            index.data(Qt::TextAlignmentRole).toInt(), display.isNull(), check.isValid() };
        auto known = sizes.constFind(cell);
        if (known == sizes.constEnd()) {
            const auto measure = [&] { return QStyledItemDelegate::sizeHint(option, index); };
            QSize size;
            if (shared && !font.isValid() && !cell.noText && !(option.features & QStyleOptionViewItem::WrapText)
                && oneLineInFont(cell.text, option.fontMetrics)) {
                if (viewFont.isNull())
                    viewFont = option.font.key();
                size = shared->size({ this, cell.alignment, cell.checkBox }, viewFont, cell.text, measure);
            } else {
                size = measure();
            }
            known = sizes.insert(cell, size);
        }
        return known.value();
    }

    // Between the two calls the rows and the view's options stay as they are.
    void startMeasuring()
    {
        measuring = true;
        latinInFont.fill(-1);
    }
    void stopMeasuring()
    {
        measuring = false;
        sizes.clear();
        viewFont.clear();
    }

    // Measures shared with the other listings of a group; null for none.
    TextMeasures* shared = nullptr;

private:
    struct Cell
    {
        QString text;
        QString font;
        int alignment;
        bool noText;
        bool checkBox;

        bool operator==(const Cell& other) const
        {
            return text == other.text && noText == other.noText && font == other.font && alignment == other.alignment
                && checkBox == other.checkBox;
        }
    };
    friend uint qHash(const Cell& cell, uint seed)
    {
        return qHash(cell.text, seed) ^ qHash(cell.font, seed) ^ uint(cell.alignment) ^ (cell.noText ? 2u : 0u)
            ^ (cell.checkBox ? 1u : 0u);
    }

    // A text laid out as one line in the font alone: no line breaks, tabs or other controls, and
    // no character taken from a fallback font, which may be higher.
    bool oneLineInFont(const QString& text, const QFontMetrics& metrics) const
    {
        for (int i = 0; i < text.size(); ++i) {
            uint c = text.at(i).unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                c = QChar::surrogateToUcs4(ushort(c), text.at(++i).unicode());
            if (c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029)
                return false;
            // The font's answer for the first 256 characters is kept: names repeat them all the time.
            if (c < 256) {
                signed char& inFont = latinInFont[c];
                if (inFont < 0)
                    inFont = metrics.inFontUcs4(c) ? 1 : 0;
                if (!inFont)
                    return false;
            } else if (!metrics.inFontUcs4(c)) {
                return false;
            }
        }
        return true;
    }

    bool measuring = false;
    mutable QHash<Cell, QSize> sizes;
    mutable QString viewFont;
    // Per character below 256 while measuring: 1 in the view's font, 0 not, -1 not asked yet.
    mutable std::array<signed char, 256> latinInFont;
};

} // namespace

LumoDBListing::LumoDBListing(QWidget* parent, QObject* db)
    : QFrame(parent)
    , database(db)
{
    contextMenu = new QMenu(this);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(5, 5, 5, 5);

    tree = new QTreeWidget(this);
    delegate = new ListingDelegate(tree);
    tree->setItemDelegate(delegate);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSortingEnabled(true);
    tree->setRootIsDecorated(false);
    layout->addWidget(tree);

    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    status = new QLabel(this);
    row->addWidget(status);
    row->addStretch(1);
    auto* searchBox = new QWidget(this);
    searchBox->setToolTip(tr("Volltextsuche in der Liste"));
    auto* searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(0, 0, 0, 0);
    search = new QLineEdit(searchBox);
    search->setPlaceholderText(tr("Suchtext"));
    searchRow->addWidget(search);
    auto* upButton = new QPushButton(getIcon(35), QString(), searchBox);
    auto* downButton = new QPushButton(getIcon(34), QString(), searchBox);
    upButton->setObjectName(QStringLiteral("searchUp"));
    downButton->setObjectName(QStringLiteral("searchDown"));
    searchRow->addWidget(upButton);
    searchRow->addWidget(downButton);
    row->addWidget(searchBox);
    row->addStretch(1);
    selection = new QLabel(this);
    row->addWidget(selection);
    row->addSpacing(10);
    auto* allButton = new QPushButton(QStringLiteral("+"), this);
    auto* noneButton = new QPushButton(QStringLiteral("-"), this);
    allButton->setObjectName(QStringLiteral("all"));
    noneButton->setObjectName(QStringLiteral("none"));
    row->addWidget(allButton);
    row->addWidget(noneButton);
    connect(allButton, &QPushButton::clicked, this, QOverload<>::of(&LumoDBListing::selectAll));
    connect(noneButton, &QPushButton::clicked, this, &LumoDBListing::resetAll);

    connect(search, &QLineEdit::returnPressed, this, &LumoDBListing::searchDown);
    connect(upButton, &QPushButton::clicked, this, &LumoDBListing::searchUp);
    connect(downButton, &QPushButton::clicked, this, &LumoDBListing::searchDown);
    connect(tree, &QTreeWidget::itemDoubleClicked, this,
        QOverload<QTreeWidgetItem*, int>::of(&LumoDBListing::itemDoubleClicked));
    connect(tree, &QTreeWidget::itemClicked, this, &LumoDBListing::itemClicked);

    // The subclass's fill is not reachable from here; each subclass runs its own when built.
    LumoDBListing::fill();
}

LumoDBListing::~LumoDBListing() = default;

QString LumoDBListing::title()
{
    return QStringLiteral("???");
}

QString LumoDBListing::childTitle()
{
    return tr("child(ren)");
}

QWidget* LumoDBListing::open(int, bool)
{
    return nullptr;
}

void LumoDBListing::deleteEntry(int) { }

void LumoDBListing::neu() { }

void LumoDBListing::fill()
{
    contextMenu->clear();
    const struct
    {
        int text;
        int action;
    } entries[] = { { 11, 1 }, { 10, 2 }, { 3, 3 } };
    for (const auto& entry : entries)
        contextMenu->addAction(baseText(entry.text))->setData(entry.action);
    itemClicked();
    selection->setText(tr("alle"));
}

QTreeWidgetItem* LumoDBListing::newRow(int id)
{
    auto* item = new ListingRow(RowType);
    item->setCheckState(0, Qt::Unchecked);
    item->setData(0, Qt::UserRole, id);
    return item;
}

int LumoDBListing::rowID(const QTreeWidgetItem* item, bool* ok)
{
    bool valid = false;
    const int id = item ? item->data(0, Qt::UserRole).toInt(&valid) : 0;
    if (ok)
        *ok = valid;
    return valid ? id : 0;
}

QTreeWidgetItem* LumoDBListing::rowOf(int id) const
{
    return rows.value(id, nullptr);
}

void LumoDBListing::addRow(QTreeWidgetItem* item)
{
    bool ok = false;
    const int id = rowID(item, &ok);
    if (ok) {
        // A second row of one ID would leave the first unreachable by the map.
        delete rows.take(id);
        rows.insert(id, item);
    }
    tree->addTopLevelItem(item);
}

void LumoDBListing::addRows(const QList<QTreeWidgetItem*>& items)
{
    QList<QTreeWidgetItem*> batch;
    batch.reserve(items.size());
    for (QTreeWidgetItem* item : items) {
        bool ok = false;
        const int id = rowID(item, &ok);
        // As with addRow, the last row of an ID wins; an earlier one may still wait in this batch.
        if (QTreeWidgetItem* old = ok ? rows.take(id) : nullptr) {
            if (!old->treeWidget())
                batch.removeOne(old);
            delete old;
        }
        if (ok)
            rows.insert(id, item);
        batch.append(item);
    }
    const bool sorting = tree->isSortingEnabled();
    tree->setSortingEnabled(false);
    tree->addTopLevelItems(batch);
    tree->setSortingEnabled(sorting);
}

void LumoDBListing::removeRow(int id)
{
    delete rows.take(id);
}

void LumoDBListing::clearRows()
{
    rows.clear();
    tree->clear();
}

bool LumoDBListing::replaceRow(QTreeWidgetItem* fresh)
{
    bool ok = false;
    const int id = rowID(fresh, &ok);
    QTreeWidgetItem* old = ok ? rowOf(id) : nullptr;
    if (!old) {
        addRow(fresh);
        return false;
    }
    const QVariant checked = old->data(0, Qt::CheckStateRole);
    if (checked.isValid() && fresh->data(0, Qt::CheckStateRole).isValid())
        fresh->setCheckState(0, Qt::CheckState(checked.toInt()));
    if (auto* row = dynamic_cast<ListingRow*>(old)) {
        row->takeOver(*fresh);
        delete fresh;
        return true;
    }
    const bool wasCurrent = tree->currentItem() == old;
    tree->insertTopLevelItem(tree->indexOfTopLevelItem(old), fresh);
    rows.insert(id, fresh);
    if (wasCurrent)
        tree->setCurrentItem(fresh);
    delete old;
    return true;
}

void LumoDBListing::rowsFilled()
{
    if (filled)
        return;
    filled = true;
    auto* measure = static_cast<ListingDelegate*>(delegate);
    measure->startMeasuring();
    for (int i = 0; i < tree->columnCount(); ++i)
        tree->resizeColumnToContents(i);
    measure->stopMeasuring();
}

LumoDBListing::SharedMeasures::SharedMeasures(const QList<LumoDBListing*>& group)
    : measures(new TextMeasures)
    , listings(group)
{
    for (LumoDBListing* listing : listings)
        static_cast<ListingDelegate*>(listing->delegate)->shared = measures.get();
}

LumoDBListing::SharedMeasures::~SharedMeasures()
{
    for (LumoDBListing* listing : qAsConst(listings))
        static_cast<ListingDelegate*>(listing->delegate)->shared = nullptr;
}

void LumoDBListing::getSelectedIDs(QList<int>& ids, bool checkedOnly)
{
    ids.clear();
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QVariant state = (*it)->data(0, Qt::CheckStateRole);
        if (!state.isValid() || state.toInt() == Qt::Unchecked)
            continue;
        bool ok = false;
        const int id = rowID(*it, &ok);
        if (ok)
            ids.append(id);
    }
    if (ids.isEmpty() && !checkedOnly && tree->currentItem())
        ids.append(rowID(tree->currentItem()));
}

int LumoDBListing::currentItemID()
{
    return rowID(tree->currentItem());
}

void LumoDBListing::openSelected(bool copy)
{
    QList<int> ids;
    getSelectedIDs(ids, false);
    for (int id : qAsConst(ids))
        open(id, copy);
}

void LumoDBListing::openSelected()
{
    openSelected(false);
}

void LumoDBListing::dupSelected()
{
    openSelected(true);
}

void LumoDBListing::delSelected()
{
    if (LumoPrompt::instance().ask(this, windowTitle(), tr("Sollen die ausgewählten Einträge gelöscht werden ?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Question, QString())
        != QMessageBox::Yes)
        return;
    QList<int> ids;
    getSelectedIDs(ids, false);
    auto* db = qobject_cast<LumoDB*>(database);
    bool committed;
    {
        // One commit for all rows; a refusal shown on the way ends it first.
        LumoCommitGroup batch(db);
        for (int id : qAsConst(ids))
            deleteEntry(id);
        committed = batch.finish();
    }
    if (!committed) {
        // The rows went from the listing as each was deleted; the file has them all again.
        const QString error = db ? db->lastError : QString();
        fill();
        reportDeleted(false, error);
    }
}

void LumoDBListing::reportDeleted(bool removed, const QString& error)
{
    if (!removed)
        LumoPrompt::instance().warn(this, windowTitle(), tr("Löschen nicht möglich:\n") + error);
}

void LumoDBListing::selectAll(bool state)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, Qt::CheckStateRole).isValid())
            (*it)->setCheckState(0, state ? Qt::Checked : Qt::Unchecked);
    }
    itemClicked();
}

void LumoDBListing::selectAll()
{
    selectAll(true);
}

void LumoDBListing::resetAll()
{
    selectAll(false);
}

void LumoDBListing::itemClicked()
{
    int n = 0;
    int m = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QVariant state = (*it)->data(0, Qt::CheckStateRole);
        if (!state.isValid() || state.toInt() != Qt::Checked)
            continue;
        if ((*it)->parent())
            ++m;
        else
            ++n;
    }
    const QString name = title();
    QString text = QString::asprintf("%d ", n) + (name.isEmpty() ? tr("Zeilen") : name);
    if (m > 0)
        text += QString::asprintf(", %d ", m) + childTitle();
    status->setText(text + QLatin1Char(' ') + tr("ausgewählt"));
}

QString LumoDBListing::statusText() const
{
    return status->text();
}

void LumoDBListing::itemDoubleClicked(QTreeWidgetItem* item, int)
{
    bool ok = false;
    const int id = rowID(item, &ok);
    if (ok)
        open(id, false);
}

void LumoDBListing::itemDoubleClicked(QTreeWidgetItem* item)
{
    itemDoubleClicked(item, 0);
}

void LumoDBListing::searchUp()
{
    findNext(true);
}

void LumoDBListing::searchDown()
{
    findNext(false);
}

void LumoDBListing::findNext(bool up)
{
    QList<QTreeWidgetItem*> all;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        all.append(*it);
    if (all.isEmpty())
        return;
    int start = 0;
    if (QTreeWidgetItem* current = tree->currentItem()) {
        const int at = all.indexOf(current);
        if (at < 0)
            return;
        start = up ? at - 1 : at + 1;
    }
    const QString text = search->text();
    // Stops at either end: the search never wraps around.
    for (int i = start; i >= 0 && i < all.count(); i += up ? -1 : 1) {
        QTreeWidgetItem* item = all.at(i);
        for (int col = 0; col < item->columnCount(); ++col) {
            if (item->text(col).contains(text, Qt::CaseInsensitive)) {
                tree->setCurrentItem(item);
                return;
            }
        }
    }
}

void LumoDBListing::contextAction(int action)
{
    QTreeWidgetItem* current = tree->currentItem();
    bool ok = false;
    const int id = rowID(current, &ok);
    if (!current || !ok || id < 0)
        return;
    switch (action) {
    case 1:
        open(id, false);
        break;
    case 2:
        open(id, true);
        break;
    case 3:
        if (LumoPrompt::instance().ask(this, windowTitle(), tr("Soll dieser Eintrag gelöscht werden ?"),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Question, QString())
            == QMessageBox::Yes)
            deleteEntry(id);
        break;
    default:
        break;
    }
}

void LumoDBListing::contextMenuEvent(QContextMenuEvent* event)
{
    bool ok = false;
    const int id = rowID(tree->currentItem(), &ok);
    if (!tree->currentItem() || !ok || id < 0)
        return;
    if (QAction* chosen = contextMenu->exec(QCursor::pos()))
        contextAction(chosen->data().toInt());
    event->accept();
}

void LumoDBListing::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        qDebug("languageChanged: %s", qUtf8Printable(title()));
        fill();
    }
    QFrame::changeEvent(event);
}

void LumoDBListing::showEvent(QShowEvent* event)
{
    if (!filled)
        fill();
    QFrame::showEvent(event);
}

QSize LumoDBListing::sizeHint() const
{
    QSize hint = QFrame::sizeHint();
    const QHeaderView* header = tree->header();
    int width = 10;
    for (int i = 0; i < header->count(); ++i) {
        const bool stretches = header->sectionResizeMode(i) == QHeaderView::Stretch
            || (header->stretchLastSection() && i == header->count() - 1);
        width += stretches ? header->sectionSizeHint(i) : header->sectionSize(i);
    }
    hint.setWidth(qMax(hint.width(), width));
    return hint;
}
