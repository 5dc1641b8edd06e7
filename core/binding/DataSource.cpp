/*
 * Relays a store handle's observer events as Qt signals and gates edits. edit and setFieldValue
 * start an edit only when canModify allows it, and post first emits updateRecordRequested so bound
 * controls write their pending input before the handle posts. Store errors become a MessageErreur
 * message and a false return. The shared alive flag, cleared in the destructor, keeps a pending
 * observer call from reaching a destroyed source.
 */
#include "core/binding/DataSource.h"

#include "shared/Presenter.h"

namespace binding {

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::DataSource(store::Table* table, QObject* parent) : QObject(parent) {
    setTable(table);
}

DataSource::~DataSource() {
    *alive_ = false;
    if (table_) table_->removeObserver(observer_);
}

void DataSource::setTable(store::Table* table) {
    if (table == table_) return;
    if (table_) table_->removeObserver(observer_);
    table_ = table;
    // Reset so the old handle's observer id is never passed to the new handle.
    observer_ = 0;
    if (table_) {
        // The handle copies its observers before calling them: a source destroyed by one of them
        // must not be reached through the copy.
        std::weak_ptr<bool> alive = alive_;
        observer_ = table_->addObserver([this, alive](store::Table::Event e) {
            if (auto a = alive.lock(); a && *a) onTableEvent(e);
        });
    }
    // Both signals fire even for nullptr, so controls clear themselves and check again whether
    // they may edit.
    emit stateChanged();
    emit recordChanged();
}

void DataSource::onTableEvent(store::Table::Event e) {
    if (e == store::Table::Event::StateChanged)
        emit stateChanged();
    else
        emit recordChanged();
}

void DataSource::setAutoEdit(bool on) {
    if (autoEdit_ == on) return;
    autoEdit_ = on;
    // The controls may now be typed into, or no longer: they learn it as of a change of state.
    emit stateChanged();
}

bool DataSource::isOpen() const {
    return table_ && table_->isOpen();
}

bool DataSource::isEditing() const {
    return table_ && table_->isEditing();
}

bool DataSource::hasRecord() const {
    if (!isOpen()) return false;
    if (isEditing()) return true;
    try {
        // A record number of 0 or less means the handle sits on no record; a store error counts
        // the same.
        return table_->recNo() > 0;
    } catch (const store::StoreError&) {
        return false;
    }
}

bool DataSource::canModify() const {
    return isOpen() && table_->access() != store::Table::Access::ReadOnly && (autoEdit_ || isEditing());
}

bool DataSource::edit() {
    if (!canModify()) return false;
    if (isEditing()) return true;
    try {
        table_->edit();
    } catch (const store::StoreError& e) {
        MessageErreur(e.message());
        return false;
    }
    return true;
}

bool DataSource::setFieldValue(const QString& field, const QVariant& value, bool quiet) {
    if (!canModify()) return false;
    auto f = table_->findField(field);
    if (!f) return false;
    // Nothing to write: no edit is started for it.
    if (!isEditing()) {
        // Outside an edit, an unchanged value returns true without starting one; strings compare
        // with the field's text, other values with its value.
        const bool same =
            value.typeId() == QMetaType::QString ? f->asString() == value.toString() : f->value() == value;
        if (same) return true;
    }
    if (!edit()) return false;
    try {
        f->setValue(value);
    } catch (const store::StoreError& e) {
        if (!quiet) MessageErreur(e.message());
        return false;
    }
    return true;
}

void DataSource::updateRecord() {
    emit updateRecordRequested();
}

bool DataSource::post() {
    // Nothing to post counts as success.
    if (!isEditing()) return true;
    updateRecord();
    try {
        table_->post();
    } catch (const store::StoreError& e) {
        MessageErreur(e.message());
        return false;
    } catch (const store::AbortError&) {
        return false;
    }
    return true;
}

void DataSource::cancel() {
    if (isEditing()) table_->cancel();
}

} // namespace binding
