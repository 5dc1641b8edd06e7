#include "core/binding/DBControls.h"

#include "core/binding/FieldText.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QHeaderView>
#include <QTableView>
#include <QWheelEvent>

#include <algorithm>

namespace binding {

int wheelNotches(QWheelEvent* e, int& rest) {
    // 120 is one notch of a common wheel; finer wheels send parts of it.
    constexpr int kNotch = 120;
    rest += e->angleDelta().y();
    const int n = rest / kNotch;
    rest -= n * kNotch;
    return n;
}

// --- DBEdit -------------------------------------------------------------------------------------

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent) {
    link_.load = [this] { loadField(); };
    link_.flush = [this] { flushField(); };
    connect(&link_, &FieldLink::modifiableChanged, this, [this](bool on) { setReadOnly(!on); });
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (loading_) return;
        if (!typed_) {
            const std::optional<store::Field> f = link_.field();
            avantSaisie_ = f ? f->value() : QVariant();
        }
        typed_ = true;
        // A number or a date half typed does not convert yet: it is written when complete.
        link_.write(t, true);
    });
    connect(this, &QLineEdit::editingFinished, this, [this] { flushField(); });
    setReadOnly(true);
}

void DBEdit::loadField() {
    loading_ = true;
    const store::FieldDef* d = link_.fieldDef();
    setMaxLength(d && d->type == store::FieldType::Text ? d->textWidth() : 32767);
    const QString t = focused_ && link_.canModify() ? link_.editText() : link_.displayText();
    if (t != text()) setText(t);
    typed_ = false;
    loading_ = false;
}

void DBEdit::focusInEvent(QFocusEvent* e) {
    focused_ = true;
    // Before the base class selects the text, so that the whole plain number is selected.
    if (!typed_) loadField();
    QLineEdit::focusInEvent(e);
}

void DBEdit::focusOutEvent(QFocusEvent* e) {
    if (e->reason() != Qt::PopupFocusReason) focused_ = false;
    // The base class may finish the editing itself; either way what was typed is written and
    // the field shown formatted again.
    QLineEdit::focusOutEvent(e);
    if (focused_) return;
    if (typed_)
        flushField();
    else
        loadField();
}

void DBEdit::flushField() {
    if (!typed_) return;
    typed_ = false;
    // A refusal has shown its message. What the typing wrote along the way (the part of a number
    // that converted) goes back to what the field held before it, and the field shows that.
    if (!link_.write(text(), false))
        if (DataSource* source = link_.dataSource()) source->setFieldValue(link_.fieldName(), avantSaisie_, true);
    loadField();
}

// --- DBMemo -------------------------------------------------------------------------------------

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent) {
    link_.load = [this] { loadField(); };
    connect(&link_, &FieldLink::modifiableChanged, this, [this](bool on) { setReadOnly(!on); });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (loading_) return;
        if (!link_.write(toPlainText())) loadField();
    });
    setReadOnly(true);
}

void DBMemo::loadField() {
    loading_ = true;
    const QString t = link_.text();
    if (t != toPlainText()) setPlainText(t);
    loading_ = false;
}

// --- DBComboBox ---------------------------------------------------------------------------------

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent) {
    link_.load = [this] { loadField(); };
    link_.flush = [this] { flushField(); };
    connect(this, &QComboBox::activated, this, [this](int i) { chosen(i); });
    connect(this, &QComboBox::editTextChanged, this, [this](const QString& t) {
        if (loading_ || !isEditable()) return;
        typed_ = true;
        link_.write(t, true);
    });
}

void DBComboBox::loadField() {
    loading_ = true;
    const QString t = link_.text();
    const int i = findText(t, Qt::MatchExactly);
    if (i >= 0 || !isEditable()) {
        setCurrentIndex(i);
    } else {
        setCurrentIndex(-1);
        setEditText(t);
    }
    typed_ = false;
    loading_ = false;
}

void DBComboBox::chosen(int index) {
    if (loading_) return;
    typed_ = false;
    if (!link_.write(index >= 0 ? itemText(index) : QString())) loadField();
}

void DBComboBox::flushField() {
    if (!typed_) return;
    typed_ = false;
    link_.write(currentText(), false);
    loadField();
}

void DBComboBox::wheelEvent(QWheelEvent* e) {
    e->accept();
    const int n = wheelNotches(e, wheelRest_);
    if (n == 0 || count() == 0) return;
    // Towards the user (negative) is the down arrow: the next item.
    const int target = std::clamp(currentIndex() - n, 0, count() - 1);
    if (target == currentIndex()) return;
    setCurrentIndex(target);
    chosen(target);
}

// --- DBLookupComboBox ---------------------------------------------------------------------------

namespace {
constexpr int kLongueListe = 1000;
} // namespace

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : QComboBox(parent) {
    link_.load = [this] { loadField(); };
    connect(this, &QComboBox::activated, this, [this](int i) { chosen(i); });
}

void DBLookupComboBox::setListSource(store::Table* list, const QString& keyField, const QString& listField) {
    setListSource(list, keyField, QStringList{listField});
}

void DBLookupComboBox::setListSource(store::Table* list, const QString& keyField, const QStringList& listFields) {
    keyField_ = keyField;
    listFields_ = listFields.isEmpty() ? QStringList{keyField} : listFields;
    listField_ = listFields_.first();
    TableModel* old = list_;
    list_ = nullptr;
    if (list) {
        QStringList champs = listFields_;
        if (!champs.contains(keyField, Qt::CaseInsensitive)) champs.append(keyField);
        list_ = new TableModel(*list, champs, this);
        list_->setReadOnly(true);
        // Sized on every item, a list of a million articles would be read through to show the
        // box; a long list takes a width of its own instead.
        setSizeAdjustPolicy(list_->rowCount() > kLongueListe ? QComboBox::AdjustToMinimumContentsLengthWithIcon
                                                              : QComboBox::AdjustToContentsOnFirstShow);
        setModel(list_);
        // A new view of the list: the field's record is looked for again.
        connect(list_, &QAbstractItemModel::modelReset, this, [this] { loadField(); });
        setListFields(listFields_);
    } else {
        clear();
    }
    delete old;
    loadField();
}

