#pragma once

#include "core/binding/DataSource.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QToolButton;

namespace binding {

// The record navigator of the data windows: a row of buttons that move, insert, edit, post,
// cancel and refresh the records of a data source. Each button is named after its action
// ("First", "Prior", ... "Refresh"), so tests click it by name. A button is enabled when its
// action makes sense in the source's state (First and Prior not on the first record, Post and
// Cancel only while editing...).
//
// The window runs its own steps around an action: avant() before it (throwing store::AbortError
// stops it silently), then the action, then the clicked() signal. A failing action shows the
// store's message, keeps the handle as it was and emits nothing.
class DBNavigator : public QWidget {
    Q_OBJECT
public:
    enum Bouton { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    static constexpr int kNombreBoutons = Refresh + 1;

    explicit DBNavigator(QWidget* parent = nullptr);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return source_; }

    // Which buttons are shown; the others are hidden and never act.
    void setBoutonsVisibles(std::initializer_list<Bouton> boutons);
    bool boutonVisible(Bouton b) const;
    int nombreBoutonsVisibles() const;
    // "Court|long": the short part is the tooltip, the long part the status-bar text.
    void setIndice(Bouton b, const QString& indice);
    QToolButton* bouton(Bouton b) const { return boutons_[static_cast<size_t>(b)]; }
    static QString nomBouton(Bouton b);

    // Delete asks this question first (empty: no question).
    void setConfirmationSuppression(const QString& texte) { confirmation_ = texte; }

    // Runs a button's action as a click does (also when the button is hidden: the window's own
    // code may use it). False when the action did not take place.
    bool clique(Bouton b);

    // Run before each action; may throw store::AbortError to stop it.
    std::function<void(Bouton)> avant;

    // Enables the buttons again after the source changed from outside.
    void majBoutons();

signals:
    // After the action took place.
    void clicked(binding::DBNavigator::Bouton b);

private:
    bool agit(Bouton b);

    QPointer<DataSource> source_;
    std::array<QToolButton*, kNombreBoutons> boutons_{};
    std::array<bool, kNombreBoutons> visibles_{};
    QString confirmation_;
    QMetaObject::Connection c1_, c2_;
};

} // namespace binding
