/*
 * Paints a QTableView with the program-wide grid line colour on alternate rows and keeps its
 * current row in step with a TableModel's current row, both ways. setModel() swaps the connection
 * to currentRowChanged. followHandle() moves the view to the handle's row, and currentChanged()
 * moves the handle to the row the user picks. The following_ flag, set around followHandle(),
 * keeps the two from feeding each other.
 */
#include "core/appearance/TDBColorGrid.h"

#include "core/appearance/Apparence.h"
#include "core/binding/DBControls.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Records with an odd number (the first, the third...) take the grid line colour unless selected.
class DelegueLignes : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // index.row() counts from 0, so rows 0, 2 and 4 are records 1, 3 and 5; the fill goes
        // first and the default painting draws the text over it.
        if (!(option.state & QStyle::State_Selected) && index.row() % 2 == 0)
            painter->fillRect(option.rect, apparence::Apparence::instance().couleurGrille());
        QStyledItemDelegate::paint(painter, option, index);
    }
};

} // namespace

TDBColorGrid::TDBColorGrid(QWidget* parent) : QTableView(parent) {
    setItemDelegate(new DelegueLignes(this));
    setAlternatingRowColors(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Row height is the font height plus 6 pixels; a 16-pixel font gives 22-pixel rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    couleurLigne_ = new QAction(QStringLiteral("Couleur ligne"), this);
    couleurLigne_->setObjectName(QStringLiteral("CouleurLigne"));
    connect(couleurLigne_, &QAction::triggered, this, &TDBColorGrid::CouleurLigneClick);
    // Every grid repaints when one of them chose a new colour.
    connect(&apparence::Apparence::instance(), &apparence::Apparence::couleurGrilleChanged, this,
            [this] { viewport()->update(); });
}

void TDBColorGrid::setTableModel(binding::TableModel* model) {
    setModel(model);
}

void TDBColorGrid::setModel(QAbstractItemModel* model) {
    // Dropped before the model changes, so an earlier TableModel can no longer move this grid.
    disconnect(follow_);
    QTableView::setModel(model);
    tableModel_ = qobject_cast<binding::TableModel*>(model);
    if (tableModel_) {
        follow_ =
            connect(tableModel_, &binding::TableModel::currentRowChanged, this, &TDBColorGrid::followHandle);
        // Puts the grid on the handle's row now rather than waiting for the handle's next move.
        followHandle(tableModel_->currentRow());
    }
}

void TDBColorGrid::followHandle(int row) {
    if (!model() || !selectionModel()) return;
    following_ = true;
    if (row < 0 || row >= model()->rowCount()) {
        selectionModel()->clearCurrentIndex();
    } else {
        // Keeps the column the user is in; with no current index, column() is -1 and column 0 is
        // used.
        const int column = std::max(currentIndex().column(), 0);
        const QModelIndex i = model()->index(row, column);
        // Several rows chosen by hand stay chosen while the current record moves.
        const bool plusieurs = selectionMode() == QAbstractItemView::ExtendedSelection ||
                               selectionMode() == QAbstractItemView::MultiSelection;
        selectionModel()->setCurrentIndex(i, plusieurs ? QItemSelectionModel::NoUpdate
                                                       : QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
        scrollTo(i);
    }
    following_ = false;
}

void TDBColorGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // following_ stops a row just taken from the handle from being written back to it; an invalid
    // index, as after clearCurrentIndex(), moves nothing.
    if (following_ || !movesHandle_ || !tableModel_ || !current.isValid()) return;
    if (current.row() != tableModel_->currentRow()) tableModel_->setCurrentRow(current.row());
}

QList<store::Table::Bookmark> TDBColorGrid::selectedBookmarks() const {
    QList<store::Table::Bookmark> out;
    if (!tableModel_ || !selectionModel()) return out;
    QList<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows << i.row();
    // selectedRows() promises no order, so sorting gives the row order; rows whose bookmark
    // converts to false are left out.
    std::sort(rows.begin(), rows.end());
    for (int r : rows)
        if (const auto b = tableModel_->bookmarkAt(r)) out << b;
    return out;
}

void TDBColorGrid::CouleurLigneClick() {
    apparence::choisitCouleurGrille();
}

void TDBColorGrid::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    menu.addAction(couleurLigne_);
    menu.exec(e->globalPos());
}

void TDBColorGrid::wheelEvent(QWheelEvent* e) {
    e->accept();
    // In ScrollPerItem mode the bar's value counts rows, so n = 2 from value 10 gives 8, two rows
    // nearer the top; e->accept() keeps the wheel event from reaching the parent.
    const int n = binding::wheelNotches(e, wheelRest_);
    // One line per notch, whatever the desktop's setting.
    if (n != 0) verticalScrollBar()->setValue(verticalScrollBar()->value() - n);
}
