/*
 * Builds the supplier window: one data-bound edit per field, laid out in two columns above a row
 * of buttons and a grid that sorts on a click of its column titles. The constructor calls
 * FormCreate, which hands construitFiche the supplier fields and a sort through the data module,
 * then calls termine. The SansCreation constructor skips that call so a derived window can run its
 * own build. An event filter on every edit opens an address on a double click of the e-mail or web
 * field, and posts the record when focus leaves a field flagged valideEnSortie. Searching and
 * sorting both post pending typing first, and stop if that post fails.
 */
#include "catalogue/TFormFournisseurs.h"

#include "catalogue/TFormRechercheFourniss.h"
#include "core/appearance/TDBColorGrid.h"
#include "core/appearance/TDBEditColor.h"
#include "core/binding/DataSource.h"
#include "core/binding/TableModel.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/shell/EtatProgramme.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The names of the two fields whose edits answer a double click; edit() finds their controls again
// by these names, ignoring case.
const QString kEmail = QStringLiteral("E-MAIL");
const QString kSiteWeb = QStringLiteral("SITEWEB");

// The grid is colonnesGrille; the rest ties the window to the supplier table, its print model,
// help page and mark, and to the data module's delete check and deletion.
FenetreReference::Description description() {
    FenetreReference::Description d;
    d.nomForme = QStringLiteral("FormFournisseurs");
    d.titreInitial = QStringLiteral("fournisseurs");
    d.prefixeTitre = QStringLiteral("Gestion fournisseurs : ");
    d.table = &TDataModuleBramVale::TableFournisseur;
    d.modele = QStringLiteral("\\fournisseurs.frf");
    d.indiceVoirImp = QStringLiteral("Visualise l'impression suivant le filtre");
    d.pageAide = QStringLiteral("html/fournisseur.htm");
    d.marque = shell::Fenetre::Fournisseurs;
    d.controleSuppression = &TDataModuleBramVale::ControleSuppressionFournisseur;
    d.suppression = &TDataModuleBramVale::SupprimeFournisseur;
    d.effacerCache = false;
    d.colonnes = TFormFournisseurs::colonnesGrille();
    return d;
}

// "DBEditE-MAIL" is no name for a control: the dash goes.
QString nomControle(const char* prefixe, const QString& champ) {
    // With prefix "DBEdit", "E-MAIL" gives "DBEditEMAIL". Only dashes are removed, so "TEL_MOBILE"
    // keeps its underscore and gives "DBEditTEL_MOBILE".
    return QString::fromLatin1(prefixe) + QString(champ).remove(QLatin1Char('-'));
}

} // namespace

// Each column is field name, then title, in grid order; construitFiche sets the widths of the
// first three.
std::vector<FenetreReference::Colonne> TFormFournisseurs::colonnesGrille() {
    return {{QStringLiteral("NOM"), QStringLiteral("Nom")},
            {QStringLiteral("CODE"), QStringLiteral("Code")},
            {QStringLiteral("CODEPOSTAL"), QStringLiteral("Code postal")},
            {QStringLiteral("VILLE"), QStringLiteral("Ville")}};
}

// Each entry is field, label with its mnemonic and hint, then the flags majuscules and
// valideEnSortie. NOM posts on leaving; CODE also forces capitals. An unflagged field can still
// get capitals from the table definition.
std::vector<TFormFournisseurs::Champ> TFormFournisseurs::champsFournisseur() {
    auto S = [](const char* t) { return QString::fromUtf8(t); };
    return {
        {S("NOM"), S("&Nom"), S("Nom des fournisseurs ,les doublons ne sont pas permis"), false, true},
        {S("CODE"), S("C&ode fournisseur"), S("Le code est unique"), true, true},
        {S("CONTACT"), S("Nom cont&act"), S("Nom d'un contact")},
        {S("TEL_MOBILE"), S("Te&l. mobile"), S("Téléphone mobile")},
        {S("ADRESSE"), S("A&dresse 1"), S("1er ligne de l'adresse")},
        {S("ADRESSE2"), S("Ad&resse 2"), S("2 iéme ligne de l'adresse")},
        {S("CODEPOSTAL"), S("&Code postal"), S("Code postal")},
        {S("ETAT_PROV"), S("Etat/&Prov."), S("Etat ou province")},
        {S("VILLE"), S("Vill&e"), S("Ville de résidence")},
        {S("PAYS"), S("Pa&ys"), S("Pays de résidence")},
        {S("TEL"), S("&Téléphone"), S("Numéro de téléphone fixe")},
        {S("FAX"), S("Fa&x"), S("Numéro du fax")},
        {kEmail, S("E-&mail"), S("Double cliquez ici pour l'envoie d'un Email")},
        {kSiteWeb, S("Site &web"), S("Double cliquez ici pour l'ouverture du site")},
    };
}

