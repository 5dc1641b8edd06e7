/*
 * A row of tool buttons that moves through, inserts, deletes, edits, posts and refreshes the
 * current record of a data source. The constructor builds one button per entry of the description
 * table, indexed by the Bouton value. setDataSource ties majBoutons to the source's state and
 * record signals, so the enabled buttons follow the table. A click goes through clique: the avant
 * hook when set, then agit for the table action, then a refresh of the buttons. The clicked signal
 * is emitted only when both succeed; store errors show their message and an abort error stops
 * silently.
 */
#include "core/binding/DBNavigator.h"

#include "shared/Presenter.h"
#include "shared/gui/Controles.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace binding {

namespace {

// One button: its object name (also what nomBouton returns), its text glyph and its tooltip. The
// entries must follow the order of Bouton, since buttons and this table are both indexed by its
// value.
struct Description {
    const char* nom;
    const char* glyphe; // nullptr: a picture of the style
    const char* indice;
};

// The glyphs are in every font the program uses (Liberation carries the WGL4 set).
constexpr std::array<Description, DBNavigator::kNombreBoutons> kBoutons{{
    {"First", "|\u25C4", "Premier enregistrement"},
    {"Prior", "\u25C4", "Enregistrement précédent"},
    {"Next", "\u25BA", "Enregistrement suivant"},
    {"Last", "\u25BA|", "Dernier enregistrement"},
    {"Insert", "+", "Insérer enregistrement"},
    {"Delete", "\u2013", "Supprimer enregistrement"},
    {"Edit", "\u25B2", "Modifier enregistrement"},
    {"Post", "\u221A", "Valider modifications"},
    {"Cancel", "\u00D7", "Annuler modifications"},
    {"Refresh", nullptr, "Rafraîchir données"},
}};

} // namespace

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent) {
    auto* rang = new QHBoxLayout(this);
    rang->setContentsMargins(0, 0, 0, 0);
    rang->setSpacing(0);
    for (int i = 0; i < kNombreBoutons; ++i) {
        const Description& d = kBoutons[static_cast<size_t>(i)];
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(d.nom));
        // An entry without a glyph, here only Refresh, takes the style's reload icon instead.
        if (d.glyphe)
            b->setText(QString::fromUtf8(d.glyphe));
        else
            b->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
        b->setMinimumSize(28, 24);
        // Clicking a button does not take the focus from the control being edited.
        b->setFocusPolicy(Qt::NoFocus);
        rang->addWidget(b);
        boutons_[static_cast<size_t>(i)] = b;
        visibles_[static_cast<size_t>(i)] = true;
        setIndice(static_cast<Bouton>(i), QString::fromUtf8(d.indice));
        // The index is captured by value, so each lambda reports its own button.
        connect(b, &QToolButton::clicked, this, [this, i] { clique(static_cast<Bouton>(i)); });
    }
    // With no data source yet, every button starts disabled.
    majBoutons();
}

QString DBNavigator::nomBouton(Bouton b) {
    return QString::fromLatin1(kBoutons[static_cast<size_t>(b)].nom);
}

void DBNavigator::setDataSource(DataSource* source) {
    // Switching sources drops the old source's connections first, so its signals no longer update
    // this bar; disconnecting an empty connection does nothing.
    disconnect(c1_);
    disconnect(c2_);
    source_ = source;
    if (source_) {
        c1_ = connect(source_, &DataSource::stateChanged, this, &DBNavigator::majBoutons);
        c2_ = connect(source_, &DataSource::recordChanged, this, &DBNavigator::majBoutons);
    }
    majBoutons();
}

void DBNavigator::setBoutonsVisibles(std::initializer_list<Bouton> boutons) {
    // The list replaces the visible set rather than adding to it: {First, Next} hides every other
    // button.
    visibles_.fill(false);
    for (Bouton b : boutons) visibles_[static_cast<size_t>(b)] = true;
    for (int i = 0; i < kNombreBoutons; ++i) boutons_[static_cast<size_t>(i)]->setVisible(visibles_[static_cast<size_t>(i)]);
    majBoutons();
}

