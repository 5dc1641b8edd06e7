// The article window's filter menu: each item asks for its bounds through a filter dialog and
// narrows the shared article table by a range on a column's index (the rules' operations) or by a
// record test (below the safety stock, without a date, the advanced query). The label tells what
// is in force; the filter in force comes back after the export window.
#include "catalogue/TFenetreArticles.h"

#include "core/appearance/TDBEditColor.h"
#include "core/binding/DBControls.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/data/TablesBramvale.h"
#include "core/settings/BramvaleOptions.h"
#include "core/shell/EtatProgramme.h"
#include "core/store/Table.h"
#include "core/types/NumberFormat.h"
#include "history/Requetes.h"
#include "shared/Presenter.h"
#include "shared/Regional.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <limits>
#include <optional>

using binding::DBNavigator;
using store::StoreError;
using store::Table;

namespace {

// The open end of a range.
const QString kOuvert = QStringLiteral("...");
// An untouched upper bound of a numeric range.
constexpr double kPlusGrand = 1.7e308;

// Column numbers of the article field table.
enum Colonne {
    // The numbers are matched against each entry's numero in the column table by libelleColonne,
    // so the two must agree for a dialog title to show the right name.
    kCodeArticle = 1,
    kLieu = 2,
    kFamille = 3,
    kFournisseur = 4,
    kUniteAchat = 5,
    kImputation = 6,
    kTva = 7,
    kUniteStock = 8,
    kReference = 9,
    kMarque = 10,
    kTypique = 11,
    kObsolete = 12,
    kDateCreation = 13,
    kDateSortie = 14,
    kDateRentree = 15,
    kStockSecu = 16,
    kQteCmd = 17,
    kQuantite = 18,
    kPrixPondere = 19,
    kPrixAchat = 20,
    kDateInventaire = 21,
    kPrixStandard = 22,
    kPrixHT = 23,
    kJoker = 24,
    kSubdivision = 25,
    kCoefficient = 26,
};

// Linear search of the column table; an unknown number gives an empty string, and titreColonne
// then gives "Filtre " alone.
QString libelleColonne(int colonne) {
    for (const auto& c : tables::colonnesArticle())
        if (c.numero == colonne) return c.libelle;
    return {};
}

// The dialog's large title.
QString titreColonne(int colonne) {
    return QStringLiteral("Filtre ") + libelleColonne(colonne);
}

// A menu caption as the label shows it: without the letter marker.
QString sansMarque(QString legende) {
    // The caption is taken by value, so the menu keeps its marker: "Quantité < Stock &sécurité"
    // becomes "Quantité < Stock sécurité" for the label.
    return legende.remove(QLatin1Char('&'));
}

} // namespace

