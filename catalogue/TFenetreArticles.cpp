/*
 * Manages the shared article table in a window: data-bound fields, a navigator, a read-only grid
 * and command buttons to browse, create, edit, delete, search, sort, print, export and order
 * articles. FormCreate reads the saved options, builds every control and applies the options, the
 * user's rights and the price type. FormActivate sets up the data module's links, filter and last
 * article, and FormDeactivate and closeEvent post or drop a record being typed and take them down
 * again. Navigator actions go through DBNavigatorArticlesBeforeAction, which posts a typed record
 * after prepareEnregistrement has worked out its prices and enregistre has checked its code, and
 * then through DBNavigatorArticlesClick, which switches between read and entry mode. The flags
 * insertion_, edition_, verifEnAttente_, changementAccepte_ and controleEnCours_ follow one entry
 * cycle, while the table and the flags in TDataModuleBramVale are shared with other windows.
 */
#include "catalogue/TFenetreArticles.h"

#include "catalogue/TFormRecherche.h"
#include "core/appearance/Apparence.h"
#include "core/appearance/FiltreSaisie.h"
#include "core/appearance/TDBColorGrid.h"
#include "core/appearance/TDBComboBoxColor.h"
#include "core/appearance/TDBDateEditColor.h"
#include "core/appearance/TDBEditColor.h"
#include "core/appearance/TDBLookupComboBoxColor.h"
#include "core/appearance/TDBMemoEditColor.h"
#include "core/appearance/TEditColor.h"
#include "core/binding/DBControls.h"
#include "core/binding/DataSource.h"
#include "core/binding/FieldText.h"
#include "core/binding/TableModel.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/report/Etat.h"
#include "core/report/gui/ImpressionEtat.h"
#include "core/settings/BramvaleOptions.h"
#include "core/shell/EtatProgramme.h"
#include "core/types/Money.h"
#include "core/types/NumberFormat.h"
#include "orders/TFormNewCmd.h"
#include "shared/Presenter.h"
#include "shared/settings/ProgramFolder.h"
#include "shared/gui/Controles.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

#include <cmath>

using binding::DBNavigator;
using store::StoreError;
using store::Table;

namespace {

// The key field of the article table, and also the field taken as the sort column when the table's
// index names no field.
const QString kCode = QStringLiteral("CODE_ARTICLE");

// The article grid: the title of the column the table is sorted by is drawn bold and blue.
class ModeleGrilleArticles final : public binding::TableModel {
public:
    using binding::TableModel::TableModel;

    // Only the font and text colour roles of the horizontal header are changed here; every other
    // role, and the vertical header, goes to the base model unchanged.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && (role == Qt::FontRole || role == Qt::ForegroundRole)) {
            // An empty QVariant leaves the header's default font and colour, so only the sort
            // column stands out.
            if (!colonneTri(section)) return {};
            if (role == Qt::ForegroundRole) return QColor(Qt::blue);
            QFont gras;
            gras.setBold(true);
            return gras;
        }
        return binding::TableModel::headerData(section, orientation, role);
    }

    // Tells the header that the sort column may have changed.
    void majTitres() { emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1); }

private:
    // A column is the sort column when its field name equals the first index field, ignoring case,
    // or CODE_ARTICLE when the index has no fields. For example, with index fields DESIGNATION
    // then CODE_ARTICLE only the Désignation title is bold. A closed table marks no column.
    bool colonneTri(int section) const {
        if (!table().isOpen()) return false;
        const QStringList champs = table().indexFields();
        const QString tri = champs.isEmpty() ? kCode : champs.first();
        return fieldName(section).compare(tri, Qt::CaseInsensitive) == 0;
    }
};

// Grey for a field that shows a value the user never types; the program's plain colour
// otherwise. A style sheet, so that the focus colour (a palette) does not paint over it.
void grise(QWidget* w, bool oui) {
    // An empty string removes the whole style sheet of the widget, not just the background rule.
    w->setStyleSheet(oui ? QStringLiteral("background-color: rgb(212, 208, 200);") : QString());
}

// Gives null for a widget that does not implement ChampLie; modeLecture then leaves that control
// as it is.
binding::ChampLie* champLie(QWidget* w) {
    return dynamic_cast<binding::ChampLie*>(w);
}

} // namespace

// ---- Creation ----------------------------------------------------------------------------------

TFenetreArticles::TFenetreArticles(TDataModuleBramVale& donnees, QWidget* parent)
    : shell::FenetreFille(parent), data_(donnees), programDir_(settings::programDir()) {
    // The initializer list has already set data_ and programDir_, which FormCreate reads, so the
    // build can run from the constructor.
    setObjectName(QStringLiteral("FenetreArticles"));
    setPageAide(kPageAide);
    setMarque(shell::Fenetre::Articles);
    FormCreate();
}

TFenetreArticles::~TFenetreArticles() {
    // The rules' own record test comes back, whatever way the window went.
    if (prixHT_) data_.TableArticle.onFilterRecord = testOrigine_;
    // The flag is also cleared by FormDeactivate and closeEvent; clearing it here covers a window
    // destroyed without either.
    data_.FenetreArticleOuverte = false;
}

void TFenetreArticles::FormCreate() {
    namespace o = settings::opt;
    // These four options are read before any control exists because creeControles,
    // appliqueTypeGestion, modeLecture and the Code 128 filter below all depend on them.
    radioPrixHT_ = settings::lire(programDir_, o::radioPrixHT);
    radioType_ = settings::lire(programDir_, o::radioType);
    cocheCodeChange_ = settings::lire(programDir_, o::cocheCodeChange);
    cocheCode128b_ = settings::lire(programDir_, o::cocheCode128b);

    // Every apply call below reaches controls directly, so they must all exist first.
    creeControles();
    appliqueOptions();
    // appliqueDroits runs after the type has set field visibility, so fields hidden for lack of
    // the price right stay hidden.
    appliqueTypeGestion();
    appliqueFournisseurEtTva();
    LabelChemin_->setText(QStringLiteral("Chemin de la base de données: ") +
                          QDir::toNativeSeparators(data_.dossierDonnees()));
    afficheFiltre(QString());
    majMenuFiltre();
    appliqueDroits();
    // The window opens in read mode: bound fields read-only, dates and the image button disabled.
    modeLecture(true);
    // Hides the TTC entry and sets the visibility of the TTC field and its label from the type and
    // the price right.
    montreSaisieTTC(false);
    // The Code 128 input filter is put on the code field and the location list only when the
    // option is on.
    if (cocheCode128b_) {
        apparence::filtreCode128b(DBEditCODE_ARTICLE_);
        apparence::filtreCode128b(DBLookupComboBoxLIEU_);
    }
    majExport();
    majTitre();
    majCouleurQuantite();
}

