#pragma once

#include "core/binding/TableModel.h"

#include <QSet>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>

// The grid models of the invoice windows: the invoices, unpaid ones picked out and each cell typed
// into written at once; the invoice lines and the articles, their prices left blank for a user
// refused the prices.
namespace facturation {

// The invoices of the client. An unpaid invoice ("Impayées") is shown on yellow with red text. A
// value typed into a cell is posted at once, so the totals worked out next use it; a refusal
// shows the store's message and drops it.
class ModeleFactures : public binding::TableModel {
public:
    using binding::TableModel::TableModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Run after a value typed was posted.
    std::function<void()> apresSaisie;
};

// A grid whose money columns show nothing when the prices are refused.
class ModelePrixMasques : public binding::TableModel {
public:
    using binding::TableModel::TableModel;

    void setPrixMasques(const QStringList& champs) { masques_ = QSet<QString>(champs.begin(), champs.end()); }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QSet<QString> masques_;
};

// The payment column: a closed list of the payment modes. Rows are painted as every coloured grid
// paints them.
class DeleguePayement : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static const QStringList& modes();

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

} // namespace facturation
