#pragma once

#include "core/binding/FieldLink.h"
#include "core/binding/TableModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>

// Field-bound controls: each shows one field of a data source's current record and writes what
// the user types into the record buffer, putting the handle in edit mode.
namespace binding {

// What every field-bound control offers: the data source and field it shows, and whether it
// may change it.
class ChampLie {
public:
    void setDataSource(DataSource* source) { link_.setDataSource(source); }
    DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& field) { link_.setFieldName(field); }
    const QString& dataField() const { return link_.fieldName(); }
    void setFieldReadOnly(bool on) { link_.setReadOnly(on); }
    FieldLink& link() { return link_; }

protected:
    FieldLink link_;
};

// A single-line edit bound to a field: the text is written into the buffer as it is typed,
// and once more, with a message when it does not convert, when editing finishes. It shows the
// field as its table declares it (money in the currency format) and, while it has the focus and
// may change the field, the plain number the user edits.
class DBEdit : public QLineEdit, public ChampLie {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void loadField();
    void flushField();

    bool loading_ = false;
    bool typed_ = false;   // typed since the field was shown
    QVariant avantSaisie_; // the field's value when the typing began
    bool focused_ = false; // has the focus, its own pop-up menus included
};

// A memo bound to a field; each change of the text is written into the buffer.
class DBMemo : public QPlainTextEdit, public ChampLie {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);

private:
    void loadField();

    bool loading_ = false;
};

// A combo box of fixed items bound to a text field: the item chosen is the field's text. When
// editable, what is typed is written as in DBEdit. One notch of the mouse wheel acts as one
// arrow key: towards the user, the next item.
class DBComboBox : public QComboBox, public ChampLie {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* e) override;

private:
    void loadField();
    void chosen(int index);
    void flushField();

    bool loading_ = false;
    bool typed_ = false;
    int wheelRest_ = 0;
};

// A combo box bound to a field whose value is the key of another table: it lists one field of
// that table (the list field) and writes the key field of the chosen record. The mouse wheel
// acts as in DBComboBox.
class DBLookupComboBox : public QComboBox, public ChampLie {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);

    // The table listed, its key field (written into the data field) and the field shown.
    void setListSource(store::Table* list, const QString& keyField, const QString& listField);
    // Several fields listed ("Lieu;Designation"): the drop-down shows them as columns, the closed
    // box the first, and typing searches the first. The fields can be changed later.
    void setListSource(store::Table* list, const QString& keyField, const QStringList& listFields);
    void setListFields(const QStringList& listFields);
    const QStringList& listFields() const { return listFields_; }
    TableModel* listModel() const { return list_; }
    // The key of the record chosen; invalid when none is.
    QVariant keyValue() const;

protected:
    void wheelEvent(QWheelEvent* e) override;
    // Typing searches the first listed field. Over a long list the store finds the record, the
    // letters typed in quick succession making one beginning, as the combo box does by itself
    // over a short one.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void loadField();
    void chosen(int index);

    TableModel* list_ = nullptr;
    QString recherche_;
    QElapsedTimer derniereTouche_;
    QString keyField_, listField_;
    QStringList listFields_;
    bool loading_ = false;
    int wheelRest_ = 0;
};

// A check box bound to a field: checked when the field holds the checked value (compared
// without regard to case), and writing one of the two values when clicked.
class DBCheckBox : public QCheckBox, public ChampLie {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);

    void setValueChecked(const QString& v) { valueChecked_ = v; }
    void setValueUnchecked(const QString& v) { valueUnchecked_ = v; }
    const QString& valueChecked() const { return valueChecked_; }
    const QString& valueUnchecked() const { return valueUnchecked_; }

private:
    void loadField();

    QString valueChecked_ = QStringLiteral("True");
    QString valueUnchecked_ = QStringLiteral("False");
    bool loading_ = false;
};

// How many whole notches a wheel event turns, keeping the rest of a fine-grained wheel:
// positive away from the user.
int wheelNotches(QWheelEvent* e, int& rest);

} // namespace binding