void DBLookupComboBox::setListFields(const QStringList& listFields) {
    if (!listFields.isEmpty()) listFields_ = listFields;
    listField_ = listFields_.first();
    if (!list_) return;
    // The model keeps every field once; only the order of the shown columns changes.
    QStringList champs = listFields_;
    if (!champs.contains(keyField_, Qt::CaseInsensitive)) champs.append(keyField_);
    std::vector<Column> colonnes;
    for (const QString& c : champs) colonnes.push_back(Column{c, {}, true, false});
    loading_ = true;
    list_->setColumns(std::move(colonnes));
    loading_ = false;
    setModelColumn(0);
    if (listFields_.size() > 1) {
        auto* vue = qobject_cast<QTableView*>(view());
        if (!vue) {
            vue = new QTableView(this);
            vue->setSelectionBehavior(QAbstractItemView::SelectRows);
            vue->setSelectionMode(QAbstractItemView::SingleSelection);
            vue->horizontalHeader()->setVisible(false);
            vue->verticalHeader()->setVisible(false);
            vue->setShowGrid(false);
            vue->setEditTriggers(QAbstractItemView::NoEditTriggers);
            setView(vue);
        }
        for (int c = 0; c < list_->columnCount(); ++c) vue->setColumnHidden(c, c >= listFields_.size());
        vue->resizeColumnsToContents();
        int largeur = 0;
        for (int c = 0; c < listFields_.size(); ++c) largeur += vue->columnWidth(c);
        vue->setMinimumWidth(largeur + 24);
    }
    loadField();
}

QVariant DBLookupComboBox::keyValue() const {
    if (!list_ || currentIndex() < 0) return {};
    return list_->value(currentIndex(), keyField_);
}

void DBLookupComboBox::loadField() {
    if (!list_) return;
    loading_ = true;
    const QString key = link_.text();
    int found = -1;
    if (!key.isEmpty()) {
        // Mostly the list's handle is on that record already (the list moves it); otherwise the
        // store finds its place: a list of a million articles is never read through.
        const int courant = list_->currentRow();
        if (courant >= 0 && courant < list_->rowCount() && list_->text(courant, keyField_) == key) {
            found = courant;
        } else if (list_->rowCount() <= kLongueListe) {
            for (int r = 0; r < list_->rowCount(); ++r)
                if (list_->text(r, keyField_) == key) {
                    found = r;
                    break;
                }
        } else {
            try {
                const store::FieldDef* d = list_->table().definition().field(keyField_);
                const QVariant valeur = d ? typedValue(*d, key) : QVariant(key);
                found = list_->table().position(keyField_, {valeur});
            } catch (const store::StoreError&) {
                found = -1;
            }
        }
        if (found >= list_->rowCount()) found = -1;
    }
    setCurrentIndex(found);
    loading_ = false;
}

void DBLookupComboBox::chosen(int index) {
    if (loading_ || !list_) return;
    if (!link_.write(index >= 0 ? list_->value(index, keyField_) : QVariant())) loadField();
}

void DBLookupComboBox::keyPressEvent(QKeyEvent* e) {
    const QString t = e->text();
    const bool lettre = !t.isEmpty() && t.at(0).isPrint() && !(e->modifiers() & Qt::ControlModifier);
    if (!list_ || list_->rowCount() <= kLongueListe || !lettre) {
        QComboBox::keyPressEvent(e);
        return;
    }
    e->accept();
    if (!derniereTouche_.isValid() || derniereTouche_.elapsed() > QApplication::keyboardInputInterval())
        recherche_.clear();
    recherche_ += t;
    int row = -1;
    try {
        // As typed first, which the field's index answers at once; then without regard to case.
        store::Table& table = list_->table();
        row = table.position(listField_, {recherche_}, {false, true});
        if (row < 0) row = table.position(listField_, {recherche_}, {true, true});
    } catch (const store::StoreError&) {
        row = -1;
    }
    if (row >= 0 && row < count() && row != currentIndex()) {
        setCurrentIndex(row);
        emit activated(row);
    }
    // The pause that ends a search is counted from the end of this one: a slow machine does not
    // split what was typed in one go.
    derniereTouche_.start();
}

void DBLookupComboBox::wheelEvent(QWheelEvent* e) {
    e->accept();
    const int n = wheelNotches(e, wheelRest_);
    if (n == 0 || count() == 0) return;
    const int target = std::clamp(currentIndex() - n, 0, count() - 1);
    if (target == currentIndex()) return;
    setCurrentIndex(target);
    chosen(target);
}

// --- DBCheckBox ---------------------------------------------------------------------------------

DBCheckBox::DBCheckBox(QWidget* parent) : QCheckBox(parent) {
    link_.load = [this] { loadField(); };
    connect(this, &QCheckBox::clicked, this, [this](bool on) {
        if (loading_) return;
        if (!link_.write(on ? valueChecked_ : valueUnchecked_)) loadField();
    });
}

void DBCheckBox::loadField() {
    loading_ = true;
    setChecked(link_.text().compare(valueChecked_, Qt::CaseInsensitive) == 0);
    loading_ = false;
}

} // namespace binding
