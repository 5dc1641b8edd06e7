#pragma once

#include "core/store/Table.h"

#include <QObject>
#include <QVariant>

#include <memory>

namespace binding {

// What links a handle to the controls bound to its fields: it passes the handle's events on as
// signals, puts the handle in edit mode when a control changes a field, and has every control
// write what it holds before a post. The handle must outlive it (or be set to nullptr first).
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    explicit DataSource(store::Table* table, QObject* parent = nullptr);
    ~DataSource() override;

    void setTable(store::Table* table);
    store::Table* table() const { return table_; }
    // Off: the controls show the record but typing in them never starts an edit.
    void setAutoEdit(bool on);
    bool autoEdit() const { return autoEdit_; }

    bool isOpen() const;
    // Open and on a record, or inserting one.
    bool hasRecord() const;
    bool isEditing() const;
    // A control may change a field: open, not read only, and auto edit on or already editing.
    bool canModify() const;

    // Puts the handle in edit mode unless it edits or inserts already. A refusal shows the
    // store's message and returns false.
    bool edit();
    // Writes a value into a field of the record buffer, starting an edit first. With quiet, a
    // value that does not convert is refused without a message (a number half typed).
    bool setFieldValue(const QString& field, const QVariant& value, bool quiet = false);
    // Every bound control writes what it holds into the buffer.
    void updateRecord();
    // updateRecord(), then post; a refusal shows the store's message and keeps the edit.
    bool post();
    void cancel();

signals:
    // The current record was replaced or its values changed: the controls show it again.
    void recordChanged();
    // The handle went into or out of edit or insert mode, or was opened or closed.
    void stateChanged();
    // Asked by updateRecord(): each control writes what it still holds.
    void updateRecordRequested();

private:
    void onTableEvent(store::Table::Event e);

    store::Table* table_ = nullptr;
    bool autoEdit_ = true;
    int observer_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace binding
