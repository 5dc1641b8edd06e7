/*
 * Builds a two-column tree of what a report template can print. Under "Liaisons" come the
 * bindings, each with the fields of its table, then the engine's variables, then the program's
 * variables. Only leaves carry an expression, stored under kRoleExpression, so expression() is
 * empty for headings and bindings, and choisit emits insere only for a non-empty one. A double
 * click or the Insert button chooses an item, and the search box calls filtre, which hides what
 * does not match.
 */
#include "designer/ChoixChamps.h"

#include "core/appearance/TEditColor.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/report/Expression.h"
#include "core/reportsource/SourceBramvale.h"
#include "shared/gui/Controles.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace concepteur {

namespace {

constexpr int kRoleExpression = Qt::UserRole;

// A value outside the listed cases gives an empty type column.
QString nomType(store::FieldType t) {
    using store::FieldType;
    switch (t) {
    case FieldType::Text:
        return QStringLiteral("texte");
    case FieldType::Float:
        return QStringLiteral("nombre");
    case FieldType::Currency:
        return QStringLiteral("monnaie");
    case FieldType::Date:
        return QStringLiteral("date");
    case FieldType::Memo:
        return QStringLiteral("mémo");
    case FieldType::Integer:
    case FieldType::SmallInt:
        return QStringLiteral("entier");
    case FieldType::AutoInc:
        return QStringLiteral("compteur");
    }
    return QString();
}

QTreeWidgetItem* feuille(QTreeWidgetItem* parent, const QString& nom, const QString& detail,
                         const QString& expression) {
    auto* i = new QTreeWidgetItem(parent, {nom, detail});
    // The expression is kept in the item's data and also shown as its tooltip.
    i->setData(0, kRoleExpression, expression);
    i->setToolTip(0, expression);
    return i;
}

} // namespace

ChoixChamps::ChoixChamps(TDataModuleBramVale& donnees, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ChoixChamps"));

    EditRecherche_ = new TEditColor(this);
    EditRecherche_->setObjectName(QStringLiteral("EditRecherche"));
    EditRecherche_->setPlaceholderText(QStringLiteral("Chercher un champ ou une variable"));
    EditRecherche_->setClearButtonEnabled(true);
    BoutonInserer_ = bouton(this, "BoutonInserer", QStringLiteral("Insérer"));
    indice(BoutonInserer_,
           QStringLiteral("Insère le champ ou la variable choisi dans le texte de l'objet, au curseur"));

    ArbreChamps_ = new QTreeWidget(this);
    ArbreChamps_->setObjectName(QStringLiteral("ArbreChamps"));
    ArbreChamps_->setColumnCount(2);
    ArbreChamps_->setHeaderLabels({QStringLiteral("Champ ou variable"), QStringLiteral("Type")});
    ArbreChamps_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ArbreChamps_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    ArbreChamps_->header()->setStretchLastSection(false);
    indice(ArbreChamps_, QStringLiteral("Double-cliquez pour insérer dans le texte de l'objet, au curseur"));

    auto* liaisons = new QTreeWidgetItem(ArbreChamps_, {QStringLiteral("Liaisons")});
    for (const QString& liaison : reportsource::SourceBramvale::nomsLiaisons()) {
        const QString nomTable = reportsource::SourceBramvale::tableDeLiaison(liaison);
        auto* l = new QTreeWidgetItem(liaisons, {liaison, nomTable});
        // A binding whose table the data module does not have still appears, without fields. A
        // binding "L" with a field "NOM" gives the expression [L."NOM"].
        if (store::Table* t = donnees.table(nomTable))
            for (const store::FieldDef& f : t->definition().fields)
                feuille(l, f.name, nomType(f.type), QStringLiteral("[%1.\"%2\"]").arg(liaison, f.name));
    }
    liaisons->setExpanded(true);

    auto* moteur = new QTreeWidgetItem(ArbreChamps_, {QStringLiteral("Variables de l'état")});
    static const QStringList detailsMoteur = {
        QStringLiteral("numéro de page"),  QStringLiteral("nombre de pages"), QStringLiteral("date du jour"),
        QStringLiteral("heure"),           QStringLiteral("numéro de ligne"), QStringLiteral("titre"),
        QStringLiteral("valeur du groupe")};
    // detailsMoteur is matched to the engine's names by position, and value(i) gives an empty
    // description past its seven entries.
    const QStringList& noms = report::variablesMoteur();
    for (int i = 0; i < noms.size(); ++i)
        feuille(moteur, noms[i], detailsMoteur.value(i), QStringLiteral("[%1]").arg(noms[i]));
    moteur->setExpanded(true);

    auto* programme = new QTreeWidgetItem(ArbreChamps_, {QStringLiteral("Variables du programme")});
    for (const QString& nom : TDataModuleBramVale::NomsVariablesEtat())
        feuille(programme, nom, QString(), QStringLiteral("[%1]").arg(nom));
    programme->setExpanded(true);

    auto* haut = new QHBoxLayout;
    haut->addWidget(EditRecherche_, 1);
    haut->addWidget(BoutonInserer_);
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->addLayout(haut);
    colonne->addWidget(ArbreChamps_, 1);

    connect(ArbreChamps_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* i) { choisit(i); });
    connect(BoutonInserer_, &QPushButton::clicked, this, [this] { choisit(ArbreChamps_->currentItem()); });
    connect(ArbreChamps_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* i) { BoutonInserer_->setEnabled(!expression(i).isEmpty()); });
    connect(EditRecherche_, &QLineEdit::textChanged, this, &ChoixChamps::filtre);
    BoutonInserer_->setEnabled(false);
}