void TFenetreArticles::creeControles() {
    resize(820, 700);
    // The data source wraps the shared article table, so a record moved by another window also
    // moves here.
    DataSourceArticle_ = new binding::DataSource(&data_.TableArticle, this);
    DataSourceArticle_->setObjectName(QStringLiteral("DataSourceArticle"));
    // Typing never starts an edit by itself: Insert and Edit of the navigator do.
    DataSourceArticle_->setAutoEdit(false);
    // Both record and state changes end in DataSourceArticleDataChange, so the quantity colour and
    // the title follow browsing as well as entry.
    connect(DataSourceArticle_, &binding::DataSource::recordChanged, this,
            &TFenetreArticles::DataSourceArticleDataChange);
    connect(DataSourceArticle_, &binding::DataSource::stateChanged, this,
            &TFenetreArticles::DataSourceArticleDataChange);

    // Every bound control goes through this helper: it is added to controlesDonnees_, which
    // modeLecture walks to switch read-only on and off. A bound control made without it would stay
    // writable in read mode.
    auto lie = [this](auto* controle, const char* champ, const QString& nom) {
        controle->setObjectName(nom);
        controle->setDataSource(DataSourceArticle_);
        controle->setDataField(QString::fromLatin1(champ));
        controlesDonnees_ << controle;
        return controle;
    };
    // The object name is built from the field, for example DBEditQTE_CMD for the field QTE_CMD.
    auto edit = [&](const char* champ) {
        return lie(new TDBEditColor(this), champ, QStringLiteral("DBEdit") + QString::fromLatin1(champ));
    };
    // A lookup list: the first string is the key field of the lookup table and the list holds the
    // columns shown in the drop-down.
    auto liste = [&](const char* champ, const QString& nom, Table* table, const QString& cle,
                     const QStringList& colonnes) {
        auto* c = lie(new TDBLookupComboBoxColor(this), champ, nom);
        c->setListSource(table, cle, colonnes);
        return c;
    };
    // The buddy makes the label's & shortcut move the focus to the control.
    auto etiquette = [this](const QString& texte, QWidget* ami, const QString& nom) {
        auto* l = new QLabel(texte, this);
        l->setObjectName(nom);
        l->setBuddy(ami);
        return l;
    };

    // --- Upper panel ---
    auto* panelHaut = new QFrame(this);
    panelHaut->setObjectName(QStringLiteral("PanelHaut"));
    panelHaut->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(panelHaut);
    g->setContentsMargins(6, 6, 6, 6);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);

    DBEditCODE_ARTICLE_ = edit("CODE_ARTICLE");
    indice(DBEditCODE_ARTICLE_,
           QStringLiteral("Le code article est unique!!|Identification personnel de l'article ."));
    // textEdited fires only on the user's typing, not on setText, so loading another record or
    // restoring the code never runs DBEditCODE_ARTICLEChange.
    connect(DBEditCODE_ARTICLE_, &QLineEdit::textEdited, this, &TFenetreArticles::DBEditCODE_ARTICLEChange);
    // editingFinished also fires when the field loses focus, which is when DBEditCODE_ARTICLEExit
    // checks a new or changed code.
    connect(DBEditCODE_ARTICLE_, &QLineEdit::editingFinished, this,
            &TFenetreArticles::DBEditCODE_ARTICLEExit);
    DBEditDESIGNATION_ = edit("DESIGNATION");
    DBEditREFERENCE_ = edit("REFERENCE");
    majuscules(DBEditREFERENCE_);
    connect(DBEditREFERENCE_, &QLineEdit::editingFinished, this, &TFenetreArticles::DBEditREFERENCEExit);
    // The brand list is editable, but with NoInsert a typed brand is never added to the drop-down
    // list; the list is rebuilt from the data module on each entry.
    DBComboBoxMARQUE_ = lie(new TDBComboBoxColor(this), "MARQUE", QStringLiteral("DBComboBoxMARQUE"));
    DBComboBoxMARQUE_->setEditable(true);
    DBComboBoxMARQUE_->setInsertPolicy(QComboBox::NoInsert);
    majuscules(DBComboBoxMARQUE_->lineEdit());
    // The filter is put on both the combo and its line edit because either can receive the focus;
    // eventFilter rebuilds the brand list on the first of them.
    DBComboBoxMARQUE_->installEventFilter(this);
    DBComboBoxMARQUE_->lineEdit()->installEventFilter(this);
    // The supplier list is keyed on NOM; appliqueFournisseurEtTva may swap the order of its two
    // columns afterwards.
    DBLookupComboBoxFOURNISSEUR_ =
        liste("FOURNISSEUR", QStringLiteral("DBLookupComboBoxFOURNISSEUR"), &data_.TableFournisseur,
              QStringLiteral("NOM"), {QStringLiteral("CODE"), QStringLiteral("NOM")});
    DBLookupComboBoxFOURNISSEUR_->setMaxVisibleItems(15);
    DBLookupComboBoxLIEU_ =
        liste("LIEU", QStringLiteral("DBLookupComboBoxLIEU"), &data_.TableLieu, QStringLiteral("Lieu"),
              {QStringLiteral("Lieu"), QStringLiteral("Designation")});
    DBLookupComboBoxFamille_ =
        liste("Famille", QStringLiteral("DBLookupComboBoxFamille"), &data_.TableFamille,
              QStringLiteral("Famille"), {QStringLiteral("Famille"), QStringLiteral("Designation")});
    DBLookupComboBoxColorImput_ =
        liste("IMPUTATION", QStringLiteral("DBLookupComboBoxColorImput"), &data_.TableImputation,
              QStringLiteral("Imputation"), {QStringLiteral("Imputation")});
    DBLookupComboBoxColorImput_->setMaxVisibleItems(15);
    // The filter catches the Delete key, which clears the imputation and its default pair in
    // DBLookupComboBoxColorImputDelete.
    DBLookupComboBoxColorImput_->installEventFilter(this);
    DBEditJOKER_ = edit("JOKER");
    DBEditSTOCK_SECU_ = edit("STOCK_SECU");
    indice(DBEditSTOCK_SECU_,
           QStringLiteral("Stock de sécurité|Quantité de sécurité du stock-outil valeurs de 0 à 1 000 000"));
    DBEditQUANTITE_ = edit("QUANTITE");
    indice(DBEditQUANTITE_,
           QStringLiteral("Quantité disponible du stock-outil valeurs de -1000 000 à 1 000 000"));
    {
        // Only the font is set here; the text colour of the quantity is set by majCouleurQuantite
        // from the safety stock.
        QFont gras = DBEditQUANTITE_->font();
        gras.setBold(true);
        DBEditQUANTITE_->setFont(gras);
    }
    auto* obsolete = lie(new binding::DBCheckBox(this), "OBSOLETE", QStringLiteral("DBCheckBoxOBSOLETE"));
    obsolete->setText(QStringLiteral("O&bsolète"));
    DBCheckBoxOBSOLETE_ = obsolete;
    auto* typique = lie(new binding::DBCheckBox(this), "TYPIQUE", QStringLiteral("DBCheckBoxTYPIQUE"));
    typique->setText(QStringLiteral("T&ypique"));
    DBCheckBoxTYPIQUE_ = typique;
    DBEditFichierImage_ = edit("FichierImage");
    SpeedButtonImage_ = new QToolButton(this);
    SpeedButtonImage_->setObjectName(QStringLiteral("SpeedButtonImage"));
    SpeedButtonImage_->setText(QStringLiteral("..."));
    indice(SpeedButtonImage_, QStringLiteral("Sélectionner une image"));
    connect(SpeedButtonImage_, &QToolButton::clicked, this, &TFenetreArticles::SpeedButtonImageClick);

    // The supplier label starts empty; appliqueFournisseurEtTva gives it its text and shortcut.
    LabelFOURNISSEUR_ =
        etiquette(QString(), DBLookupComboBoxFOURNISSEUR_, QStringLiteral("LabelFOURNISSEUR"));
    // Row by row, three pairs of label and control.
    g->addWidget(
        etiquette(QStringLiteral("&Code article"), DBEditCODE_ARTICLE_, QStringLiteral("LabelCODE_ARTICLE")),
        0, 0);
    g->addWidget(DBEditCODE_ARTICLE_, 0, 1);
    g->addWidget(
        etiquette(QStringLiteral("Dé&signation"), DBEditDESIGNATION_, QStringLiteral("LabelDESIGNATION")), 0,
        2);
    // The designation spans three columns, from 3 to 5, so it is as wide as the rest of the row.
    g->addWidget(DBEditDESIGNATION_, 0, 3, 1, 3);
    g->addWidget(etiquette(QStringLiteral("Référe&nce"), DBEditREFERENCE_, QStringLiteral("LabelREFERENCE")),
                 1, 0);
    g->addWidget(DBEditREFERENCE_, 1, 1);
    g->addWidget(etiquette(QStringLiteral("Ma&rque"), DBComboBoxMARQUE_, QStringLiteral("LabelMARQUE")), 1,
                 2);
    g->addWidget(DBComboBoxMARQUE_, 1, 3);
    g->addWidget(etiquette(QStringLiteral("&Joker"), DBEditJOKER_, QStringLiteral("LabelJOKER")), 1, 4);
    g->addWidget(DBEditJOKER_, 1, 5);
    g->addWidget(LabelFOURNISSEUR_, 2, 0);
    g->addWidget(DBLookupComboBoxFOURNISSEUR_, 2, 1);
    g->addWidget(etiquette(QStringLiteral("&Lieu"), DBLookupComboBoxLIEU_, QStringLiteral("LabelLIEU")), 2,
                 2);
    g->addWidget(DBLookupComboBoxLIEU_, 2, 3);
    g->addWidget(
        etiquette(QStringLiteral("Famill&e"), DBLookupComboBoxFamille_, QStringLiteral("LabelFamille")), 2,
        4);
    g->addWidget(DBLookupComboBoxFamille_, 2, 5);
    g->addWidget(etiquette(QStringLiteral("I&mput défaut"), DBLookupComboBoxColorImput_,
                           QStringLiteral("LabelIMPUTATION")),
                 3, 0);
    g->addWidget(DBLookupComboBoxColorImput_, 3, 1);
    g->addWidget(
        etiquette(QStringLiteral("Stoc&k sécurité"), DBEditSTOCK_SECU_, QStringLiteral("LabelSTOCK_SECU")), 3,
        2);
    g->addWidget(DBEditSTOCK_SECU_, 3, 3);
    g->addWidget(
        etiquette(QStringLiteral("&Quantité stock"), DBEditQUANTITE_, QStringLiteral("LabelQUANTITE")), 3, 4);
    g->addWidget(DBEditQUANTITE_, 3, 5);
    auto* cases = new QHBoxLayout;
    cases->addWidget(DBCheckBoxOBSOLETE_);
    cases->addSpacing(12);
    cases->addWidget(DBCheckBoxTYPIQUE_);
    cases->addStretch();
    // The two check boxes share the first two columns of row 4.
    g->addLayout(cases, 4, 0, 1, 2);
    g->addWidget(etiquette(QStringLiteral("Image"), DBEditFichierImage_, QStringLiteral("LabelFichierImage")),
                 4, 2);
    auto* image = new QHBoxLayout;
    image->setSpacing(2);
    image->addWidget(DBEditFichierImage_, 1);
    image->addWidget(SpeedButtonImage_);
    g->addLayout(image, 4, 3, 1, 3);
    LabelChemin_ = new QLabel(this);
    LabelChemin_->setObjectName(QStringLiteral("LabelChemin"));
    LabelChemin_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // LabelFiltre_ shows the active filter; imprime hands its text to the data module for the
    // printed list.
    LabelFiltre_ = new QLabel(this);
    LabelFiltre_->setObjectName(QStringLiteral("LabelFiltre"));
    indice(LabelFiltre_, QStringLiteral("Affiche le type de filtre actif"));
    {
        QFont gras = LabelFiltre_->font();
        gras.setBold(true);
        LabelFiltre_->setFont(gras);
        QPalette p = LabelFiltre_->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        LabelFiltre_->setPalette(p);
    }
    g->addWidget(LabelChemin_, 5, 0, 1, 4);
    g->addWidget(LabelFiltre_, 5, 4, 1, 2);
    // Only the control columns 1, 3 and 5 stretch; the label columns keep their natural width.
    for (int c : {1, 3, 5})
        g->setColumnStretch(c, 1);

    // --- Navigator ---
    DBNavigatorArticles_ = new DBNavigator(this);
    DBNavigatorArticles_->setObjectName(QStringLiteral("DBNavigatorArticles"));
    DBNavigatorArticles_->setDataSource(DataSourceArticle_);
    // Delete is not among the navigator's buttons: deleting goes through BitBtnSup_, which first
    // checks orders and imputation pairs.
    DBNavigatorArticles_->setBoutonsVisibles({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next,
                                              DBNavigator::Last, DBNavigator::Insert, DBNavigator::Edit,
                                              DBNavigator::Post, DBNavigator::Cancel, DBNavigator::Refresh});
    DBNavigatorArticles_->setIndice(DBNavigator::First,
                                    QStringLiteral("Premier article|Se place sur le premier article."));
    DBNavigatorArticles_->setIndice(
        DBNavigator::Prior,
        QStringLiteral("Article précédent|Se place sur l'article qui précède l'article en cours."));
    DBNavigatorArticles_->setIndice(
        DBNavigator::Next,
        QStringLiteral("Article suivant|Se place sur l'article qui suit l'article en cours."));
    DBNavigatorArticles_->setIndice(DBNavigator::Last,
                                    QStringLiteral("Dernier article|Se place sur le dernier article."));
    DBNavigatorArticles_->setIndice(DBNavigator::Insert,
                                    QStringLiteral("Insère un nouvel enregistrement|Insère un nouvel "
                                                   "enregistrement qui précède l'enregistrement en cours."));
    DBNavigatorArticles_->setIndice(
        DBNavigator::Edit,
        QStringLiteral("Modifie l'enregistrement en cours|Permet de modifier l'article en cours."));
    DBNavigatorArticles_->setIndice(
        DBNavigator::Post,
        QStringLiteral("Valide les modifications|Enregistre l'article en cours de saisie."));
    DBNavigatorArticles_->setIndice(
        DBNavigator::Cancel,
        QStringLiteral("Annule les modifications|Abandonne la saisie de l'article en cours."));
    DBNavigatorArticles_->setIndice(
        DBNavigator::Refresh,
        QStringLiteral("Rafraîchit les données|Relit les articles de la base de données."));
    // The hook runs before each navigator action; DBNavigatorArticlesBeforeAction throws
    // store::AbortError when posting fails, and the action then does not run.
    DBNavigatorArticles_->avant = [this](DBNavigator::Bouton b) { DBNavigatorArticlesBeforeAction(b); };
    // clicked comes after the action has run, which is when DBNavigatorArticlesClick switches the
    // window's mode.
    connect(DBNavigatorArticles_, &DBNavigator::clicked, this, &TFenetreArticles::DBNavigatorArticlesClick);

    // --- Page control ---
    PageControl_ = new QTabWidget(this);
    PageControl_->setObjectName(QStringLiteral("PageControl"));

    auto* pagePrix = new QWidget;
    pagePrix->setObjectName(QStringLiteral("TabSheetPrix"));
    auto* gp = new QGridLayout(pagePrix);
    gp->setContentsMargins(6, 6, 6, 6);
    gp->setVerticalSpacing(4);
    DBEditPRIX_ACHAT_ = edit("PRIX_ACHAT");
    DBEditPRIX_PONDERE_ = edit("PRIX_PONDERE");
    DBEditPRIX_STANDARD_ = edit("PRIX_STANDARD");
    DBEditQTE_CMD_ = edit("QTE_CMD");
    DBLookupComboBoxUNITE_DEBIT_ =
        liste("UNITE_DEBIT", QStringLiteral("DBLookupComboBoxUNITE_DEBIT"), &data_.TableUnit,
              QStringLiteral("Unite"), {QStringLiteral("Unite"), QStringLiteral("designation")});
    DBLookupComboBoxUNIT_STOCK_ =
        liste("UNIT_STOCK", QStringLiteral("DBLookupComboBoxUNIT_STOCK"), &data_.TableUnit,
              QStringLiteral("Unite"), {QStringLiteral("Unite"), QStringLiteral("designation")});
    DBEditPRIX_HT_ = edit("PRIX_HT");
    DBLookupComboBoxTVA_ =
        liste("TVA", QStringLiteral("DBLookupComboBoxTVA"), &data_.TableTva, QStringLiteral("TVA"),
              {QStringLiteral("TVA"), QStringLiteral("designation")});
    DBEditValeurTVA_ = edit("ValeurTVA");
    DBEditprixTTC_ = edit("prixTTC");
    // EditTTC_ is bound to no field: what is typed in it is written to prixTTC by EditTTCChange,
    // and converted again by prepareEnregistrement.
    EditTTC_ = new TEditColor(this);
    EditTTC_->setObjectName(QStringLiteral("EditTTC"));
    // textChanged fires on programmatic changes as well as on typing; montreSaisieTTC blocks it
    // while setting the start text and then calls EditTTCChange itself.
    connect(EditTTC_, &QLineEdit::textChanged, this, &TFenetreArticles::EditTTCChange);
    DBEditSUBDIVISION_ = edit("SUBDIVISION");
    indice(DBEditSUBDIVISION_, QStringLiteral("Divise le prix d'achat et donne un prix HT"));
    DBEditCOEFFICIENT_ = edit("COEFFICIENT");
    LabelPRIX_ACHAT_ =
        etiquette(QStringLiteral("Prix &d'achat"), DBEditPRIX_ACHAT_, QStringLiteral("LabelPRIX_ACHAT"));
    LabelPRIX_PONDERE_ =
        etiquette(QStringLiteral("&Prix pondéré"), DBEditPRIX_PONDERE_, QStringLiteral("LabelPRIX_PONDERE"));
    LabelPRIX_STANDARD_ = etiquette(QStringLiteral("Pri&x standard"), DBEditPRIX_STANDARD_,
                                    QStringLiteral("LabelPRIX_STANDARD"));
    LabelPRIX_HT_ = etiquette(QStringLiteral("Pri&x HT"), DBEditPRIX_HT_, QStringLiteral("LabelPRIX_HT"));
    LabelTVA_ = etiquette(QStringLiteral("TV&A"), DBLookupComboBoxTVA_, QStringLiteral("LabelTVA"));
    LabelValeurTVA_ =
        etiquette(QStringLiteral("Valeur TVA"), DBEditValeurTVA_, QStringLiteral("LabelValeurTVA"));
    LabelprixTTC_ = etiquette(QStringLiteral("Prix TTC"), DBEditprixTTC_, QStringLiteral("LabelprixTTC"));
    LabelSUBDIVISION_ = etiquette(QStringLiteral("Subdivision unité"), DBEditSUBDIVISION_,
                                  QStringLiteral("LabelSUBDIVISION"));
    LabelCOEFFICIENT_ = etiquette(QStringLiteral("Coefficient prix HT"), DBEditCOEFFICIENT_,
                                  QStringLiteral("LabelCOEFFICIENT"));
    gp->addWidget(LabelPRIX_ACHAT_, 0, 0);
    gp->addWidget(DBEditPRIX_ACHAT_, 0, 1);
    gp->addWidget(LabelPRIX_PONDERE_, 0, 2);
    gp->addWidget(DBEditPRIX_PONDERE_, 0, 3);
    gp->addWidget(LabelPRIX_STANDARD_, 0, 4);
    gp->addWidget(DBEditPRIX_STANDARD_, 0, 5);
    gp->addWidget(etiquette(QStringLiteral("Q&té Cde"), DBEditQTE_CMD_, QStringLiteral("LabelQTE_CMD")), 1,
                  0);
    gp->addWidget(DBEditQTE_CMD_, 1, 1);
    gp->addWidget(etiquette(QStringLiteral("&Unité d'achat"), DBLookupComboBoxUNITE_DEBIT_,
                            QStringLiteral("LabelUNITE_DEBIT")),
                  1, 2);
    gp->addWidget(DBLookupComboBoxUNITE_DEBIT_, 1, 3);
    gp->addWidget(etiquette(QStringLiteral("Unité de stock"), DBLookupComboBoxUNIT_STOCK_,
                            QStringLiteral("LabelUNIT_STOCK")),
                  1, 4);
    gp->addWidget(DBLookupComboBoxUNIT_STOCK_, 1, 5);
    gp->addWidget(LabelPRIX_HT_, 2, 0);
    gp->addWidget(DBEditPRIX_HT_, 2, 1);
    gp->addWidget(LabelTVA_, 2, 2);
    gp->addWidget(DBLookupComboBoxTVA_, 2, 3);
    gp->addWidget(LabelValeurTVA_, 2, 4);
    gp->addWidget(DBEditValeurTVA_, 2, 5);
    gp->addWidget(LabelprixTTC_, 3, 0);
    // The TTC entry lies exactly over the TTC field: same cell, same size.
    gp->addWidget(DBEditprixTTC_, 3, 1);
    // Added after the TTC field in the same cell; montreSaisieTTC raises it so it is drawn on top.
    gp->addWidget(EditTTC_, 3, 1);
    gp->addWidget(LabelSUBDIVISION_, 3, 2);
    gp->addWidget(DBEditSUBDIVISION_, 3, 3);
    gp->addWidget(LabelCOEFFICIENT_, 3, 4);
    gp->addWidget(DBEditCOEFFICIENT_, 3, 5);
    gp->setRowStretch(4, 1);
    for (int c : {1, 3, 5})
        gp->setColumnStretch(c, 1);
    PageControl_->addTab(pagePrix, QStringLiteral("Tous les prix"));

    auto* pageNote = new QWidget;
    pageNote->setObjectName(QStringLiteral("TabSheetNote"));
    auto* vn = new QVBoxLayout(pageNote);
    vn->setContentsMargins(6, 6, 6, 6);
    DBMemoNOTE_ = lie(new TDBMemoEditColor(this), "NOTE", QStringLiteral("DBMemoNOTE"));
    // The vertical scroll bar stays visible even for a short note.
    DBMemoNOTE_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The note takes the height of the other pages, never more: the grid gets the rest.
    DBMemoNOTE_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    vn->addWidget(DBMemoNOTE_);
    PageControl_->addTab(pageNote, QStringLiteral("Notes sur l'article"));

    auto* pageDates = new QWidget;
    pageDates->setObjectName(QStringLiteral("TabSheetDates"));
    auto* gd = new QGridLayout(pageDates);
    gd->setContentsMargins(6, 6, 6, 6);
    gd->setVerticalSpacing(4);
    auto date = [&](const char* champ, const QString& titre) {
        auto* d =
            lie(new TDBDateEditColor(this), champ, QStringLiteral("DBDateEdit") + QString::fromLatin1(champ));
        // The title is shown on the pop-up calendar of each date.
        d->setTitreCalendrier(titre);
        return d;
    };
    DBDateEditDATE_CREATION_ = date("DATE_CREATION", QStringLiteral("Date de création"));
    DBDateEditDATE_SORTIE_ = date("DATE_SORTIE", QStringLiteral("Date de sortie"));
    DBDateEditDATE_RENTREE_ = date("DATE_RENTREE", QStringLiteral("Date de rentrée"));
    DBDateEditDATE_INVENTAIRE_ = date("DATE_INVENTAIRE", QStringLiteral("Date d'inventaire"));
    gd->addWidget(etiquette(QStringLiteral("Cré&ation"), DBDateEditDATE_CREATION_,
                            QStringLiteral("LabelDATE_CREATION")),
                  0, 0);
    gd->addWidget(DBDateEditDATE_CREATION_, 0, 1);
    gd->addWidget(
        etiquette(QStringLiteral("Sortie"), DBDateEditDATE_SORTIE_, QStringLiteral("LabelDATE_SORTIE")), 0,
        2);
    gd->addWidget(DBDateEditDATE_SORTIE_, 0, 3);
    gd->addWidget(
        etiquette(QStringLiteral("Rentrée"), DBDateEditDATE_RENTREE_, QStringLiteral("LabelDATE_RENTREE")), 1,
        0);
    gd->addWidget(DBDateEditDATE_RENTREE_, 1, 1);
    gd->addWidget(etiquette(QStringLiteral("Inven&taire"), DBDateEditDATE_INVENTAIRE_,
                            QStringLiteral("LabelDATE_INVENTAIRE")),
                  1, 2);
    gd->addWidget(DBDateEditDATE_INVENTAIRE_, 1, 3);
    gd->setRowStretch(2, 1);
    gd->setColumnStretch(4, 1);
    // The date columns keep a minimum width of 130 pixels; column 4 takes the extra width.
    for (int c : {1, 3})
        gd->setColumnMinimumWidth(c, 130);
    PageControl_->addTab(pageDates, QStringLiteral("Dates des mouvements"));

    auto* pageImpression = new QWidget;
    pageImpression->setObjectName(QStringLiteral("TabSheetImpression"));
    auto* vi = new QHBoxLayout(pageImpression);
    vi->setContentsMargins(6, 6, 6, 6);
    RadioGroupImprim_ = new QGroupBox(QStringLiteral("Impression"), this);
    RadioGroupImprim_->setObjectName(QStringLiteral("RadioGroupImprim"));
    BoutonsImprim_ = new QButtonGroup(this);
    auto* gi = new QGridLayout(RadioGroupImprim_);
    const QStringList choix{QStringLiteral("Prix achat"), QStringLiteral("Prix pondéré"),
                            QStringLiteral("Prix standard"), QStringLiteral("Autre impression")};
    // The button ids 0 to 3 follow this list; choixImpression and modeleImpression rely on them.
    for (int i = 0; i < choix.size(); ++i) {
        auto* r = new QRadioButton(choix[i], RadioGroupImprim_);
        r->setObjectName(QStringLiteral("RadioImprim%1").arg(i));
        BoutonsImprim_->addButton(r, i);
        // Two columns, filled column by column.
        gi->addWidget(r, i % 2, i / 2);
    }
    // When checked, modeleImpression adds Img to the name of the print model.
    CheckBoxImg_ = new QCheckBox(QStringLiteral("Imprimer les images"), this);
    CheckBoxImg_->setObjectName(QStringLiteral("CheckBoxImg"));
    vi->addWidget(RadioGroupImprim_, 2);
    vi->addWidget(CheckBoxImg_, 1, Qt::AlignTop);
    PageControl_->addTab(pageImpression, QStringLiteral("Options d'impression"));

    // --- Commands ---
    auto bouton = [this](const QString& nom, const QString& texte, const QString& bulle, auto slot) {
        auto* b = new QPushButton(texte, this);
        b->setObjectName(nom);
        indice(b, bulle);
        // With autoDefault off, pressing Enter in a field clicks none of the command buttons.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    BitBtnSup_ = bouton(
        QStringLiteral("BitBtnSup"), QStringLiteral("Effaçer"),
        QStringLiteral("Suppression de l'enregistrement en cours|Supprime ce code article en cours!!!"),
        &TFenetreArticles::BitBtnSupClick);
    BitBtnRech_ =
        bouton(QStringLiteral("BitBtnRech"), QStringLiteral("Cherc&her"),
               QStringLiteral("Recherche un article ou une référence"), &TFenetreArticles::BitBtnRechClick);
    BitBtnFiltres_ =
        bouton(QStringLiteral("BitBtnFiltres"), QStringLiteral("Filtra&ge"),
               QStringLiteral("Ouvre un menu pour le filtrage"), &TFenetreArticles::BitBtnFiltresClick);
    BitBtnPrint_ =
        bouton(QStringLiteral("BitBtnPrint"), QStringLiteral("&Imprimer"),
               QStringLiteral("Impression suivant le filtre"), &TFenetreArticles::BitBtnPrintClick);
    BitBtnVoirImp_ = bouton(QStringLiteral("BitBtnVoirImp"), QStringLiteral("&Voir imp"),
                            QStringLiteral("Visualiser l'impression"), &TFenetreArticles::BitBtnVoirImpClick);
    BitBtnExport_ = bouton(QStringLiteral("BitBtnExport"), QStringLiteral("F2 Export"),
                           QStringLiteral("Exportation des données"), &TFenetreArticles::BitBtnExportClick);
    BitBtnCdeDirecte_ = bouton(QStringLiteral("BitBtnCdeDirecte"), QStringLiteral("Cde directe"),
                               QStringLiteral("Commande directe"), &TFenetreArticles::BitBtnCdeDirecteClick);
    BitBtnGrille_ = bouton(QStringLiteral("BitBtnGrille"), QString(),
                           QStringLiteral("Affiche la grille ou pas"), &TFenetreArticles::BitBtnGrilleClick);
    // The grid button shows only an icon; its tooltip gives its use.
    BitBtnGrille_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    BitBtnAide_ = bouton(QStringLiteral("BitBtnAide"), QStringLiteral("F1 Aide"),
                         QStringLiteral("Aide de cette fenêtre"), &TFenetreArticles::BitBtnAideClick);
    BitBtnFermer_ = bouton(QStringLiteral("BitBtnFermer"), QStringLiteral("&Fermer"),
                           QStringLiteral("Fermeture de cette fenêtre \"Gestion des articles\""),
                           &TFenetreArticles::BitBtnFermerClick);
    BitBtnFermer_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    // WidgetWithChildrenShortcut limits F2 to the time the focus is inside this window.
    f2->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f2, &QShortcut::activated, this, [this] {
        // The shortcut fires whatever the button's state, so the check keeps F2 from exporting
        // when the export button is disabled.
        if (BitBtnExport_->isEnabled()) BitBtnExportClick();
    });

    // --- Grid ---
    PanelGrille_ = new QWidget(this);
    PanelGrille_->setObjectName(QStringLiteral("PanelGrille"));
    auto* vg = new QVBoxLayout(PanelGrille_);
    vg->setContentsMargins(0, 0, 0, 0);
    DBGridArticles_ = new TDBColorGrid(PanelGrille_);
    DBGridArticles_->setObjectName(QStringLiteral("DBGridArticles"));
    ModeleGrille_ = new ModeleGrilleArticles(
        data_.TableArticle,
        std::vector<binding::Column>{
            {QStringLiteral("QUANTITE"), QStringLiteral("Quantité"), true, false},
            {kCode, QString(), true, false},
            {QStringLiteral("DESIGNATION"), QStringLiteral("Désignation"), true, false},
            {QStringLiteral("QTE_CMD"), QStringLiteral("Qté de cde"), true, false},
            {QStringLiteral("FOURNISSEUR"), QStringLiteral("Fournisseur"), true, false},
            {QStringLiteral("LIEU"), QStringLiteral("Lieu de stockage"), true, false}},
        this);
    // The grid only shows and selects articles; all editing goes through the fields above.
    ModeleGrille_->setReadOnly(true);
    DBGridArticles_->setTableModel(ModeleGrille_);
    DBGridArticles_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Clicking a title sorts the table on that column in DBGridArticlesTitleClick.
    DBGridArticles_->horizontalHeader()->setSectionsClickable(true);
    DBGridArticles_->horizontalHeader()->setHighlightSections(false);
    DBGridArticles_->horizontalHeader()->setStretchLastSection(true);
    DBGridArticles_->verticalHeader()->setVisible(false);
    connect(DBGridArticles_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFenetreArticles::DBGridArticlesTitleClick);
    // Widths for the first five columns; the last column stretches to the window's width.
    for (auto [colonne, largeur] : {std::pair{0, 80}, {1, 130}, {2, 280}, {3, 80}, {4, 170}})
        DBGridArticles_->setColumnWidth(colonne, largeur);
    vg->addWidget(DBGridArticles_);

    // --- Layout: fields and pages on the left, commands on the right, the grid below ---
    auto* gauche = new QVBoxLayout;
    gauche->setSpacing(4);
    gauche->addWidget(panelHaut);
    auto* rangNavigateur = new QHBoxLayout;
    rangNavigateur->addWidget(DBNavigatorArticles_);
    rangNavigateur->addStretch();
    gauche->addLayout(rangNavigateur);
    gauche->addWidget(PageControl_, 1);
    auto* droite = new QVBoxLayout;
    droite->setSpacing(3);
    for (QPushButton* b : {BitBtnSup_, BitBtnRech_, BitBtnFiltres_, BitBtnPrint_, BitBtnVoirImp_,
                           BitBtnExport_, BitBtnCdeDirecte_, BitBtnGrille_, BitBtnAide_, BitBtnFermer_}) {
        b->setMinimumWidth(104);
        droite->addWidget(b);
    }
    droite->addStretch();
    auto* haut = new QHBoxLayout;
    haut->addLayout(gauche, 1);
    haut->addLayout(droite);
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(6, 6, 6, 6);
    principal->setSpacing(6);
    principal->addLayout(haut);
    // The grid panel alone takes the height left, so hiding it lets montreGrille shrink the
    // window.
    principal->addWidget(PanelGrille_, 1);

    creeMenuFiltre();
}

