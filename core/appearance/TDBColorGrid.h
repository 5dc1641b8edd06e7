#pragma once

#include "core/binding/TableModel.h"

#include <QTableView>

class QAction;

// A record grid in which every record with an odd record number, when not selected, is
// painted with the program-wide grid line colour. Its right-click menu offers "Couleur ligne",
// which chooses that colour for every grid and saves it at once; the mouse wheel scrolls one
// line per notch. Over a TableModel the grid's current row follows the handle and moves it.
class TDBColorGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBColorGrid(QWidget* parent = nullptr);

    // Shows a handle's view: the grid follows its current record, and choosing a row moves it.
    void setTableModel(binding::TableModel* model);
    binding::TableModel* tableModel() const { return tableModel_; }
    // Any other model is painted the same way but moves no handle.
    void setModel(QAbstractItemModel* model) override;

    // The bookmarks of the selected records, in row order (several rows may be selected).
    QList<store::Table::Bookmark> selectedBookmarks() const;

    // Off: the grid shows the view but choosing a row leaves the handle where it is (a sample).
    void setMovesHandle(bool on) { movesHandle_ = on; }
    bool movesHandle() const { return movesHandle_; }

    QAction* actionCouleurLigne() const { return couleurLigne_; }

public slots:
    // "Couleur ligne": the colour dialog, then the new line colour of every grid.
    void CouleurLigneClick();

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void followHandle(int row);

    binding::TableModel* tableModel_ = nullptr;
    QAction* couleurLigne_;
    QMetaObject::Connection follow_;
    bool following_ = false;
    bool movesHandle_ = true;
    int wheelRest_ = 0;
};