// FormCreate is called from the constructor, so it runs this class's version whatever the final
// type; a window that needs another build uses the SansCreation constructor, which calls nothing.
TFormFournisseurs::TFormFournisseurs(TDataModuleBramVale& donnees, QWidget* parent)
    : FenetreReference(donnees, description(), parent) {
    FormCreate();
}

TFormFournisseurs::TFormFournisseurs(TDataModuleBramVale& donnees, Description d, SansCreation,
                                     QWidget* parent)
    : FenetreReference(donnees, std::move(d), parent) {}

TFormFournisseurs::~TFormFournisseurs() = default;

void TFormFournisseurs::FormCreate() {
    // Clicking a column title sorts through TriFournisseur; termine is called only once the
    // fields, buttons and grid all exist.
    construitFiche(champsFournisseur(), [this](const QString& champ) { data_.TriFournisseur(champ); });
    termine();
}

void TFormFournisseurs::construitFiche(const std::vector<Champ>& champs,
                                       std::function<void(const QString&)> trie) {
    // Kept for DBGrid1TitleClick, which does nothing while it is empty.
    trie_ = std::move(trie);
    BitBtnRecherche_ = creeBouton("BitBtnRecherche", QStringLiteral("Cherc&her"),
                                  QStringLiteral("Recherche un fournisseur"));
    connect(BitBtnRecherche_, &QPushButton::clicked, this, [this] { BitBtnRechercheClick(); });

    // Two columns of fields, the first one the longer when their number is odd.
    auto* fiche = new QGridLayout;
    fiche->setHorizontalSpacing(8);
    fiche->setVerticalSpacing(4);
    // With the fourteen supplier fields moitie is 7: fields 0 to 6 fill rows 0 to 6 of column 0,
    // and fields 7 to 13 the same rows of column 3. With five fields moitie is 3, so the left
    // column gets three and the right two.
    const int moitie = static_cast<int>((champs.size() + 1) / 2);
    for (int i = 0; i < static_cast<int>(champs.size()); ++i) {
        const Champ& c = champs[static_cast<size_t>(i)];
        auto* e = new TDBEditColor(this);
        e->setObjectName(nomControle("DBEdit", c.champ));
        e->setDataSource(source_);
        e->setDataField(c.champ);
        e->setToolTip(c.indice);
        e->setStatusTip(c.indice);
        // The field's column in the table definition; null when the definition has no such field,
        // and then only the Champ flag decides capitals.
        const store::FieldDef* def = table().definition().field(c.champ);
        if (c.majuscules || (def && def->upperCase)) forceMajuscules(e);
        // The window filters each edit's events; eventFilter uses this for double clicks and for
        // focus loss.
        e->installEventFilter(this);
        edits_.emplace_back(e, c);

        auto* etiquette = new QLabel(c.libelle, this);
        etiquette->setObjectName(nomControle("Label", c.champ));
        // The buddy makes the label's ampersand mnemonic move focus to its edit.
        etiquette->setBuddy(e);
        etiquette->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const int ligne = i < moitie ? i : i - moitie;
        const int colonne = i < moitie ? 0 : 3;
        fiche->addWidget(etiquette, ligne, colonne);
        fiche->addWidget(e, ligne, colonne + 1);
    }
    // Column 2 is an empty gap between the two label and edit pairs; the edit columns 1 and 4
    // share any extra width.
    fiche->setColumnMinimumWidth(2, 16);
    fiche->setColumnStretch(1, 1);
    fiche->setColumnStretch(4, 1);

    auto* boutons = new QHBoxLayout;
    boutons->addWidget(DBNavigator1_);
    boutons->addStretch(1);
    boutons->addWidget(BitBtnRecherche_);
    boutons->addWidget(BitBtnVoirImp_);
    boutons->addWidget(BitBtnSup_);
    boutons->addWidget(BitBtnAide_);
    boutons->addWidget(BitBtnFermer_);

    TDBColorGrid* grille = creeGrilleTriable();
    grille->setColumnWidth(0, 260);
    grille->setColumnWidth(1, 110);
    grille->setColumnWidth(2, 110);
    // A click on a title goes to DBGrid1TitleClick with the section index.
    connect(grille->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFormFournisseurs::DBGrid1TitleClick);

    auto* disposition = new QVBoxLayout(this);
    disposition->addLayout(fiche);
    disposition->addSpacing(4);
    disposition->addLayout(boutons);
    disposition->addWidget(grille, 1);
    resize(900, 620);
}