void TFenetreArticles::appliqueOptions() {
    namespace o = settings::opt;
    // setChoixImpression falls back to button 1 for a stored value outside 0 to 3.
    setChoixImpression(settings::lire(programDir_, o::radioPrix));
    CheckBoxImg_->setChecked(settings::lire(programDir_, o::checkBoxImg));
    const int page = settings::lire(programDir_, o::pageControl);
    // A stored page outside the tabs falls back to the first: with four tabs a stored 7 gives page
    // 0.
    PageControl_->setCurrentIndex(page >= 0 && page < PageControl_->count() ? page : 0);
    // Also sets the window height; showEvent calls it again once the window has its frame.
    montreGrille(settings::lire(programDir_, o::apercuGrille));
}

void TFenetreArticles::appliqueTypeGestion() {
    // The price fields need the price right; without it they stay hidden whatever the type.
    const bool prix = !shell::etat().droits.refuse(users::Droit::AdPrix);
    // Type 1 shows the HT, VAT and TTC fields in place of the standard price.
    const bool vente = radioType_ == 1;
    for (QWidget* w :
         {static_cast<QWidget*>(LabelPRIX_STANDARD_), static_cast<QWidget*>(DBEditPRIX_STANDARD_)})
        w->setVisible(!vente && prix);
    for (QWidget* w : {static_cast<QWidget*>(LabelPRIX_HT_), static_cast<QWidget*>(DBEditPRIX_HT_),
                       static_cast<QWidget*>(LabelValeurTVA_), static_cast<QWidget*>(DBEditValeurTVA_),
                       static_cast<QWidget*>(LabelprixTTC_), static_cast<QWidget*>(DBEditprixTTC_)})
        w->setVisible(vente && prix);
    // The VAT list, subdivision and coefficient depend on the type only, not on the price right.
    for (QWidget* w : {static_cast<QWidget*>(LabelTVA_), static_cast<QWidget*>(DBLookupComboBoxTVA_),
                       static_cast<QWidget*>(LabelSUBDIVISION_), static_cast<QWidget*>(DBEditSUBDIVISION_),
                       static_cast<QWidget*>(LabelCOEFFICIENT_), static_cast<QWidget*>(DBEditCOEFFICIENT_)})
        w->setVisible(vente);
    // Button 2 names the list it prints; modeleImpression picks the model for id 2 from radioType_
    // alone.
    BoutonsImprim_->button(2)->setText(vente && prix ? QStringLiteral("Prix HT,TTC")
                                                     : QStringLiteral("Prix standard"));
    // The HT price and the VAT amount are worked out by calculePrixHT, so they are always greyed.
    grise(DBEditPRIX_HT_, true);
    grise(DBEditValeurTVA_, true);
}