void TFenetreArticles::creeMenuFiltre() {
    PopupMenuFiltre_ = new QMenu(this);
    PopupMenuFiltre_->setObjectName(QStringLiteral("PopupMenuFiltre"));
    // Each item is named, connected to its handler and, when it has a key, added to the window
    // too, so the key works while the menu is closed; WidgetWithChildrenShortcut keeps the key to
    // this window and its children.
    const auto item = [this](const char* nom, const QString& legende, auto action,
                             const QKeySequence& touche = {}) {
        QAction* a = PopupMenuFiltre_->addAction(legende);
        a->setObjectName(QString::fromLatin1(nom));
        if (!touche.isEmpty()) {
            // A key of its own works in the whole window, as the menu shows it.
            a->setShortcut(touche);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
        connect(a, &QAction::triggered, this, action);
        return a;
    };
    // These builders capture the column and prefix by value, so each menu item keeps its own pair
    // after creeMenuFiltre returns.
    const auto texte = [this](int colonne, const QString& prefixe) {
        return [this, colonne, prefixe] { filtreTexte(colonne, prefixe); };
    };
    const auto nombre = [this](int colonne, const QString& prefixe) {
        return [this, colonne, prefixe] { filtreNombre(colonne, prefixe); };
    };
    // Only the creation date passes false, so its dialog is asked not to offer the records without
    // a date.
    const auto date = [this](int colonne, const QString& prefixe, bool avecNonDate = true) {
        return [this, colonne, prefixe, avecNonDate] { filtreDate(colonne, prefixe, avecNonDate); };
    };
    const auto coche = [this](int colonne, const QString& prefixe) {
        return [this, colonne, prefixe] { filtreCase(colonne, prefixe); };
    };
    using S = QString;
    item("MenuSansFiltrage", S("SANS FILTRA&GE"), [this] { SansFiltrageClick(); });
    PopupMenuFiltre_->addSeparator();
    item("MenuCodeArticle", S("&Code article..."), texte(kCodeArticle, S("Code article : ")));
    item("MenuReference", S("Référe&nce..."), texte(kReference, S("Référence : ")));
    item("MenuLieu", S("&Lieu..."), texte(kLieu, S("Lieu : ")));
    item("MenuJoker", S("&Joker"), texte(kJoker, S("Joker : ")));
    item("MenuImputation", S("I&mputation par défaut..."), texte(kImputation, S("Imputation : ")));
    item("MenuFournisseur", S("F&ournisseur..."), texte(kFournisseur, S("Fournisseur : ")));
    item("MenuFamille", S("&Famille..."), texte(kFamille, S("Famille : ")));
    item("MenuMarque", S("Ma&rque..."), texte(kMarque, S("Marque : ")));
    item("MenuUniteAchat", S("&Unité d'achat..."), texte(kUniteAchat, S("Unité d'achat: ")));
    PopupMenuFiltre_->addSeparator();
    item("MenuTypique", S("T&ypique..."), coche(kTypique, S("Typique : ")));
    item("MenuObsolete", S("O&bsolète..."), coche(kObsolete, S("Obsolète : ")));
    PopupMenuFiltre_->addSeparator();
    item("MenuDateCreation", S("&Date de création..."), date(kDateCreation, S("Date de création : "), false));
    item("MenuDateSortie", S("Date dernière sort&ie..."), date(kDateSortie, S("Date de dernière sortie : ")));
    item("MenuDateRentree", S("Date dernière r&entrée..."),
         date(kDateRentree, S("Date de dernière rentrée : ")));
    item("MenuDateInventaire", S("Date d'in&ventaire..."), date(kDateInventaire, S("Date d'inventaire : ")));
    PopupMenuFiltre_->addSeparator();
    item("MenuStockSecu", S("Stoc&k de sécurité..."), nombre(kStockSecu, S("Stock de sécurité : ")));
    item("MenuQteCmd", S("Quan&tité de commande..."), nombre(kQteCmd, S("Quantité de commande : ")));
    item("MenuQuantite", S("&Quantité stock..."), nombre(kQuantite, S("Quantité : ")));
    // The action is kept so majMenuFiltre can switch its caption between < and <= as the
    // calculation mode changes.
    ActionSousStock_ =
        item("MenuSousStockSecu", S("Quantité < Stock &sécurité"), [this] { FiltreSousStockClick(); });
    PopupMenuFiltre_->addSeparator();
    actionsPrix_ << item("MenuPrixAchat", S("Prix d'ac&hat..."), nombre(kPrixAchat, S("Prix d'achat : ")));
    actionsPrix_ << item("MenuPrixPondere", S("&Prix pondéré..."),
                         nombre(kPrixPondere, S("Prix pondéré : ")));
    actionsPrix_ << item("MenuPrixHT", S("Prix  HT"), nombre(kPrixHT, S("Prix HT : ")),
                         QKeySequence(Qt::CTRL | Qt::Key_P));
    actionsPrix_ << item("MenuPrixStandard", S("Pri&x standard..."),
                         nombre(kPrixStandard, S("Prix standard : ")));
    // The VAT caption is read from the settings on each click, so the dialog title and the label
    // follow the setting in force at that moment.
    ActionTva_ = item(
        "MenuTva", S("TVA..."),
        [this] {
            const QString tva = settings::lire(programDir_, settings::opt::texttva);
            filtreNombre(kTva, tva + QStringLiteral(" : "), QStringLiteral("Filtre ") + tva);
        },
        QKeySequence(Qt::CTRL | Qt::Key_T));
    item("MenuSubdivision", S("Subdivision..."), nombre(kSubdivision, S("Subdivision : ")),
         QKeySequence(Qt::CTRL | Qt::Key_S));
    item("MenuCoefficient", S("Coefficient..."), nombre(kCoefficient, S("Coefficient : ")),
         QKeySequence(Qt::CTRL | Qt::Key_C));
    item("MenuUniteStock", S("Unité de stock..."), texte(kUniteStock, S("Unité de stock: ")),
         QKeySequence(Qt::CTRL | Qt::Key_U));
    PopupMenuFiltre_->addSeparator();
    item("MenuFiltreAvance", S("FILTRE &AVANCE..."), [this] { FiltreAvanceClick(); });
}

// RadioCalcul 0 shows "<=", any other value "<"; FiltreSousStockClick takes this caption for the
// label, so the label follows it too.
void TFenetreArticles::majMenuFiltre() {
    ActionSousStock_->setText(data_.RadioCalcul == 0 ? QStringLiteral("Quantité <= Stock &sécurité")
                                                     : QStringLiteral("Quantité < Stock &sécurité"));
    ActionTva_->setText(settings::lire(programDir_, settings::opt::texttva) + QStringLiteral("..."));
}

QString TFenetreArticles::texteFiltre() const {
    return LabelFiltre_->text();
}

// An empty text hides the label; the text shown is what reappliqueFiltre puts back after the
// export window.
void TFenetreArticles::afficheFiltre(const QString& texte) {
    LabelFiltre_->setText(texte);
    LabelFiltre_->setVisible(!texte.isEmpty());
}

void TFenetreArticles::BitBtnFiltresClick() {
    if (!BitBtnFiltres_->isEnabled()) return;
    // The menu opens at the button's top right corner; a disabled button opens nothing, even
    // through a direct call.
    PopupMenuFiltre_->popup(BitBtnFiltres_->mapToGlobal(QPoint(BitBtnFiltres_->width(), 0)));
}

bool TFenetreArticles::pretAFiltrer() {
    // A record being edited is posted first through the navigator; if the post fails, the caller
    // gives up and nothing is filtered.
    return !enSaisie() || DBNavigatorArticles_->clique(DBNavigator::Post);
}

// Runs after every change to the filters, whether it succeeded or not, so the buttons, grid
// titles, picture, quantity colour and title match the new view.
void TFenetreArticles::apresFiltrage() {
    codeEntree_ = DBEditCODE_ARTICLE_->text();
    DBNavigatorArticles_->majBoutons();
    majTitresGrille();
    if (data_.LienImage) data_.DataSourceArticleDataChange();
    majCouleurQuantite();
    majTitre();
}

// ---- Removing every filter ----------------------------------------------------------------------

void TFenetreArticles::sansFiltrage(bool vueSimple) {
    // The price test is unhooked first, so the rules' own onFilterRecord is back before the filter
    // text is cleared.
    Table& t = data_.TableArticle;
    if (prixHT_) {
        t.onFilterRecord = testOrigine_;
        testOrigine_ = {};
        prixHT_ = false;
    }
    if (vueSimple) data_.VueArticleSimple();
    try {
        // A store error here is dropped so the state below is still reset and the label hidden.
        if (!t.filter().isEmpty()) t.setFilter(QString());
    } catch (const StoreError&) {
    }
    data_.FiltreStockSecurite = false;
    intervalle_ = {};
    test_ = TestEnregistrement::Aucun;
    colonneNonDate_ = 0;
    requete_.clear();
    afficheFiltre(QString());
}

void TFenetreArticles::SansFiltrageClick() {
    if (!pretAFiltrer()) return;
    sansFiltrage();
    apresFiltrage();
}

// ---- Ranges -------------------------------------------------------------------------------------

bool TFenetreArticles::poseIntervalle(const Intervalle& i) {
    // Returns whether the range is in force; Aucun has nothing to set and counts as success, and
    // the price range answers by prixHT_ because it is a record test, not an index range.
    Table& t = data_.TableArticle;
    switch (i.genre) {
    case GenreIntervalle::Aucun:
        return true;
    case GenreIntervalle::Texte:
        data_.FiltreTexteArticle(i.premier, i.dernier, i.colonne);
        break;
    case GenreIntervalle::Case:
        data_.FiltreCaseArticle(i.coche, i.colonne);
        break;
    case GenreIntervalle::Date:
        // NonDate is cleared so FiltreDateArticle works on the dates between DateDebut and DateFin
        // and not on the missing dates.
        data_.NonDate = false;
        data_.DateDebut = i.debut;
        data_.DateFin = i.fin;
        data_.FiltreDateArticle(i.colonne);
        break;
    case GenreIntervalle::Nombre:
        data_.FiltreNombreArticle(i.colonne, i.min, i.max);
        break;
    case GenreIntervalle::PrixHT:
        posePrixHT(i.min, i.max);
        return prixHT_;
    }
    // The rules leave no range behind a failure, which they have told.
    return t.hasRange();
}

void TFenetreArticles::appliqueIntervalle(const Intervalle& i, const QString& libelle) {
    // A range replaces the previous one, the price range included; a record test stays.
    if (i.genre != GenreIntervalle::PrixHT) retirePrixHT();
    if (poseIntervalle(i)) {
        // The range is remembered only on success; reappliqueFiltre sets it again from
        // intervalle_.
        intervalle_ = i;
        afficheFiltre(libelle);
    } else {
        // What is left of the view after a failure is not what any label would tell.
        sansFiltrage();
    }
    apresFiltrage();
}

// Example: first box emptied, last box "M" gives the label "Code article : DE ... à M" and a range
// open at its start.
void TFenetreArticles::filtreTexte(int colonne, const QString& prefixe) {
    if (!pretAFiltrer()) return;
    if (!requetes::filtreTexte(data_, titreColonne(colonne), this)) return;
    // An emptied box leaves its end open, as "..." does.
    const QString de = data_.PremierTexteFiltre.isEmpty() ? kOuvert : data_.PremierTexteFiltre;
    const QString a = data_.DernierTexteFiltre.isEmpty() ? kOuvert : data_.DernierTexteFiltre;
    Intervalle i;
    i.genre = GenreIntervalle::Texte;
    i.colonne = colonne;
    i.premier = de;
    i.dernier = a;
    appliqueIntervalle(i, prefixe + QStringLiteral("DE ") + de + QStringLiteral(" à ") + a);
}

void TFenetreArticles::filtreNombre(int colonne, const QString& prefixe, const QString& titre) {
    if (!pretAFiltrer()) return;
    if (!requetes::filtreTexte(data_, titre.isEmpty() ? titreColonne(colonne) : titre, this)) return;
    const QString de = data_.PremierTexteFiltre;
    const QString a = data_.DernierTexteFiltre;
    // Prices start at 0; any other number may be below it (a quantity out of stock).
    const bool prix = colonne == kPrixAchat || colonne == kPrixPondere || colonne == kPrixStandard;
    // "..." gives the open value; any other text goes to parseTyped, and an empty optional means
    // the text could not be read.
    const auto borne = [](const QString& texte, double ouvert) -> std::optional<double> {
        if (texte == kOuvert) return ouvert;
        return numberformat::parseTyped(texte);
    };
    // A bad bound removes every filter, the record test included, not only the previous range.
    const auto refuse = [this](const QString& champ) {
        MessageErreur(QStringLiteral("Erreur de saisie dans le ") + champ +
                      QStringLiteral("\n(PAS DE FILTRE!!)"));
        sansFiltrage();
        apresFiltrage();
    };
    // Example: Quantité from "..." to "10" gives min = lowest double and max = 10; Prix d'achat
    // from "..." gives min = 0. Prix HT is not in the price list, so its open start is the lowest
    // double too.
    const auto min = borne(de, prix ? 0.0 : std::numeric_limits<double>::lowest());
    if (!min) return refuse(QStringLiteral("premier champ"));
    const auto max = borne(a, kPlusGrand);
    if (!max) return refuse(QStringLiteral("deuxiéme champ"));
    Intervalle i;
    // The price before VAT has no index, so its range becomes the record test of posePrixHT.
    i.genre = colonne == kPrixHT ? GenreIntervalle::PrixHT : GenreIntervalle::Nombre;
    i.colonne = colonne;
    i.premier = de;
    i.dernier = a;
    i.min = *min;
    i.max = *max;
    appliqueIntervalle(i, prefixe + QStringLiteral("DE ") + de + QStringLiteral(" à ") + a);
}

void TFenetreArticles::filtreCase(int colonne, const QString& prefixe) {
    if (!pretAFiltrer()) return;
    if (!requetes::filtreCoche(data_, titreColonne(colonne), this)) return;
    Intervalle i;
    i.genre = GenreIntervalle::Case;
    i.colonne = colonne;
    i.coche = data_.ChoixCoche;
    // The label tells the chosen state: "Typique : Coché" or "Typique : Non coché".
    appliqueIntervalle(i, prefixe + (i.coche ? QStringLiteral("Coché") : QStringLiteral("Non coché")));
}

void TFenetreArticles::filtreDate(int colonne, const QString& prefixe, bool avecNonDate) {
    if (!pretAFiltrer()) return;
    if (!requetes::filtreDate(data_, titreColonne(colonne), avecNonDate, this)) return;
    // The dialog's "without a date" choice replaces any range with a record test.
    if (data_.NonDate) {
        // The records without a date are a record test: every filter goes first.
        sansFiltrage();
        if (poseNonDate(colonne))
            afficheFiltre(prefixe + QStringLiteral(" [Pas daté]"));
        else
            sansFiltrage();
        apresFiltrage();
        return;
    }
    Intervalle i;
    i.genre = GenreIntervalle::Date;
    i.colonne = colonne;
    i.debut = data_.DateDebut;
    i.fin = data_.DateFin;
    // Example: "Date d'inventaire : Du " then the two dates in the regional format, separated by "
    // au  ".
    appliqueIntervalle(i, prefixe + QStringLiteral("Du ") + regional::formatDate(i.debut) +
                              QStringLiteral("  au  ") + regional::formatDate(i.fin));
}

// The price before VAT is worked out from the other prices and never stored, so no index can
// hold it: its range is a record test on the calculated field, beside the rules' own test. The
// table takes its key order.
void TFenetreArticles::posePrixHT(double min, double max) {
    Table& t = data_.TableArticle;
    // The bound controls are suspended while the table is reopened and refiltered.
    store::ControlsDisabled suspendu(t);
    try {
        t.openShared();
        t.setIndexName(QString());
        // The rules' test is saved only once: a second price range wraps that test again, not the
        // previous price test.
        if (!prixHT_) {
            testOrigine_ = t.onFilterRecord;
            prixHT_ = true;
        }
        const auto origine = testOrigine_;
        // A record passes only if the rules' test, when there is one, accepts it and PRIX_HT is
        // not null; the bounds are inclusive, so with 10 to 20 both 10 and 20 are kept.
        t.onFilterRecord = [origine, min, max](Table& a) {
            if (origine && !origine(a)) return false;
            const store::Field prix = a.field(QStringLiteral("PRIX_HT"));
            if (prix.isNull()) return false;
            const double v = prix.asFloat();
            return v >= min && v <= max;
        };
        // The view is worked out again with the new test.
        if (t.filtered()) t.setFiltered(false);
        t.setFiltered(true);
    } catch (const StoreError&) {
        MessageErreur(QStringLiteral("Probléme avec le filtre ") + libelleColonne(kPrixHT));
        // The rules' test comes back and the price test is dropped, so no half-set price filter
        // stays.
        retirePrixHT();
    }
}

void TFenetreArticles::retirePrixHT() {
    // Without a price test there is nothing to undo.
    if (!prixHT_) return;
    Table& t = data_.TableArticle;
    t.onFilterRecord = testOrigine_;
    testOrigine_ = {};
    prixHT_ = false;
    try {
        if (t.filtered()) {
            // Filtered still for a record test of its own, worked out again without the price.
            t.setFiltered(false);
            // With no record test in force, the table stays unfiltered.
            if (test_ != TestEnregistrement::Aucun) t.setFiltered(true);
        }
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
}

// ---- Record tests -------------------------------------------------------------------------------

bool TFenetreArticles::poseRequete(const QString& requete) {
    Table& t = data_.TableArticle;
    try {
        // The store reads the query text; the error message it gives is shown as is.
        t.setFilter(requete);
        t.setFiltered(true);
    } catch (const StoreError& e) {
        // Not a filter the store can read: nothing is left of it, and the label goes.
        MessageErreur(e.message());
        sansFiltrage();
        return false;
    }
    // The test and its text are remembered only on success, for reappliqueFiltre.
    test_ = TestEnregistrement::Avance;
    requete_ = requete;
    return true;
}

void TFenetreArticles::poseSousStock() {
    // The flag is set before filtering is turned on; on failure sansFiltrage clears it and test_
    // stays Aucun, which callers check.
    data_.FiltreStockSecurite = true;
    try {
        data_.TableArticle.setFiltered(true);
    } catch (const StoreError& e) {
        MessageErreur(e.message());
        sansFiltrage();
        return;
    }
    test_ = TestEnregistrement::SousStock;
}

// Success is judged by the table itself: it must be filtered with a non-empty filter text after
// FiltreDateArticle.
bool TFenetreArticles::poseNonDate(int colonne) {
    Table& t = data_.TableArticle;
    data_.NonDate = true;
    data_.FiltreDateArticle(colonne);
    if (!t.filtered() || t.filter().isEmpty()) return false;
    test_ = TestEnregistrement::NonDate;
    colonneNonDate_ = colonne;
    return true;
}

void TFenetreArticles::FiltreSousStockClick() {
    if (!pretAFiltrer()) return;
    // Every filter goes first, so the stock test stands alone.
    sansFiltrage();
    poseSousStock();
    // The label comes from the menu caption, so it shows "<" or "<=" as majMenuFiltre set it.
    if (test_ == TestEnregistrement::SousStock) afficheFiltre(sansMarque(ActionSousStock_->text()));
    apresFiltrage();
}

void TFenetreArticles::FiltreAvanceClick() {
    if (!pretAFiltrer()) return;
    if (requetes::requeteArticle(data_, this)) {
        // The query is copied before the reset; the label then shows the query text itself.
        const QString requete = data_.TexteRequete;
        sansFiltrage();
        if (poseRequete(requete)) afficheFiltre(requete);
    } else {
        // "Annuler" takes the query away: the list is shown whole again.
        sansFiltrage();
        data_.TexteRequete.clear();
    }
    apresFiltrage();
}

// ---- Back from the export window ----------------------------------------------------------------

void TFenetreArticles::reappliqueFiltre() {
    // Everything in force is copied first because sansFiltrage clears these fields and hides the
    // label.
    const Intervalle intervalle = intervalle_;
    const TestEnregistrement test = test_;
    const int colonneNonDate = colonneNonDate_;
    const QString requete = requete_;
    const QString libelle = LabelFiltre_->text();
    sansFiltrage();
    bool ok = true;
    // The record test goes first, on a table without filters; the range follows on top of it.
    switch (test) {
    case TestEnregistrement::Aucun:
        break;
    case TestEnregistrement::Avance:
        ok = poseRequete(requete);
        break;
    case TestEnregistrement::SousStock:
        poseSousStock();
        // poseSousStock gives no result, so success is read from test_, which it sets only when
        // filtering could be turned on.
        ok = test_ == TestEnregistrement::SousStock;
        break;
    case TestEnregistrement::NonDate:
        ok = poseNonDate(colonneNonDate);
        break;
    }
    // With no range saved, the record test alone decides success.
    if (ok && intervalle.genre != GenreIntervalle::Aucun) {
        ok = poseIntervalle(intervalle);
        if (ok) intervalle_ = intervalle;
    }
    if (ok) {
        // The label comes back as it was, with no new dialog and no new text.
        afficheFiltre(libelle);
    } else {
        MessageErreur(QStringLiteral("Une erreur est parvenue lors de la réactivation du filtrage"));
        // A failure removes every filter rather than leaving a view the label would not tell.
        sansFiltrage();
    }
}
