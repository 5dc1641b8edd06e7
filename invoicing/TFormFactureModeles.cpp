/*
 * Implements the invoice-window grid models and the payment delegate. ModeleFactures colours rows
 * whose payment mode is regles::kImpayees and posts each typed value at once, cancelling it on any
 * failure and calling apresSaisie only after a successful post. ModelePrixMasques blanks the
 * columns named by setPrixMasques. DeleguePayement paints alternate rows and edits the payment
 * cell through a combo box of modes().
 */
#include "invoicing/TFormFactureModeles.h"

#include "core/appearance/Apparence.h"
#include "rules/Facturation.h"
#include "shared/Presenter.h"

#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QPainter>

namespace facturation {

QVariant ModeleFactures::data(const QModelIndex& index, int role) const {
    if ((role == Qt::BackgroundRole || role == Qt::ForegroundRole) && index.isValid()) {
        // Any other mode returns an empty variant, so the view keeps its default colours.
        if (value(index.row(), QStringLiteral("ModePayement")).toString() != regles::kImpayees) return {};
        return role == Qt::BackgroundRole ? QBrush(Qt::yellow) : QBrush(Qt::red);
    }
    return binding::TableModel::data(index, role);
}

bool ModeleFactures::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!binding::TableModel::setData(index, value, role)) {
        // A rejected value is cancelled so the record does not stay in edit state.
        table().cancelQuietly();
        return false;
    }
    try {
        // Posts the row now; a store error cancels and shows its message, while an abort cancels
        // silently.
        table().checkBrowseMode();
    } catch (const store::StoreError& e) {
        table().cancelQuietly();
        MessageErreur(e.message());
        return false;
    } catch (const store::AbortError&) {
        table().cancelQuietly();
        return false;
    }
    if (apresSaisie) apresSaisie();
    return true;
}

// Masked columns return nothing for display, edit and ValueRole, so prices can be neither seen nor
// read; other roles pass through.
QVariant ModelePrixMasques::data(const QModelIndex& index, int role) const {
    if ((role == Qt::DisplayRole || role == Qt::EditRole || role == ValueRole) && index.isValid() &&
        masques_.contains(fieldName(index.column())))
        return {};
    return binding::TableModel::data(index, role);
}

const QStringList& DeleguePayement::modes() {
    static const QStringList m{regles::kImpayees, QStringLiteral("Chèque"), QStringLiteral("CB"),
                               QStringLiteral("Liquide"), QStringLiteral("Autre")};
    return m;
}

void DeleguePayement::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    // Unselected even rows (0, 2, 4…) get the grid colour before the standard painting.
    if (!(option.state & QStyle::State_Selected) && index.row() % 2 == 0)
        painter->fillRect(option.rect, apparence::Apparence::instance().couleurGrille());
    QStyledItemDelegate::paint(painter, option, index);
}

QWidget* DeleguePayement::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                       const QModelIndex&) const {
    auto* liste = new QComboBox(parent);
    liste->setObjectName(QStringLiteral("ListePayement"));
    liste->addItems(modes());
    return liste;
}

void DeleguePayement::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* liste = static_cast<QComboBox*>(editor);
    const int i = liste->findText(index.data(Qt::EditRole).toString());
    // A stored value missing from the list falls back to index 0, which is regles::kImpayees.
    liste->setCurrentIndex(i >= 0 ? i : 0);
}

void DeleguePayement::setModelData(QWidget* editor, QAbstractItemModel* model,
                                   const QModelIndex& index) const {
    const QString choisi = static_cast<QComboBox*>(editor)->currentText();
    // Writing only on a change means that opening and closing the combo posts nothing and does not
    // trigger apresSaisie.
    if (choisi != index.data(Qt::EditRole).toString()) model->setData(index, choisi, Qt::EditRole);
}

} // namespace facturation