// Rights only hide or disable here; nothing shows a control again, so it runs once, at creation.
void TFenetreArticles::appliqueDroits() {
    const users::Droits& d = shell::etat().droits;
    if (d.refuse(users::Droit::AdPrix)) {
        for (QWidget* w :
             {static_cast<QWidget*>(LabelPRIX_ACHAT_), static_cast<QWidget*>(DBEditPRIX_ACHAT_),
              static_cast<QWidget*>(LabelPRIX_PONDERE_), static_cast<QWidget*>(DBEditPRIX_PONDERE_),
              static_cast<QWidget*>(LabelPRIX_STANDARD_), static_cast<QWidget*>(DBEditPRIX_STANDARD_),
              static_cast<QWidget*>(LabelPRIX_HT_), static_cast<QWidget*>(DBEditPRIX_HT_),
              static_cast<QWidget*>(LabelValeurTVA_), static_cast<QWidget*>(DBEditValeurTVA_),
              static_cast<QWidget*>(LabelprixTTC_), static_cast<QWidget*>(DBEditprixTTC_),
              static_cast<QWidget*>(EditTTC_)})
            w->setVisible(false);
    }
    if (d.refuse(users::Droit::AdPrix))
        for (QAction* a : std::as_const(actionsPrix_))
            a->setEnabled(false);
    if (d.refuse(users::Droit::AdModif)) {
        // Without the modification right only browsing and refresh remain: Insert, Edit, Post and
        // Cancel are gone, so no record can be typed.
        DBNavigatorArticles_->setBoutonsVisibles({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next,
                                                  DBNavigator::Last, DBNavigator::Refresh});
        BitBtnSup_->setEnabled(false);
    }
    if (d.refuse(users::Droit::AdImpression)) {
        BitBtnPrint_->setEnabled(false);
        BitBtnVoirImp_->setEnabled(false);
    }
}