bool DBNavigator::boutonVisible(Bouton b) const {
    return visibles_[static_cast<size_t>(b)];
}

int DBNavigator::nombreBoutonsVisibles() const {
    int n = 0;
    for (bool v : visibles_) n += v ? 1 : 0;
    return n;
}

void DBNavigator::setIndice(Bouton b, const QString& indice) {
    ::indice(boutons_[static_cast<size_t>(b)], indice);
}

void DBNavigator::majBoutons() {
    const bool ouvert = source_ && source_->isOpen();
    const bool edition = ouvert && source_->isEditing();
    // These start as for an empty table, so that when closed, editing or the store throws, the
    // move, Delete and Edit buttons stay disabled. With 5 records on record 1, debut is true and
    // fin false: First and Prior are off, Next and Last on.
    bool debut = true, fin = true, vide = true;
    if (ouvert && !edition) {
        try {
            store::Table& t = *source_->table();
            const int n = t.recordCount();
            const int no = t.recNo();
            vide = n == 0;
            debut = vide || no <= 1;
            fin = vide || no >= n;
        } catch (const store::StoreError&) {
        }
    }
    const bool modifiable = ouvert && source_->table()->access() != store::Table::Access::ReadOnly;
    auto active = [this](Bouton b, bool on) { boutons_[static_cast<size_t>(b)]->setEnabled(on); };
    active(First, ouvert && !edition && !debut);
    active(Prior, ouvert && !edition && !debut);
    active(Next, ouvert && !edition && !fin);
    active(Last, ouvert && !edition && !fin);
    active(Insert, modifiable && !edition);
    active(Delete, modifiable && !edition && !vide);
    active(Edit, modifiable && !edition && !vide);
    // Post and Cancel are enabled only while editing; every other button needs the source not to
    // be editing.
    active(Post, edition);
    active(Cancel, edition);
    active(Refresh, ouvert && !edition);
}

bool DBNavigator::clique(Bouton b) {
    // A missing or closed source makes the click do nothing and emit nothing.
    if (!source_ || !source_->isOpen()) return false;
    try {
        // The hook can veto the action: an AbortError cancels quietly, while a StoreError shows
        // its message. Either way agit is never reached.
        if (avant) avant(b);
    } catch (const store::AbortError&) {
        return false;
    } catch (const store::StoreError& e) {
        MessageErreur(e.message());
        return false;
    }
    // The buttons are refreshed whether the action succeeded or not.
    if (!agit(b)) {
        majBoutons();
        return false;
    }
    majBoutons();
    emit clicked(b);
    return true;
}

bool DBNavigator::agit(Bouton b) {
    // The source is set and open here, as clique checked before calling.
    store::Table& t = *source_->table();
    try {
        switch (b) {
        case First:
        case Prior:
        case Next:
        case Last:
        case Refresh:
            // Moving away from a record being edited posts it first, as leaving it would.
            if (source_->isEditing() && !source_->post()) return false;
            if (b == First) t.first();
            else if (b == Prior) t.prior();
            else if (b == Next) t.next();
            else if (b == Last) t.last();
            else t.refresh();
            return true;
        case Insert:
            // A refused post keeps the record in edit mode and inserts nothing.
            if (source_->isEditing() && !source_->post()) return false;
            t.insert();
            return true;
        case Delete:
            // An empty confirmation text deletes without asking; otherwise a No answer cancels the
            // deletion.
            if (!confirmation_.isEmpty() && !DemandeOuiNon(confirmation_)) return false;
            t.deleteRecord();
            return true;
        case Edit:
            t.edit();
            return true;
        case Post:
            return source_->post();
        case Cancel:
            source_->cancel();
            return true;
        }
    } catch (const store::AbortError&) {
        return false;
    } catch (const store::StoreError& e) {
        MessageErreur(e.message());
        return false;
    }
    // Reached only for a value outside the enumeration.
    return false;
}

} // namespace binding