// A linear scan in field order; the first edit whose field matches, ignoring case, is returned.
TDBEditColor* TFormFournisseurs::edit(const QString& champ) const {
    for (const auto& [e, c] : edits_)
        if (c.champ.compare(champ, Qt::CaseInsensitive) == 0) return e;
    return nullptr;
}

void TFormFournisseurs::FormClose() {
    annuleEnCours(data_.TableFournisseur);
}

void TFormFournisseurs::ModifAdmin() {
    // Two rights are read on each call, modification and printing, and each is passed as refused
    // or not.
    const users::Droits& d = shell::etat().droits;
    appliqueDroits(d.refuse(users::Droit::AdModif), d.refuse(users::Droit::AdImpression));
}

void TFormFournisseurs::AfficheTitre() {
    setWindowTitle(titreCompte(description_.prefixeTitre));
}

void TFormFournisseurs::BitBtnRechercheClick() {
    // The dialog moves the table: what was typed is posted first, as a move would.
    if (!source_->post()) return;
    TFormRechercheFourniss dlg(data_, this);
    dlg.exec();
    // The dialog may have moved the table, so the title is shown again.
    AfficheTitre();
}

void TFormFournisseurs::DBEditEMAILDblClick() {
    // The edit's text as it stands goes after "mailto:" to ouvreAdresse.
    if (TDBEditColor* e = edit(kEmail)) ouvreAdresse(QStringLiteral("mailto:") + e->text());
}

void TFormFournisseurs::DBEditSITEWEBDblClick() {
    if (TDBEditColor* e = edit(kSiteWeb)) ouvreAdresse(QStringLiteral("http://") + e->text());
}

void TFormFournisseurs::DBGrid1TitleClick(int colonne) {
    // With no sort function or no model, the click does nothing.
    if (!trie_ || !modele_) return;
    if (!source_->post()) return;
    // The model turns the clicked column index into its field name, and the table is sorted by
    // that field; the header is then repainted and the title shown again.
    trie_(modele_->fieldName(colonne));
    DBGrid1_->horizontalHeader()->viewport()->update();
    AfficheTitre();
}

bool TFormFournisseurs::eventFilter(QObject* objet, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (objet == edit(kEmail))
            DBEditEMAILDblClick();
        else if (objet == edit(kSiteWeb))
            DBEditSITEWEBDblClick();
    } else if (e->type() == QEvent::FocusOut) {
        // Leaving the name or the code for another control of the window posts the record; a
        // pop-up menu or another window taking the focus for a while does not.
        const Qt::FocusReason raison = static_cast<QFocusEvent*>(e)->reason();
        if (raison != Qt::PopupFocusReason && raison != Qt::ActiveWindowFocusReason) {
            // Only the first edit matching the object is checked; in the supplier window both NOM
            // and CODE are flagged, so leaving either posts.
            for (const auto& [controle, champ] : edits_)
                if (controle == objet && champ.valideEnSortie && source_->isEditing()) {
                    source_->post();
                    break;
                }
        }
    }
    // Every event, handled here or not, still goes on to the base window's filter: nothing is
    // consumed.
    return FenetreReference::eventFilter(objet, e);
}