// Runs at creation and again at each activation, so supplier and tax options changed elsewhere
// take effect when the user comes back.
void TFenetreArticles::appliqueFournisseurEtTva() {
    namespace o = settings::opt;
    const bool parNom = settings::lire(programDir_, o::cocheCodeFourn);
    LabelFOURNISSEUR_->setText(parNom ? QStringLiteral("F&ournisseur") : QStringLiteral("C&ode Fourn"));
    const QStringList colonnes = parNom ? QStringList{QStringLiteral("NOM"), QStringLiteral("CODE")}
                                        : QStringList{QStringLiteral("CODE"), QStringLiteral("NOM")};
    // The list columns are set only when their order differs from the current one.
    if (DBLookupComboBoxFOURNISSEUR_->listFields() != colonnes)
        DBLookupComboBoxFOURNISSEUR_->setListFields(colonnes);
    const QString tva = settings::lire(programDir_, o::texttva);
    // The default word keeps its & shortcut; any other configured word is used as typed, with no
    // shortcut. A word such as Taxe gives the labels Taxe and Valeur Taxe.
    LabelTVA_->setText(tva == QLatin1String("TVA") ? QStringLiteral("TV&A") : tva);
    LabelValeurTVA_->setText(QStringLiteral("Valeur ") + tva);
    indice(DBLookupComboBoxTVA_, tva + QStringLiteral(" appliqué sur le prix de vente TTC"));
}

// RadioCalcul lives in the data module and can change while the window is inactive, so
// FormActivate calls this each time.
void TFenetreArticles::appliqueModeCommande() {
    // In mode 1 the order quantity is the safety stock: it is never typed.
    const bool saisie = data_.RadioCalcul != 1;
    DBEditQTE_CMD_->setEnabled(saisie);
    DBEditQTE_CMD_->setFocusPolicy(saisie ? Qt::StrongFocus : Qt::NoFocus);
    grise(DBEditQTE_CMD_, !saisie);
}

// ---- Window state ------------------------------------------------------------------------------

int TFenetreArticles::choixImpression() const {
    // checkedId gives -1 when no button is checked; modeleImpression then takes the weighted price
    // list.
    return BoutonsImprim_->checkedId();
}

void TFenetreArticles::setChoixImpression(int choix) {
    // For example a stored 5 checks button 1, the weighted price.
    if (QAbstractButton* b = BoutonsImprim_->button(choix < 0 || choix > 3 ? 1 : choix)) b->setChecked(true);
}

// Builds the print model name from the checked button, the type and the image box. Choice 0 with
// images checked gives \ListArtAchatImg.frf; choice 2 gives ListArtPrixTTC for type 1 and
// ListArtStandard otherwise.
QString TFenetreArticles::modeleImpression() const {
    QString nom;
    switch (choixImpression()) {
    case 0:
        nom = QStringLiteral("ListArtAchat");
        break;
    case 2:
        nom = radioType_ == 1 ? QStringLiteral("ListArtPrixTTC") : QStringLiteral("ListArtStandard");
        break;
    case 3:
        nom = QStringLiteral("ListArtAutre");
        break;
    default:
        nom = QStringLiteral("ListArtPondere");
        break;
    }
    return QStringLiteral("\\") + nom + (CheckBoxImg_->isChecked() ? QStringLiteral("Img") : QString()) +
           QStringLiteral(".frf");
}

QString TFenetreArticles::titre() const {
    // Both numbers stay 0 when the table is closed or the store fails, so the title reads Article
    // 0 / 0 rather than throwing.
    int n = 0, m = 0;
    try {
        if (data_.TableArticle.isOpen()) {
            n = data_.TableArticle.recNo();
            m = data_.TableArticle.recordCount();
        }
    } catch (const StoreError&) {
    }
    // For the third of 120 articles this gives Gestion des articles: Article 3 / 120.
    return QStringLiteral("Gestion des articles: Article ") + QString::number(n) + QStringLiteral(" / ") +
           QString::number(m);
}

void TFenetreArticles::majTitre() {
    setWindowTitle(titre());
}

void TFenetreArticles::majTitresGrille() {
    // The cast holds because creeControles always builds ModeleGrille_ as a ModeleGrilleArticles.
    static_cast<ModeleGrilleArticles*>(ModeleGrille_)->majTitres();
}

// Gives an empty string when the table is closed or the field cannot be read; callers take an
// empty code as no article.
QString TFenetreArticles::codeCourant() const {
    try {
        if (data_.TableArticle.isOpen()) return data_.TableArticle.field(kCode).asString();
    } catch (const StoreError&) {
    }
    return {};
}

bool TFenetreArticles::enSaisie() const {
    return DataSourceArticle_->isEditing();
}

void TFenetreArticles::majExport() {
    // Export is on only when EchangeDonnees is set and the user has the export right.
    BitBtnExport_->setEnabled(static_cast<bool>(EchangeDonnees) &&
                              !shell::etat().droits.refuse(users::Droit::AdExport));
}

// Starts from blue, which stays when there is no record or the table is closed.
void TFenetreArticles::majCouleurQuantite() {
    QColor couleur = Qt::blue;
    try {
        Table& t = data_.TableArticle;
        if (t.isOpen() && DataSourceArticle_->hasRecord()) {
            const double secu = t.field(QStringLiteral("STOCK_SECU")).asFloat();
            const double qte = t.field(QStringLiteral("QUANTITE")).asFloat();
            // RadioCalcul 0 orders when safety stock is at least the quantity, modes 1 and 2 only
            // when it is above, and any other mode never. With safety stock 5 and quantity 5, mode
            // 0 gives red and mode 1 gives blue, since neither test holds.
            const bool commande = data_.RadioCalcul == 0                               ? secu >= qte
                                  : (data_.RadioCalcul == 1 || data_.RadioCalcul == 2) ? secu > qte
                                                                                       : false;
            if (commande)
                couleur = Qt::red;
            else if (secu < qte)
                couleur = Qt::darkGreen;
        }
    } catch (const StoreError&) {
    }
    QPalette p = DBEditQUANTITE_->palette();
    // The palette is left alone when the colour is already right, which happens on most record
    // changes.
    if (p.color(QPalette::Text) == couleur) return;
    p.setColor(QPalette::Text, couleur);
    DBEditQUANTITE_->setPalette(p);
}

void TFenetreArticles::DataSourceArticleDataChange() {
    Table& t = data_.TableArticle;
    // In order-quantity mode 1 the order quantity follows the safety stock typed here (the
    // handle is shared: another window's edit is its own business).
    if (data_.RadioCalcul == 1 && (insertion_ || edition_) && enSaisie()) {
        try {
            const store::Field secu = t.field(QStringLiteral("STOCK_SECU"));
            store::Field qte = t.field(QStringLiteral("QTE_CMD"));
            // The copy happens only when nullness or value differ, so a repeated call writes
            // nothing. Safety stock 10 with an empty order quantity gives an order quantity of 10.
            if (secu.isNull() != qte.isNull() || secu.asFloat() != qte.asFloat()) qte.setValue(secu.value());
        } catch (const StoreError&) {
        }
    }
    // Runs on every record or state change, so browsing also recolours the quantity and renumbers
    // the title.
    majCouleurQuantite();
    majTitre();
}

void TFenetreArticles::modeLecture(bool lecture) {
    // Every control registered by lie gets the same read-only flag; controls that are not ChampLie
    // are skipped.
    for (QWidget* w : std::as_const(controlesDonnees_))
        if (binding::ChampLie* c = champLie(w)) c->setFieldReadOnly(lecture);
    if (!lecture) {
        // Worked out, never typed: the order quantity in mode 1, the coefficient in HT mode 2.
        if (data_.RadioCalcul == 1) DBEditQTE_CMD_->setFieldReadOnly(true);
        if (radioPrixHT_ == 2) DBEditCOEFFICIENT_->setFieldReadOnly(true);
    }
    const bool ttc = radioPrixHT_ == 2 && !lecture;
    // The TTC field is greyed except while typing in HT mode 2, where the TTC price is the value
    // entered.
    grise(DBEditprixTTC_, !ttc);
    // In HT mode 2 the coefficient is worked out, so it is greyed and cannot take the focus in
    // both modes.
    grise(DBEditCOEFFICIENT_, radioPrixHT_ == 2);
    DBEditCOEFFICIENT_->setFocusPolicy(radioPrixHT_ == 2 ? Qt::NoFocus : Qt::StrongFocus);
    for (TDBDateEditColor* d : {DBDateEditDATE_CREATION_, DBDateEditDATE_SORTIE_, DBDateEditDATE_RENTREE_,
                                DBDateEditDATE_INVENTAIRE_})
        d->setEnabled(!lecture);
    SpeedButtonImage_->setEnabled(!lecture);
    if (lecture) montreSaisieTTC(false);
    // Deleting needs read mode and the modification right: a record being typed is never deleted.
    BitBtnSup_->setEnabled(lecture && !shell::etat().droits.refuse(users::Droit::AdModif));
}

