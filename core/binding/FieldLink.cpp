/*
 * Binds one control to one field of a DataSource through two callbacks. recordChanged and
 * stateChanged reach load through reload(), and updateRecordRequested reaches flush. write()
 * converts typed text and calls setFieldValue with writing_ set, so signals raised by the
 * control's own change do not reload it while the user is typing.
 */
#include "core/binding/FieldLink.h"

#include "core/binding/FieldText.h"

namespace binding {

FieldLink::FieldLink(QObject* parent) : QObject(parent) {}

void FieldLink::setDataSource(DataSource* source) {
    if (source == source_) return;
    // The previous source's signals stop reaching this link.
    disconnect(c1_);
    disconnect(c2_);
    disconnect(c3_);
    source_ = source;
    connectSource();
    reload();
}

void FieldLink::connectSource() {
    if (!source_) return;
    c1_ = connect(source_, &DataSource::recordChanged, this, [this] {
        // Skipped inside write(): a reload would overwrite what the user is typing.
        if (!writing_) reload();
    });
    c2_ = connect(source_, &DataSource::stateChanged, this, [this] {
        emit modifiableChanged(canModify());
        if (!writing_) reload();
    });
    c3_ = connect(source_, &DataSource::updateRecordRequested, this, [this] {
        if (flush) flush();
    });
}

void FieldLink::setFieldName(const QString& name) {
    field_ = name;
    reload();
}

void FieldLink::setReadOnly(bool on) {
    readOnly_ = on;
    emit modifiableChanged(canModify());
}

std::optional<store::Field> FieldLink::field() const {
    // A closed or empty handle gives nullopt, so load shows nothing.
    if (!source_ || field_.isEmpty() || !source_->hasRecord()) return std::nullopt;
    return source_->table()->findField(field_);
}

const store::FieldDef* FieldLink::fieldDef() const {
    if (!source_ || !source_->table() || field_.isEmpty()) return nullptr;
    return source_->table()->definition().field(field_);
}

QString FieldLink::text() const {
    const auto f = field();
    return f ? f->asString() : QString();
}

QString FieldLink::displayText() const {
    const auto f = field();
    if (!f) return {};
    return binding::displayText(f->def(), keptValue(*f),
                                significantDigits(source_->table()->definition(), f->def()));
}

QString FieldLink::editText() const {
    const auto f = field();
    return f ? binding::editText(f->def(), keptValue(*f)) : QString();
}

bool FieldLink::canModify() const {
    if (readOnly_ || !source_ || !source_->canModify()) return false;
    const store::FieldDef* d = fieldDef();
    // An unknown or calculated field is never writable, whatever the source allows.
    return d && !d->calculated;
}

bool FieldLink::write(const QVariant& value, bool quiet) {
    if (!canModify()) return false;
    writing_ = true;
    const store::FieldDef* d = fieldDef();
    // Without a definition, the value is passed on unconverted.
    const bool ok = source_->setFieldValue(field_, d ? typedValue(*d, value) : value, quiet);
    writing_ = false;
    return ok;
}

void FieldLink::reload() {
    emit modifiableChanged(canModify());
    if (load) load();
}

} // namespace binding
