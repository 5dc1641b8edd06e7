#pragma once

#include "core/binding/DataSource.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace binding {

// One control's link to one field of a data source. The control gives two callbacks: load shows
// the field of the current record (or nothing), flush writes what the control still holds. The
// control calls write() when the user changes it.
class FieldLink : public QObject {
    Q_OBJECT
public:
    explicit FieldLink(QObject* parent = nullptr);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return source_; }
    void setFieldName(const QString& name);
    const QString& fieldName() const { return field_; }
    // A read-only control shows the field and never changes it.
    void setReadOnly(bool on);
    bool isReadOnly() const { return readOnly_; }

    // The field of the current record; nullopt without a source, a record or such a field.
    std::optional<store::Field> field() const;
    // The field's definition, even without a record; nullptr when unknown.
    const store::FieldDef* fieldDef() const;
    // The text of the field of the current record as the store gives it; empty when there is
    // none.
    QString text() const;
    // The same field as a control shows it (money in the currency format, the significant
    // digits its table declares), and the plain text an edit offers while it has the focus.
    QString displayText() const;
    QString editText() const;
    // The user may change the field through the control.
    bool canModify() const;

    // Writes the control's value into the record buffer (editing first); a number is read with
    // or without currency symbol and thousands separators. Quiet: a value that does not convert
    // yet is refused without a message. False when refused.
    bool write(const QVariant& value, bool quiet = false);
    // True while write() runs: the control's own change is not loaded back into it.
    bool isWriting() const { return writing_; }

    // Shows the current record again through the load callback.
    void reload();

    std::function<void()> load;
    std::function<void()> flush;

signals:
    // canModify() may have changed.
    void modifiableChanged(bool canModify);

private:
    void connectSource();

    QPointer<DataSource> source_;
    QString field_;
    bool readOnly_ = false;
    bool writing_ = false;
    QMetaObject::Connection c1_, c2_, c3_;
};

} // namespace binding