void TFenetreArticles::montreSaisieTTC(bool visible, const QString& texte) {
    if (visible) {
        {
            // The blocker keeps setText from calling EditTTCChange a second time; the explicit
            // call below writes the start text into prixTTC once.
            const QSignalBlocker b(EditTTC_);
            EditTTC_->setText(texte);
        }
        EditTTCChange(texte);
    }
    const bool prix = !shell::etat().droits.refuse(users::Droit::AdPrix);
    EditTTC_->setVisible(visible && prix);
    // The bound TTC field shows only while the entry is hidden, and only for type 1 with the price
    // right.
    DBEditprixTTC_->setVisible(!visible && radioType_ == 1 && prix);
    // In the standard-price type the TTC price shows only while it is typed.
    LabelprixTTC_->setVisible((visible || radioType_ == 1) && prix);
    // isHidden reads the widget's own flag, so the raise works even when the price page is not the
    // current tab.
    if (!EditTTC_->isHidden()) EditTTC_->raise();
}

void TFenetreArticles::EditTTCChange(const QString& texte) {
    // A hidden, emptied entry writes nothing, so hiding it after use leaves prixTTC as it is.
    if (EditTTC_->isHidden() && texte.isEmpty()) return;
    // A number half typed is taken when the action runs, with the conversion message if it
    // still is no number.
    if (!numberformat::parseTyped(texte)) return;
    try {
        store::Field ttc = data_.TableArticle.field(QStringLiteral("prixTTC"));
        // A conversion error is ignored here; prepareEnregistrement converts the same text again
        // and shows the message.
        ttc.setValue(binding::typedValue(ttc.def(), texte));
    } catch (const StoreError&) {
    }
}

void TFenetreArticles::montreGrille(bool visible) {
    grilleVisible_ = visible;
    PanelGrille_->setVisible(visible);
    // The height follows the zoom: with a factor of 1.25 it is 875 with the grid, and 563 without,
    // since 562.5 is rounded away from zero.
    const int hauteur = static_cast<int>(std::lround((visible ? 700 : 450) * apparence::facteurZoom()));
    // Inside the frame the sub-window carries the size; alone the window does.
    QWidget* cible = this;
    if (auto* cadre = qobject_cast<QMdiSubWindow*>(parentWidget())) cible = cadre;
    // The border is the frame's height beyond the window's own, so the window's content area gets
    // the height worked out above.
    const int bord = cible == this ? 0 : cible->height() - height();
    cible->resize(cible->width(), hauteur + bord);
}

// ---- Navigator ---------------------------------------------------------------------------------

bool TFenetreArticles::prepareEnregistrement() {
    // The controls' values go into the record first, so the steps below read what the user typed.
    DataSourceArticle_->updateRecord();
    Table& t = data_.TableArticle;
    // While the TTC entry is shown its text is the TTC price; a conversion error is shown, the
    // focus goes back to the entry and nothing is posted.
    if (!EditTTC_->isHidden()) {
        try {
            store::Field ttc = t.field(QStringLiteral("prixTTC"));
            ttc.setValue(binding::typedValue(ttc.def(), EditTTC_->text()));
        } catch (const StoreError& e) {
            MessageErreur(e.message());
            EditTTC_->setFocus();
            return false;
        }
    }
    try {
        // The HT price is worked out before the post; in order mode 1 the order quantity is copied
        // from the safety stock again in case the copy on change was skipped.
        calculePrixHT();
        if (data_.RadioCalcul == 1)
            t.field(QStringLiteral("QTE_CMD")).setValue(t.field(QStringLiteral("STOCK_SECU")).value());
    } catch (const StoreError& e) {
        MessageErreur(e.message());
        return false;
    }
    // Nothing is posted here; enregistre does the post.
    return true;
}

// Works out the HT price from the mode in radioPrixHT_; modes other than 0, 1 and 2 change
// nothing.
void TFenetreArticles::calculePrixHT() {
    Table& t = data_.TableArticle;
    auto valeur = [&](const char* champ) -> long double {
        return t.field(QString::fromLatin1(champ)).asFloat();
    };
    // A currency field takes the result rounded to the ten-thousandth; what it holds then is
    // what the next step reads, as the stored record would give it.
    auto montant = [&](const char* champ, long double v) {
        store::Field f = t.field(QString::fromLatin1(champ));
        // When the value cannot be made a money amount the field is cleared rather than given a
        // wrong value.
        if (const auto m = Money::fromDouble(static_cast<double>(v)))
            f.setAsMoney(*m);
        else
            f.clear();
    };
    const long double sub = valeur("SUBDIVISION");
    const long double coef = valeur("COEFFICIENT");
    bool echec = false;
    switch (radioPrixHT_) {
    case 0:
    case 1: {
        const long double prix = valeur(radioPrixHT_ == 0 ? "PRIX_ACHAT" : "PRIX_PONDERE");
        // HT is coefficient times price over subdivision: coefficient 1.5, purchase price 20 and
        // subdivision 4 give 7.5.
        const long double ht = sub == 0 ? 0 : coef * (prix / sub);
        // A zero subdivision or a result that is not finite counts as a failure and leaves PRIX_HT
        // as it was.
        echec = sub == 0 || !std::isfinite(static_cast<double>(ht));
        if (!echec) montant("PRIX_HT", ht);
        break;
    }
    case 2: {
        const long double ttc = valeur("prixTTC");
        // The VAT rate is a percentage: a rate of 20 gives a divisor of 1.2.
        const long double diviseur = valeur("TVA") / 100 + 1;
        const long double achat = valeur("PRIX_ACHAT");
        // Each of these would divide by zero below: a rate of -100 makes the divisor 0.
        echec = diviseur == 0 || achat == 0 || sub == 0;
        if (!echec) {
            // With TTC 120 and rate 20, the VAT amount is 120 minus 100, that is 20, and the HT
            // price is 100.
            montant("ValeurTVA", ttc - ttc / diviseur);
            montant("PRIX_HT", ttc - valeur("ValeurTVA"));
            // The coefficient reads PRIX_HT back from the field, as rounded: HT 100, purchase
            // price 50 and subdivision 1 give a coefficient of 2.
            const long double coefficient = sub * (valeur("PRIX_HT") / achat);
            echec = !std::isfinite(static_cast<double>(coefficient));
            if (!echec) t.field(QStringLiteral("COEFFICIENT")).setAsFloat(static_cast<double>(coefficient));
        }
        break;
    }
    default:
        break;
    }
    // On any failure the user is told, the subdivision goes back to 1, and in modes 0 and 1 the HT
    // price takes the price it derives from.
    if (!echec) return;
    MessageErreur(
        QStringLiteral("Une erreur de calcul a eu lieu lors du prix HT avec la subdivision\n"
                       "Attention que le champ \"Subdivision unité\" ne soit pas à zéro, il est remis à 1"));
    t.field(QStringLiteral("SUBDIVISION")).setAsFloat(1);
    if (radioPrixHT_ == 0)
        t.field(QStringLiteral("PRIX_HT")).setValue(t.field(QStringLiteral("PRIX_ACHAT")).value());
    else if (radioPrixHT_ == 1)
        t.field(QStringLiteral("PRIX_HT")).setValue(t.field(QStringLiteral("PRIX_PONDERE")).value());
}

bool TFenetreArticles::codeExisteDeja(const QString& code) {
    // The rule drops the typing and shows the article that has the code, when one has it, even
    // one another workstation stored a moment ago.
    if (!data_.ControleCodeUnique(code)) return false;
    retourLecture();
    return true;
}

// Resets the window's own entry state only; closeEvent and FormDeactivate cancel the table's
// record themselves before calling it.
void TFenetreArticles::retourLecture() {
    insertion_ = edition_ = false;
    verifEnAttente_ = false;
    changementAccepte_ = false;
    modeLecture(true);
    // The code now shown becomes the reference that DBEditCODE_ARTICLEChange compares typing
    // against.
    codeEntree_ = DBEditCODE_ARTICLE_->text();
    DBNavigatorArticles_->majBoutons();
    majTitre();
}

bool TFenetreArticles::enregistre() {
    Table& t = data_.TableArticle;
    // The table's state, not the window's flags, tells an insert from an edit.
    const bool nouveau = t.state() == Table::State::Insert;
    const QString code = codeCourant();
    // A code is the article's own once stored: a new one, or a changed one, must be free.
    if ((nouveau || code != codeOrigine_) && codeExisteDeja(code)) return false;
    try {
        t.post();
    } catch (const store::AbortError&) {
        return false;
    } catch (const StoreError& e) {
        // Another workstation stored the same code between the check and the post.
        if (e.kind() == StoreError::Kind::KeyViolation && codeExisteDeja(code)) return false;
        MessageErreur(e.message());
        return false;
    }
    return true;
}

void TFenetreArticles::DBNavigatorArticlesBeforeAction(DBNavigator::Bouton bouton) {
    // Cancel drops the record, so it is the only action that skips the post.
    if (enSaisie() && bouton != DBNavigator::Cancel) {
        // Every action but Cancel leaves the record being typed: it is posted here, with the HT
        // price worked out first, and the action does not run when that fails.
        if (!prepareEnregistrement() || !enregistre()) throw store::AbortError();
    }
    switch (bouton) {
    case DBNavigator::Edit:
        // The code and imputation before the edit are kept in the data module; an edit that leaves
        // the imputation empty is handled in verifApresEdition.
        codeOrigine_ = codeCourant();
        data_.AncienCodeParDefaut = codeOrigine_;
        try {
            data_.AncienneImputationParDefaut =
                data_.TableArticle.field(QStringLiteral("IMPUTATION")).asString();
        } catch (const StoreError&) {
            data_.AncienneImputationParDefaut.clear();
        }
        // verifEnAttente_ asks verifApresEdition to check imputation and stock once the record is
        // posted or left.
        verifEnAttente_ = true;
        // A new entry may ask about a changed code again.
        changementAccepte_ = false;
        break;
    case DBNavigator::Insert:
        codeOrigine_.clear();
        data_.AncienCodeParDefaut.clear();
        data_.AncienneImputationParDefaut.clear();
        // An insert has no old code or imputation, so both are cleared in the data module.
        verifEnAttente_ = true;
        changementAccepte_ = false;
        break;
    case DBNavigator::Cancel:
        // A cancelled entry needs no check afterwards.
        verifEnAttente_ = false;
        break;
    default:
        break;
    }
}