ChoixChamps::~ChoixChamps() = default;

QString ChoixChamps::expression(const QTreeWidgetItem* item) {
    return item ? item->data(0, kRoleExpression).toString() : QString();
}

QTreeWidgetItem* ChoixChamps::item(const QString& expression) const {
    // Walks the whole tree depth first and returns the first item whose expression matches
    // exactly.
    for (QTreeWidgetItemIterator it(ArbreChamps_); *it; ++it)
        if (ChoixChamps::expression(*it) == expression) return *it;
    return nullptr;
}

void ChoixChamps::choisit(QTreeWidgetItem* item) {
    const QString e = expression(item);
    if (!e.isEmpty()) emit insere(e);
}

void ChoixChamps::filtre(const QString& texte) {
    const QString t = texte.trimmed();
    // A heading stays while one of its items matches; a binding whose name matches shows all
    // its fields.
    std::function<bool(QTreeWidgetItem*, bool)> montre = [&](QTreeWidgetItem* i, bool parentTrouve) {
        const bool trouve = parentTrouve || t.isEmpty() || i->text(0).contains(t, Qt::CaseInsensitive);
        bool enfant = false;
        for (int k = 0; k < i->childCount(); ++k)
            enfant = montre(i->child(k), trouve && i->parent() != nullptr) || enfant;
        // A leaf shows when it matches. A parent shows when a child shows, or when it matches
        // itself below the top level. Typing "nom" shows the field "NOM", its binding and
        // "Liaisons"; typing part of a binding's name shows that binding with all its fields;
        // typing "Liaisons" shows that heading only if some item under it matches.
        const bool visible = i->childCount() ? (enfant || (trouve && i->parent())) : trouve;
        i->setHidden(!visible);
        // Items with a visible child are expanded while a filter is active. Clearing the filter
        // shows everything again but leaves the expansion as it was.
        if (!t.isEmpty() && enfant) i->setExpanded(true);
        return visible;
    };
    for (int k = 0; k < ArbreChamps_->topLevelItemCount(); ++k)
        montre(ArbreChamps_->topLevelItem(k), false);
}

} // namespace concepteur