void TFenetreArticles::DBNavigatorArticlesClick(DBNavigator::Bouton bouton) {
    majTitre();
    // Any action after an insert or edit ends the entry, since the post or cancel has already run;
    // a negative safety stock is then only warned about, whatever the answer.
    if (insertion_ || edition_) {
        insertion_ = edition_ = false;
        modeLecture(true);
        try {
            if (data_.TableArticle.field(QStringLiteral("STOCK_SECU")).asFloat() < 0)
                AvertitOuiAnnuler(QStringLiteral("ATTENTION, Vous avez un stock de sécurité négatif."));
        } catch (const StoreError&) {
        }
    }
    // The code on screen after the action becomes the reference for later typing.
    codeEntree_ = DBEditCODE_ARTICLE_->text();
    Table& t = data_.TableArticle;
    switch (bouton) {
    case DBNavigator::First:
    case DBNavigator::Prior:
    case DBNavigator::Next:
    case DBNavigator::Last:
    case DBNavigator::Post:
        // Moving or posting runs the pending check on the record just left.
        verifApresEdition();
        break;
    case DBNavigator::Insert:
    case DBNavigator::Edit: {
        // In HT mode 2 the TTC price is typed in the overlay: the stored TTC on Edit, 0 on Insert
        // or when the stored value is empty.
        if (radioPrixHT_ == 2) {
            QString ttc = QStringLiteral("0");
            if (bouton == DBNavigator::Edit) {
                const store::Field f = t.field(QStringLiteral("prixTTC"));
                ttc = binding::editText(f.def(), binding::keptValue(f));
                if (ttc.isEmpty()) ttc = QStringLiteral("0");
            }
            montreSaisieTTC(true, ttc);
        }
        // Fields become writable before the creation date is set, so the bound control shows the
        // new value.
        modeLecture(false);
        if (bouton == DBNavigator::Insert) {
            DataSourceArticle_->setFieldValue(QStringLiteral("DATE_CREATION"), presenter().today());
            insertion_ = true;
        } else {
            edition_ = true;
        }
        DBEditCODE_ARTICLE_->setFocus();
        break;
    }
    case DBNavigator::Refresh:
        verifApresEdition();
        // After a refresh the data module runs its own update for the current article.
        data_.DataSourceArticleDataChange();
        break;
    case DBNavigator::Cancel:
    case DBNavigator::Delete:
        break;
    }
    // The sort column can change on any action, so the header is told to redraw.
    majTitresGrille();
}

// avecQuestion is false when called from FormDeactivate, so leaving the window never opens a
// dialog.
void TFenetreArticles::verifApresEdition(bool avecQuestion) {
    // The TTC entry is hidden whatever happens, so its text can no longer reach prixTTC.
    montreSaisieTTC(false);
    if (verifEnAttente_) {
        // Cleared before the reads, so a failed read does not repeat the check on the next action.
        verifEnAttente_ = false;
        QString imputation;
        double qte = 0, secu = 0;
        try {
            imputation = data_.TableArticle.field(QStringLiteral("IMPUTATION")).asString();
            qte = data_.TableArticle.field(QStringLiteral("QUANTITE")).asFloat();
            secu = data_.TableArticle.field(QStringLiteral("STOCK_SECU")).asFloat();
        } catch (const StoreError& e) {
            MessageErreur(e.message());
            return;
        }
        // The data module is told whether the article's imputation is empty.
        data_.DefinitImputationParDefaut(imputation.isEmpty());
        // When stock is below the safety stock and the user agrees, the new order dialog opens and
        // the window comes back to the same article afterwards.
        if (avecQuestion && qte < secu &&
            AvertitOuiAnnuler(QStringLiteral("La quantité en stock est inférieure au stock de sécurité!\n"
                                             " Voulez-vous passer une commande ?"))) {
            const QString code = codeCourant();
            ouvreNouvelleCommande(data_, this);
            replace(code);
        }
    }
    // Dates are editable only during an entry, so they are disabled after every check.
    for (TDBDateEditColor* d : {DBDateEditDATE_CREATION_, DBDateEditDATE_SORTIE_, DBDateEditDATE_RENTREE_,
                                DBDateEditDATE_INVENTAIRE_})
        d->setEnabled(false);
}

// ---- Code, reference, brand and imputation fields -------------------------------------------

void TFenetreArticles::DBEditCODE_ARTICLEChange(const QString& texte) {
    // The question is asked only when the option is on, during an edit and not an insert, outside
    // another check, and once per edit.
    if (!cocheCodeChange_ || !edition_ || insertion_ || controleEnCours_ || changementAccepte_) return;
    // Typing back the code shown at the start of the edit asks nothing.
    if (texte == codeEntree_) return;
    // The question dialog takes the focus, which can end editing and run DBEditCODE_ARTICLEExit;
    // the flag makes that call return at once.
    controleEnCours_ = true;
    // Asked once per edit: the code being typed passes through other codes on its way, which
    // the check when the field is left and before the post catch.
    if (DemandeOuiAnnuler(QStringLiteral("Le champ CODE_ARTICLE \"") + codeEntree_ +
                          QStringLiteral("\" a changé"))) {
        changementAccepte_ = true;
        // An accepted change is checked at once: a code already used drops the entry and shows its
        // article.
        codeExisteDeja(texte);
    } else {
        // A refused change puts the old code back in both the record and the field; setText does
        // not emit textEdited, so this does not come back here.
        DataSourceArticle_->setFieldValue(kCode, codeEntree_);
        DBEditCODE_ARTICLE_->setText(codeEntree_);
    }
    controleEnCours_ = false;
}

void TFenetreArticles::DBEditCODE_ARTICLEExit() {
    if (controleEnCours_ || !enSaisie()) return;
    const QString code = DBEditCODE_ARTICLE_->text();
    // Checks a new article's code, or an edited one that differs from the code before the edit.
    if (!insertion_ && !(edition_ && code != codeOrigine_)) return;
    controleEnCours_ = true;
    codeExisteDeja(code);
    controleEnCours_ = false;
}

void TFenetreArticles::DBEditREFERENCEExit() {
    if (!insertion_ && !edition_) return;
    if (!enSaisie()) return;
    // The duplicate check on the reference is done by the data module, and only during an entry.
    data_.ControleReferenceDoublon(DBEditREFERENCE_->text());
}

void TFenetreArticles::DBComboBoxMARQUEEnter() {
    // The brands of every article, read again at each entry: another workstation may have
    // added one. Only when a brand may be typed: while browsing the list would serve nothing.
    if (!insertion_ && !edition_) return;
    const QString courant = DBComboBoxMARQUE_->currentText();
    data_.LibereListeMarques();
    data_.ConstruitListeMarques();
    // Signals are blocked so clearing the list does not reach the bound field; the text typed
    // before is put back afterwards.
    const QSignalBlocker b(DBComboBoxMARQUE_);
    DBComboBoxMARQUE_->clear();
    DBComboBoxMARQUE_->addItems(data_.ListeMarques);
    // findText gives -1 for a brand not in the list, which leaves no item selected while
    // setEditText keeps the text.
    DBComboBoxMARQUE_->setCurrentIndex(DBComboBoxMARQUE_->findText(courant, Qt::MatchExactly));
    DBComboBoxMARQUE_->setEditText(courant);
}

void TFenetreArticles::DBLookupComboBoxColorImputDelete() {
    // Only an entry of this window clears the imputation.
    if (!enSaisie() || (!insertion_ && !edition_)) return;
    Table& t = data_.TableArticle;
    QString code, imputation;
    try {
        code = t.field(kCode).asString();
        imputation = t.field(QStringLiteral("IMPUTATION")).asString();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
        return;
    }
    // The field is cleared through the data source, and the list is reloaded so it shows the empty
    // value.
    DataSourceArticle_->setFieldValue(QStringLiteral("IMPUTATION"), QVariant());
    DBLookupComboBoxColorImput_->link().reload();
    // With no imputation before, there is no pair to remove.
    if (imputation.isEmpty()) return;
    // The default pair of the imputation just removed goes with it.
    Table& paires = data_.TableArtImput;
    // The pair is looked up by article and imputation under the IdxArtImput index; the window's
    // index comes back afterwards, even after an error.
    data_.IndexArtImput(QStringLiteral("IdxArtImput"));
    try {
        // Only a pair marked Oui as default is deleted; other pairs of the article stay.
        if (paires.findKey({code, imputation}) &&
            paires.field(QStringLiteral("ParDefaut")).asString() == QLatin1String("Oui"))
            paires.deleteRecord();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    data_.IndexArtImput(data_.IndexArtImputFenetre);
}

bool TFenetreArticles::eventFilter(QObject* objet, QEvent* e) {
    if (objet == DBLookupComboBoxColorImput_ && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        DBLookupComboBoxColorImputDelete();
        // The Delete key is consumed, so the combo does not handle it as well.
        return true;
    }
    if ((objet == DBComboBoxMARQUE_ || objet == DBComboBoxMARQUE_->lineEdit()) &&
        e->type() == QEvent::FocusIn) {
        const auto raison = static_cast<QFocusEvent*>(e)->reason();
        // Coming back from its own drop-down list is no entry.
        if (raison != Qt::PopupFocusReason && !DBComboBoxMARQUE_->view()->isVisible() &&
            !DBComboBoxMARQUE_->property("bramvale_dedans").toBool()) {
            DBComboBoxMARQUE_->setProperty("bramvale_dedans", true);
            DBComboBoxMARQUEEnter();
        }
    }
    // The mark is cleared only when the focus leaves the combo entirely and not for its own
    // drop-down list.
    if ((objet == DBComboBoxMARQUE_ || objet == DBComboBoxMARQUE_->lineEdit()) &&
        e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason &&
        !DBComboBoxMARQUE_->hasFocus())
        DBComboBoxMARQUE_->setProperty("bramvale_dedans", false);
    return shell::FenetreFille::eventFilter(objet, e);
}

// ---- Activation, deactivation, closing ---------------------------------------------------------

void TFenetreArticles::replace(const QString& code) {
    // An empty code means no article to return to.
    if (code.isEmpty()) return;
    try {
        Table& t = data_.TableArticle;
        // locate runs only when the current article is not already the one asked for; store errors
        // leave the current record.
        if (t.isOpen() && codeCourant() != code) t.locate(kCode, {code});
    } catch (const StoreError&) {
    }
}

void TFenetreArticles::FormActivate() {
    data_.FenetreArticleOuverte = true;
    majExport();
    Table& t = data_.TableArticle;
    // Returning from the export keeps the filter and article from before; any other activation
    // starts without a filter, on the article last seen.
    if (retourExport_) {
        retourExport_ = false;
        // The exchange window may have closed the table: the filter in force before it comes back.
        const QString code = codeAvantExport_;
        try {
            if (!t.isOpen()) t.open();
        } catch (const StoreError& e) {
            MessageErreur(e.message());
        }
        reappliqueFiltre();
        replace(code);
    } else {
        sansFiltrage();
        if (!shell::etat().dernierArticle.isEmpty()) data_.ChercheArticle(shell::etat().dernierArticle);
    }
    // The order link and the modes are set up again on each activation, as FormDeactivate took
    // them down.
    data_.LienCommandeArticle();
    appliqueModeCommande();
    appliqueFournisseurEtTva();
    majMenuFiltre();
    if (data_.LienImage) data_.DataSourceArticleDataChange();
    // The code shown is taken as the reference for the next edit.
    codeEntree_ = DBEditCODE_ARTICLE_->text();
    DBNavigatorArticles_->majBoutons();
    majTitresGrille();
    majCouleurQuantite();
    majTitre();
}

void TFenetreArticles::FormDeactivate() {
    // After closeEvent the teardown has already run, so deactivation does nothing.
    if (ferme_) return;
    if ((insertion_ || edition_) && enSaisie()) {
        // The article being typed is kept when it can be; otherwise the reason is shown before
        // it is dropped, never silently.
        const bool enregistre_ = prepareEnregistrement() && enregistre();
        // Once posted, the article is checked without questions; when the post fails the record is
        // cancelled.
        if (enregistre_)
            verifApresEdition(false);
        else
            DataSourceArticle_->cancel();
        retourLecture();
    }
    const QString code = codeCourant();
    // The article is remembered in the shell state, so the next activation comes back to it.
    if (!code.isEmpty()) shell::etat().dernierArticle = code;
    // Taking the order lines' link down gives the article table its plain view already.
    data_.SupprimeLienCommandeArticle();
    data_.SupprimeLienArtImputArticle();
    data_.SupprimeLienArticleArtImput();
    // The filter goes and the window finds the same article again, since removing it can move the
    // current record.
    sansFiltrage(false);
    if (!code.isEmpty()) data_.ChercheArticle(code);
    if (data_.LienImage) data_.DataSourceArticleDataChange();
    majTitresGrille();
    majTitre();
    // Other windows then see the article window as closed.
    data_.FenetreArticleOuverte = false;
}

void TFenetreArticles::showEvent(QShowEvent* e) {
    shell::FenetreFille::showEvent(e);
    // Once in its frame, the frame's border comes on top of the height the grid asks for.
    if (!montree_) {
        montree_ = true;
        montreGrille(grilleVisible_);
    }
}

void TFenetreArticles::closeEvent(QCloseEvent* e) {
    if (!ferme_) {
        // A record being typed is dropped without a question.
        if (enSaisie()) {
            DataSourceArticle_->cancel();
            retourLecture();
        }
        data_.SupprimeLienCommandeArticle();
        sansFiltrage(false);
        namespace o = settings::opt;
        // The print choice, image box, current page and grid state are saved for the next
        // FormCreate.
        settings::ecrire(programDir_, o::radioPrix, choixImpression());
        settings::ecrire(programDir_, o::checkBoxImg, CheckBoxImg_->isChecked());
        settings::ecrire(programDir_, o::pageControl, PageControl_->currentIndex());
        settings::ecrire(programDir_, o::apercuGrille, grilleVisible_);
        data_.FenetreArticleOuverte = false;
        // ferme_ makes a second close or a later deactivation skip this teardown.
        ferme_ = true;
    }
    // The close is always accepted.
    e->accept();
    shell::FenetreFille::closeEvent(e);
}

// ---- Commands ----------------------------------------------------------------------------------

void TFenetreArticles::BitBtnSupClick() {
    // The button's state is checked again because the method can be reached other than by a click.
    if (!BitBtnSup_->isEnabled() || enSaisie()) return;
    if (!AvertitOuiAnnuler(QStringLiteral("Voulez-vous réellement SUPPRIMER !! cet article"))) return;
    const QString code = codeCourant();
    if (code.isEmpty()) return;
    bool commande = false, paire = false;
    try {
        // An article still on an order cannot be deleted.
        commande = data_.TableEnCours.locate(QStringLiteral("Article"), {code});
    } catch (const StoreError& e) {
        MessageErreur(e.message());
        return;
    }
    // The pairs of the article, whatever view another window left on them.
    Table& paires = data_.TableArtImput;
    // With a master table the pairs are already a view linked to the articles and are searched
    // within it; otherwise the index is switched to Article for findKey.
    const Table* maitre = paires.master();
    if (!maitre) {
        data_.IndexArtImput(QStringLiteral("Article"));
        try {
            paire = paires.findKey({code});
        } catch (const StoreError& e) {
            MessageErreur(e.message());
            return;
        }
        data_.IndexArtImput(data_.IndexArtImputFenetre);
    } else {
        try {
            paire = paires.locate(QStringLiteral("Article"), {code});
        } catch (const StoreError& e) {
            MessageErreur(e.message());
            return;
        }
    }
    // The message lists every reason found, orders, imputation pairs or both, and nothing is
    // deleted.
    if (commande || paire) {
        QString texte = QStringLiteral("POUR POUVOIR SUPPRIMER CET ARTICLE");
        if (commande)
            texte +=
                QStringLiteral("\n- Il vous faut solder ou effacer la commande, ou l'entrée de l'article");
        if (paire)
            texte += QStringLiteral(
                "\n- Il vous faut supprimer l(es)'imputation(s) de cet article, avec la fenêtre "
                "\"Etats des stocks\"");
        MessageErreur(texte);
        return;
    }
    try {
        data_.TableArticle.deleteRecord();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    codeEntree_ = DBEditCODE_ARTICLE_->text();
    DBNavigatorArticles_->majBoutons();
    majTitre();
}

void TFenetreArticles::BitBtnRechClick() {
    if (enSaisie()) return;
    {
        // The search dialog is modal and destroyed at the end of the block, before the window
        // reads the article it chose.
        TFormRecherche dlg(data_, this);
        dlg.exec();
    }
    codeEntree_ = DBEditCODE_ARTICLE_->text();
    DBNavigatorArticles_->majBoutons();
    majTitresGrille();
    majTitre();
}

void TFenetreArticles::BitBtnPrintClick() {
    imprime(false);
}

void TFenetreArticles::BitBtnVoirImpClick() {
    imprime(true);
}

void TFenetreArticles::imprime(bool apercu) {
    // The right is checked again because imprime can be reached other than by the buttons.
    if (shell::etat().droits.refuse(users::Droit::AdImpression)) return;
    report::Etat* etat = report::etatProgramme();
    if (!etat) return;
    // A record being typed is posted first, as the navigator would.
    if (enSaisie() && !DBNavigatorArticles_->clique(DBNavigator::Post)) return;
    shell::ImpressionOccupee occupee;
    Table& t = data_.TableArticle;
    const QString code = codeCourant();
    data_.FiltreFenetreArticle = LabelFiltre_->text();
    // The totals start from zero and build up while the list reads the articles.
    data_.TotauxValeurStock = {};
    data_.DernierCodeCompte.clear();
    try {
        // The list reads from the first article.
        t.first();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
        return;
    }
    {
        // The totals count every article the list reads, with the window counted as open, and
        // only those: they stop before the window goes back to its article.
        const bool ouverte = data_.FenetreArticleOuverte;
        data_.FenetreArticleOuverte = true;
        t.autoCalcFields = true;
        data_.TotauxActifs = true;
        // Fin restores the calculated fields, the totals flag and the open flag when the block
        // ends, also when loading the model fails.
        struct Fin {
            TDataModuleBramVale& d;
            bool ouverte;
            ~Fin() {
                d.TableArticle.autoCalcFields = false;
                d.TotauxActifs = false;
                d.FenetreArticleOuverte = ouverte;
            }
        } fin{data_, ouverte};
        if (!etat->charge(modeleImpression())) return;
        if (apercu)
            report::voir(*etat, this);
        else
            report::imprime(*etat, this);
    }
    // The window goes back to the article it was on before the print.
    replace(code);
    majTitre();
}

void TFenetreArticles::BitBtnExportClick() {
    if (!EchangeDonnees || shell::etat().droits.refuse(users::Droit::AdExport)) return;
    if (enSaisie() && !DBNavigatorArticles_->clique(DBNavigator::Post)) return;
    // Set before the call, so FormActivate, run here or by the window becoming active again, takes
    // the return branch and finds the same article; it clears the flag, so only its first run does
    // this.
    retourExport_ = true;
    codeAvantExport_ = codeCourant();
    try {
        EchangeDonnees(kNomAppelant);
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    } catch (const std::exception& e) {
        // Other exceptions from the exchange are shown by their text and do not close the window.
        MessageErreur(QString::fromLocal8Bit(e.what()));
    }
    FormActivate();
}

void TFenetreArticles::BitBtnCdeDirecteClick() {
    if (enSaisie() && !DBNavigatorArticles_->clique(DBNavigator::Post)) return;
    const QString code = codeCourant();
    ouvreNouvelleCommande(data_, this);
    // The dialog frees the article table of every link and order: the window's view comes back.
    data_.LienCommandeArticle();
    replace(code);
    DBNavigatorArticles_->majBoutons();
    majTitresGrille();
    majTitre();
}

void TFenetreArticles::BitBtnGrilleClick() {
    montreGrille(!grilleVisible_);
}

void TFenetreArticles::BitBtnAideClick() {
    aide();
}

void TFenetreArticles::BitBtnFermerClick() {
    close();
}

void TFenetreArticles::SpeedButtonImageClick() {
    // A file can be picked only during an entry.
    if (!enSaisie()) return;
    const QString actuel = DBEditFichierImage_->text();
    // The file dialog starts in the data folder, or in the folder of the image already set.
    const QString dossier = actuel.isEmpty() ? data_.dossierDonnees() : QFileInfo(actuel).absolutePath();
    const QString chemin =
        presenter().chooseOpenFile(QStringLiteral("Choix du fichier pour le code article"),
                                   filtreFichiers(QStringLiteral("JPEG(*.jpg)|*.jpg")), dossier);
    if (chemin.isEmpty()) return;
    // The path is stored with native separators; the field is reloaded only when the value was
    // accepted.
    if (DataSourceArticle_->setFieldValue(QStringLiteral("FichierImage"), QDir::toNativeSeparators(chemin)))
        DBEditFichierImage_->link().reload();
}

void TFenetreArticles::DBGridArticlesTitleClick(int colonne) {
    const QString champ = ModeleGrille_->fieldName(colonne);
    // A column with no field name does not sort.
    if (champ.isEmpty()) return;
    if (enSaisie() && !DBNavigatorArticles_->clique(DBNavigator::Post)) return;
    const QString code = codeCourant();
    // The data module sorts on the field, then the window goes back to the article, since sorting
    // can change the current record.
    data_.TriArticle(champ);
    replace(code);
    majTitresGrille();
    DBNavigatorArticles_->majBoutons();
    majTitre();
}
