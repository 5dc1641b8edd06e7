/*
 * Shows and edits the properties of the objects selected in the designer's document. actualise
 * reloads every field from the first selected object whenever the model or the selection changes;
 * chargement_ and signal blockers keep that reload from writing back. A field edit hands a lambda
 * to applique, which changes a copy of each target and sends the changed ones to the document as
 * one undo step, grouped in a macro when there are several. Typing in the text box is held back:
 * texteModifie snapshots the object and restarts a single-shot timer, and termineSaisie writes the
 * lines when the timer fires, on focus loss or before any other edit. insereTexte and
 * appliqueFormat edit the expression under the text cursor.
 */
#include "designer/ProprietesObjet.h"

#include "core/appearance/TComboBoxColor.h"
#include "core/appearance/TEditColor.h"
#include "core/appearance/TMemoEditColor.h"
#include "designer/EditeurBande.h"
#include "shared/Presenter.h"
#include "shared/gui/Controles.h"

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

namespace concepteur {

namespace {

using report::Objet;
using report::TypeObjet;

// The typing is written into the document after this pause.
constexpr int kPauseSaisieMs = 800;

// Builds a spin box with the given range, decimals, step and suffix, named by nom.
QDoubleSpinBox* spin(QWidget* parent, const char* nom, double min, double max, int decimales, double pas,
                     const QString& suffixe) {
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(QLatin1String(nom));
    s->setRange(min, max);
    s->setDecimals(decimales);
    s->setSingleStep(pas);
    s->setSuffix(suffixe);
    // A value counts once typed (Enter, leaving the field) or stepped, not at each key.
    s->setKeyboardTracking(false);
    // Holding an arrow makes the steps grow faster.
    s->setAccelerated(true);
    return s;
}

// A check box with its text, named by nom.
QCheckBox* case_(QWidget* parent, const char* nom, const QString& texte) {
    auto* c = new QCheckBox(texte, parent);
    c->setObjectName(QLatin1String(nom));
    return c;
}

// A combo filled with textes in order; for alignment lists the item index is later cast straight
// to the enum, so the order of the items picks the value.
TComboBoxColor* liste(QWidget* parent, const char* nom, const QStringList& textes) {
    auto* c = new TComboBoxColor(parent);
    c->setObjectName(QLatin1String(nom));
    c->addItems(textes);
    return c;
}

// Packs a colour as 0xRRGGBB for the colour chooser, e.g. QColor(255, 128, 0) gives 0xFF8000; an
// invalid colour, as used for "no background", gives 0xFFFFFF with every channel at 255.
quint32 rgb(const QColor& c) {
    return c.isValid() ? (quint32(c.red()) << 16) | (quint32(c.green()) << 8) | quint32(c.blue()) : 0xFFFFFFu;
}

// An empty text gives no lines rather than one empty line; "a\nb" gives ["a", "b"], and "a\n"
// gives ["a", ""].
QStringList lignesDe(const QString& texte) {
    return texte.isEmpty() ? QStringList() : texte.split(QLatin1Char('\n'));
}

// The kind's name for LabelObjet_; a value outside the switch gives an empty string.
QString libelleObjet(TypeObjet t) {
    switch (t) {
    case TypeObjet::Texte:
        return QStringLiteral("Texte");
    case TypeObjet::Image:
        return QStringLiteral("Image");
    case TypeObjet::Ligne:
        return QStringLiteral("Ligne");
    case TypeObjet::Cadre:
        return QStringLiteral("Cadre");
    case TypeObjet::CodeBarre:
        return QStringLiteral("Code-barre");
    }
    return QString();
}

// Kinds whose text box is shown and which insereTexte and appliqueFormat accept; pictures and
// barcodes carry text as well as plain text objects.
bool porteTexte(TypeObjet t) {
    return t == TypeObjet::Texte || t == TypeObjet::Image || t == TypeObjet::CodeBarre;
}

} // namespace

// Builds each group of fields, wires each field to a one-step edit, then follows the document's
// signals and loads the fields; actualise runs last because it touches every widget created above.
ProprietesObjet::ProprietesObjet(DocumentConcepteur& document, const QString& dossierDonnees, QWidget* parent)
    : QWidget(parent), doc_(document), dossierDonnees_(dossierDonnees) {
    setObjectName(QStringLiteral("ProprietesObjet"));
    // Restarted by texteModifie at each keystroke, so the text is written one pause after the last
    // key, not at every key.
    pause_ = new QTimer(this);
    pause_->setSingleShot(true);
    pause_->setInterval(kPauseSaisieMs);
    connect(pause_, &QTimer::timeout, this, &ProprietesObjet::termineSaisie);

    LabelObjet_ = new QLabel(this);
    LabelObjet_->setObjectName(QStringLiteral("LabelObjet"));
    LabelObjet_->setWordWrap(true);
    QFont gras = LabelObjet_->font();
    gras.setBold(true);
    LabelObjet_->setFont(gras);

    // --- Place and size ---
    GroupBoxPlace_ = new QGroupBox(QStringLiteral("Position et taille"), this);
    GroupBoxPlace_->setObjectName(QStringLiteral("GroupBoxPlace"));
    EditNom_ = new TEditColor(GroupBoxPlace_);
    EditNom_->setObjectName(QStringLiteral("EditNom"));
    indice(EditNom_, QStringLiteral("Un nom pour retrouver l'objet (facultatif)"));
    // Position may be negative; width and height start at 0 here, and actualise lowers their
    // minimum for lines.
    SpinX_ = spin(GroupBoxPlace_, "SpinX", -1000, 1000, 2, 0.5, QStringLiteral(" mm"));
    SpinY_ = spin(GroupBoxPlace_, "SpinY", -1000, 1000, 2, 0.5, QStringLiteral(" mm"));
    SpinLargeur_ = spin(GroupBoxPlace_, "SpinLargeur", 0, 1000, 2, 0.5, QStringLiteral(" mm"));
    SpinHauteur_ = spin(GroupBoxPlace_, "SpinHauteur", 0, 1000, 2, 0.5, QStringLiteral(" mm"));
    indice(SpinX_, QStringLiteral("Distance au bord gauche de la bande"));
    indice(SpinY_, QStringLiteral("Distance au haut de la bande"));
    auto* place = new QFormLayout(GroupBoxPlace_);
    place->addRow(libelle(QStringLiteral("&Nom"), EditNom_, GroupBoxPlace_), EditNom_);
    auto* xy = new QHBoxLayout;
    xy->addWidget(SpinX_);
    xy->addWidget(libelle(QStringLiteral("&Y"), SpinY_, GroupBoxPlace_));
    xy->addWidget(SpinY_);
    place->addRow(libelle(QStringLiteral("&X"), SpinX_, GroupBoxPlace_), xy);
    auto* lh = new QHBoxLayout;
    lh->addWidget(SpinLargeur_);
    lh->addWidget(libelle(QStringLiteral("&H"), SpinHauteur_, GroupBoxPlace_));
    lh->addWidget(SpinHauteur_);
    place->addRow(libelle(QStringLiteral("&L"), SpinLargeur_, GroupBoxPlace_), lh);

    // --- Text ---
    GroupBoxTexte_ = new QGroupBox(QStringLiteral("Texte"), this);
    GroupBoxTexte_->setObjectName(QStringLiteral("GroupBoxTexte"));
    EditTexte_ = new TMemoEditColor(GroupBoxTexte_);
    EditTexte_->setObjectName(QStringLiteral("EditTexte"));
    // Tab leaves the box instead of typing a tab, and without wrapping each model line stays one
    // visible line; the height fits about four lines plus 12 pixels.
    EditTexte_->setTabChangesFocus(true);
    EditTexte_->setLineWrapMode(QPlainTextEdit::NoWrap);
    EditTexte_->setFixedHeight(EditTexte_->fontMetrics().lineSpacing() * 4 + 12);
    indice(EditTexte_,
           QStringLiteral("Le texte imprimé ; entre crochets, un champ ou une variable|Par exemple "
                          "Page [PAGE#] / [TOTALPAGES] ou [frDBDataSetArticle.\"PRIX_ACHAT\"|monnaie]"));
    // Lets eventFilter see the box losing focus, which writes the pending text.
    EditTexte_->installEventFilter(this);
    // Item 0 is a prompt and the last item removes the format; the handler below maps the chosen
    // index to the format text.
    ComboFormat_ =
        liste(GroupBoxTexte_, "ComboFormat",
              {QStringLiteral("Format de l'expression..."), QStringLiteral("monnaie"), QStringLiteral("n0"),
               QStringLiteral("n1"), QStringLiteral("n2"), QStringLiteral("n3"), QStringLiteral("n4"),
               QStringLiteral("date"), QStringLiteral("(sans format)")});
    indice(ComboFormat_,
           QStringLiteral("Ajoute un format à l'expression sous le curseur|monnaie : format monétaire ; "
                          "n0 à n4 : décimales et séparateur de milliers ; date : date courte"));
    auto* texte = new QVBoxLayout(GroupBoxTexte_);
    texte->addWidget(EditTexte_);
    texte->addWidget(ComboFormat_);

    // --- Font ---
    GroupBoxPolice_ = new QGroupBox(QStringLiteral("Police"), this);
    GroupBoxPolice_->setObjectName(QStringLiteral("GroupBoxPolice"));
    // Three common families come first, then the installed ones not already listed.
    QStringList familles = {QStringLiteral("Arial"), QStringLiteral("Times New Roman"),
                            QStringLiteral("Courier New")};
    for (const QString& f : QFontDatabase::families())
        if (!familles.contains(f)) familles << f;
    ComboPolice_ = liste(GroupBoxPolice_, "ComboPolice", familles);
    // Editable so any name can be typed; NoInsert keeps typed names out of the list, and
    // changePolice reads the current text.
    ComboPolice_->setEditable(true);
    ComboPolice_->setInsertPolicy(QComboBox::NoInsert);
    SpinTaillePolice_ = spin(GroupBoxPolice_, "SpinTaillePolice", 1, 200, 1, 1, QStringLiteral(" pt"));
    CheckGras_ = case_(GroupBoxPolice_, "CheckGras", QStringLiteral("&Gras"));
    CheckItalique_ = case_(GroupBoxPolice_, "CheckItalique", QStringLiteral("Itali&que"));
    CheckSouligne_ = case_(GroupBoxPolice_, "CheckSouligne", QStringLiteral("&Souligné"));
    BoutonCouleurPolice_ = bouton(GroupBoxPolice_, "BoutonCouleurPolice", QStringLiteral("Couleur..."));
    auto* police = new QFormLayout(GroupBoxPolice_);
    police->addRow(libelle(QStringLiteral("Poli&ce"), ComboPolice_, GroupBoxPolice_), ComboPolice_);
    auto* taille = new QHBoxLayout;
    taille->addWidget(SpinTaillePolice_);
    taille->addWidget(BoutonCouleurPolice_);
    police->addRow(libelle(QStringLiteral("&Taille"), SpinTaillePolice_, GroupBoxPolice_), taille);
    auto* styles = new QHBoxLayout;
    styles->addWidget(CheckGras_);
    styles->addWidget(CheckItalique_);
    styles->addWidget(CheckSouligne_);
    police->addRow(styles);

    // --- Layout of the text ---
    GroupBoxDisposition_ = new QGroupBox(QStringLiteral("Disposition"), this);
    GroupBoxDisposition_->setObjectName(QStringLiteral("GroupBoxDisposition"));
    ComboAlignement_ = liste(GroupBoxDisposition_, "ComboAlignement",
                             {QStringLiteral("Gauche"), QStringLiteral("Centre"), QStringLiteral("Droite"),
                              QStringLiteral("Justifié")});
    ComboVertical_ = liste(GroupBoxDisposition_, "ComboVertical",
                           {QStringLiteral("Haut"), QStringLiteral("Milieu"), QStringLiteral("Bas")});
    CheckRetour_ = case_(GroupBoxDisposition_, "CheckRetour", QStringLiteral("&Retour à la ligne"));
    CheckEtire_ = case_(GroupBoxDisposition_, "CheckEtire", QStringLiteral("S'agran&dit avec le texte"));
    auto* disposition = new QFormLayout(GroupBoxDisposition_);
    disposition->addRow(libelle(QStringLiteral("&Alignement"), ComboAlignement_, GroupBoxDisposition_),
                        ComboAlignement_);
    disposition->addRow(libelle(QStringLiteral("&Vertical"), ComboVertical_, GroupBoxDisposition_),
                        ComboVertical_);
    disposition->addRow(CheckRetour_);
    disposition->addRow(CheckEtire_);

    // --- Lines and background ---
    GroupBoxTrait_ = new QGroupBox(QStringLiteral("Trait et fond"), this);
    GroupBoxTrait_->setObjectName(QStringLiteral("GroupBoxTrait"));
    // Borders and background sit in their own widgets so actualise can hide them inside the group
    // for kinds that have none.
    Bordures_ = new QWidget(GroupBoxTrait_);
    CheckBordureGauche_ = case_(Bordures_, "CheckBordureGauche", QStringLiteral("Gauche"));
    CheckBordureHaut_ = case_(Bordures_, "CheckBordureHaut", QStringLiteral("Haut"));
    CheckBordureDroite_ = case_(Bordures_, "CheckBordureDroite", QStringLiteral("Droite"));
    CheckBordureBas_ = case_(Bordures_, "CheckBordureBas", QStringLiteral("Bas"));
    auto* bordures = new QHBoxLayout(Bordures_);
    bordures->setContentsMargins(0, 0, 0, 0);
    bordures->addWidget(new QLabel(QStringLiteral("Bordures :"), Bordures_));
    for (QCheckBox* c : {CheckBordureGauche_, CheckBordureHaut_, CheckBordureDroite_, CheckBordureBas_})
        bordures->addWidget(c);
    bordures->addStretch();
    SpinEpaisseur_ = spin(GroupBoxTrait_, "SpinEpaisseur", 0, 20, 2, 0.1, QStringLiteral(" mm"));
    indice(SpinEpaisseur_, QStringLiteral("Epaisseur du trait"));
    BoutonCouleurTrait_ = bouton(GroupBoxTrait_, "BoutonCouleurTrait", QStringLiteral("Couleur..."));
    Fond_ = new QWidget(GroupBoxTrait_);
    BoutonFond_ = bouton(Fond_, "BoutonFond", QStringLiteral("Fond..."));
    BoutonSansFond_ = bouton(Fond_, "BoutonSansFond", QStringLiteral("Sans fond"));
    indice(BoutonSansFond_, QStringLiteral("Fond transparent"));
    auto* fond = new QHBoxLayout(Fond_);
    fond->setContentsMargins(0, 0, 0, 0);
    fond->addWidget(BoutonFond_);
    fond->addWidget(BoutonSansFond_);
    fond->addStretch();
    // The radius is shown only for frames.
    SpinRayon_ = spin(GroupBoxTrait_, "SpinRayon", 0, 100, 1, 0.5, QStringLiteral(" mm"));
    indice(SpinRayon_, QStringLiteral("Rayon des coins arrondis du cadre"));
    auto* trait = new QFormLayout(GroupBoxTrait_);
    trait->addRow(Bordures_);
    auto* epaisseur = new QHBoxLayout;
    epaisseur->addWidget(SpinEpaisseur_);
    epaisseur->addWidget(BoutonCouleurTrait_);
    trait->addRow(libelle(QStringLiteral("Epaisse&ur"), SpinEpaisseur_, GroupBoxTrait_), epaisseur);
    trait->addRow(Fond_);
    trait->addRow(libelle(QStringLiteral("Rayon"), SpinRayon_, GroupBoxTrait_), SpinRayon_);

    // --- Picture ---
    GroupBoxImage_ = new QGroupBox(QStringLiteral("Image"), this);
    GroupBoxImage_->setObjectName(QStringLiteral("GroupBoxImage"));
    EditFichier_ = new TEditColor(GroupBoxImage_);
    EditFichier_->setObjectName(QStringLiteral("EditFichier"));
    indice(EditFichier_,
           QStringLiteral("Fichier JPEG du dossier des données ou chemin complet, montré quand le "
                          "programme ne fournit pas d'image"));
    BoutonFichier_ = bouton(GroupBoxImage_, "BoutonFichier", QStringLiteral("..."));
    indice(BoutonFichier_, QStringLiteral("Choisir le fichier de l'image"));
    CheckProportions_ = case_(GroupBoxImage_, "CheckProportions", QStringLiteral("Garder les proportions"));
    auto* image = new QFormLayout(GroupBoxImage_);
    auto* fichier = new QHBoxLayout;
    fichier->addWidget(EditFichier_, 1);
    fichier->addWidget(BoutonFichier_);
    image->addRow(libelle(QStringLiteral("Fichier"), EditFichier_, GroupBoxImage_), fichier);
    image->addRow(CheckProportions_);

    // --- Barcode ---
    GroupBoxCodeBarre_ = new QGroupBox(QStringLiteral("Code-barre"), this);
    GroupBoxCodeBarre_->setObjectName(QStringLiteral("GroupBoxCodeBarre"));
    CheckLisible_ =
        case_(GroupBoxCodeBarre_, "CheckLisible", QStringLiteral("Texte lisible sous les barres"));
    auto* code = new QVBoxLayout(GroupBoxCodeBarre_);
    code->addWidget(CheckLisible_);

    // Label on top, then the groups in this order, with the spare height at the bottom.
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->addWidget(LabelObjet_);
    for (QGroupBox* g : {GroupBoxPlace_, GroupBoxTexte_, GroupBoxPolice_, GroupBoxDisposition_,
                         GroupBoxTrait_, GroupBoxImage_, GroupBoxCodeBarre_})
        colonne->addWidget(g);
    colonne->addStretch();

    // --- Each edit, one step ---
    connect(EditNom_, &QLineEdit::editingFinished, this, [this] {
        const QString n = EditNom_->text().trimmed();
        applique(QStringLiteral("Nom"), [&n](Objet& o) { o.nom = n; });
    });
    // With keyboard tracking off, valueChanged comes only after typing ends or after a step, so
    // each position change is one undo step.
    connect(SpinX_, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { applique(QStringLiteral("Position"), [v](Objet& o) { o.x = v; }); });
    connect(SpinY_, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { applique(QStringLiteral("Position"), [v](Objet& o) { o.y = v; }); });
    connect(SpinLargeur_, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { applique(QStringLiteral("Taille"), [v](Objet& o) { o.largeur = v; }); });
    connect(SpinHauteur_, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { applique(QStringLiteral("Taille"), [v](Objet& o) { o.hauteur = v; }); });
    // Text edits don't go through applique; texteModifie buffers them.
    connect(EditTexte_, &QPlainTextEdit::textChanged, this, &ProprietesObjet::texteModifie);
    // activated comes from the user only. With 9 items, index 8 sends an empty format (remove it)
    // and 1 to 7 send their text; index 0 does nothing. The combo then goes back to the prompt
    // without a signal, so the same format can be chosen again.
    connect(ComboFormat_, &QComboBox::activated, this, [this](int i) {
        if (i > 0) appliqueFormat(i == ComboFormat_->count() - 1 ? QString() : ComboFormat_->itemText(i));
        const QSignalBlocker bloque(ComboFormat_);
        ComboFormat_->setCurrentIndex(0);
    });
    // Shared by picking from the list and finishing a typed name; an empty name leaves the font
    // unchanged.
    auto changePolice = [this] {
        const QString nom = ComboPolice_->currentText().trimmed();
        if (nom.isEmpty()) return;
        applique(QStringLiteral("Police"), [&nom](Objet& o) { o.police.nom = nom; });
    };
    connect(ComboPolice_, &QComboBox::activated, this, changePolice);
    connect(ComboPolice_->lineEdit(), &QLineEdit::editingFinished, this, changePolice);
    connect(SpinTaillePolice_, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        applique(QStringLiteral("Taille de la police"), [v](Objet& o) { o.police.taille = v; });
    });
    connect(CheckGras_, &QCheckBox::toggled, this,
            [this](bool v) { applique(QStringLiteral("Gras"), [v](Objet& o) { o.police.gras = v; }); });
    connect(CheckItalique_, &QCheckBox::toggled, this, [this](bool v) {
        applique(QStringLiteral("Italique"), [v](Objet& o) { o.police.italique = v; });
    });
    connect(CheckSouligne_, &QCheckBox::toggled, this, [this](bool v) {
        applique(QStringLiteral("Souligné"), [v](Objet& o) { o.police.souligne = v; });
    });
    // choisitCouleur reads the current colour with the first lambda and writes the chosen one with
    // the second.
    connect(BoutonCouleurPolice_, &QPushButton::clicked, this, [this] {
        choisitCouleur(
            QStringLiteral("Couleur du texte"), [](const Objet& o) { return o.police.couleur; },
            [](Objet& o, const QColor& c) { o.police.couleur = c; });
    });
    // The item index is cast straight to the enum value.
    connect(ComboAlignement_, &QComboBox::activated, this, [this](int i) {
        applique(QStringLiteral("Alignement"), [i](Objet& o) { o.alignement = report::Alignement(i); });
    });
    connect(ComboVertical_, &QComboBox::activated, this, [this](int i) {
        applique(QStringLiteral("Alignement vertical"),
                 [i](Objet& o) { o.vertical = report::AlignementVertical(i); });
    });
    connect(CheckRetour_, &QCheckBox::toggled, this, [this](bool v) {
        applique(QStringLiteral("Retour à la ligne"), [v](Objet& o) { o.retour = v; });
    });
    connect(CheckEtire_, &QCheckBox::toggled, this,
            [this](bool v) { applique(QStringLiteral("Etirement"), [v](Objet& o) { o.etire = v; }); });
    // Each box owns one bit of bordures: checking ORs the side in, unchecking masks it out, and
    // the other sides stay as they were.
    const std::pair<QCheckBox*, unsigned> cotes[] = {{CheckBordureGauche_, report::BordureGauche},
                                                     {CheckBordureHaut_, report::BordureHaut},
                                                     {CheckBordureDroite_, report::BordureDroite},
                                                     {CheckBordureBas_, report::BordureBas}};
    for (const auto& [c, cote] : cotes)
        connect(c, &QCheckBox::toggled, this, [this, cote](bool v) {
            applique(QStringLiteral("Bordures"),
                     [cote, v](Objet& o) { o.bordures = v ? (o.bordures | cote) : (o.bordures & ~cote); });
        });
    connect(SpinEpaisseur_, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { applique(QStringLiteral("Epaisseur"), [v](Objet& o) { o.epaisseur = v; }); });
    connect(BoutonCouleurTrait_, &QPushButton::clicked, this, [this] {
        choisitCouleur(
            QStringLiteral("Couleur du trait"), [](const Objet& o) { return o.couleurTrait; },
            [](Objet& o, const QColor& c) { o.couleurTrait = c; });
    });
    // The chooser starts on white when the object has no background.
    connect(BoutonFond_, &QPushButton::clicked, this, [this] {
        choisitCouleur(
            QStringLiteral("Fond"),
            [](const Objet& o) { return o.fond.isValid() ? o.fond : QColor(Qt::white); },
            [](Objet& o, const QColor& c) { o.fond = c; });
    });
    // An invalid QColor stands for no background; montreCouleur draws it as a crossed box.
    connect(BoutonSansFond_, &QPushButton::clicked, this,
            [this] { applique(QStringLiteral("Fond"), [](Objet& o) { o.fond = QColor(); }); });
    connect(SpinRayon_, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { applique(QStringLiteral("Rayon"), [v](Objet& o) { o.rayon = v; }); });
    // The file name is taken trimmed when editing ends.
    connect(EditFichier_, &QLineEdit::editingFinished, this, [this] {
        const QString f = EditFichier_->text().trimmed();
        applique(QStringLiteral("Image"), [&f](Objet& o) { o.fichier = f; });
    });
    connect(BoutonFichier_, &QPushButton::clicked, this, &ProprietesObjet::choisitFichier);
    connect(CheckProportions_, &QCheckBox::toggled, this, [this](bool v) {
        applique(QStringLiteral("Proportions"), [v](Objet& o) { o.proportions = v; });
    });
    connect(CheckLisible_, &QCheckBox::toggled, this,
            [this](bool v) { applique(QStringLiteral("Texte lisible"), [v](Objet& o) { o.lisible = v; }); });

    // Both a model change (including undo and redo) and a new selection reload the fields.
    connect(&doc_, &DocumentConcepteur::modeleChange, this, &ProprietesObjet::actualise);
    connect(&doc_, &DocumentConcepteur::selectionChangee, this, &ProprietesObjet::actualise);
    actualise();
}

ProprietesObjet::~ProprietesObjet() = default;

// The selection without references that no longer resolve to an object, so callers may dereference
// doc_.objet on each result.
std::vector<RefObjet> ProprietesObjet::cibles() const {
    std::vector<RefObjet> r;
    for (const RefObjet& ref : doc_.selection())
        if (doc_.objet(ref)) r.push_back(ref);
    return r;
}

// Ignores edits made while fields are loading. Pending typing is written first so it stays its own
// step before this one. Each target is copied, changed by f and compared with the original; only
// real changes reach the document.
void ProprietesObjet::applique(const QString& libelle, const std::function<void(Objet&)>& f) {
    if (chargement_) return;
    termineSaisie();
    const std::vector<RefObjet> refs = cibles();
    if (refs.empty()) return;
    // A property of one kind of object goes to the objects of the kind shown; place, size and
    // name go to every one.
    const TypeObjet type = doc_.objet(refs.front())->type;
    std::vector<std::pair<RefObjet, Objet>> changes;
    for (const RefObjet& r : refs) {
        const Objet& avant = *doc_.objet(r);
        Objet apres = avant;
        f(apres);
        // Whether f touched a property every kind has. With a text (shown) and a line selected, a
        // bold change on the line is skipped, while a change of X goes to both.
        const bool commun = apres.x != avant.x || apres.y != avant.y || apres.largeur != avant.largeur ||
                            apres.hauteur != avant.hauteur || apres.nom != avant.nom;
        if (avant.type != type && !commun) continue;
        // Setting a value equal to the current one adds no step.
        if (!(apres == avant)) changes.emplace_back(r, std::move(apres));
    }
    if (changes.empty()) return;
    // A single change is one command on its own; several are grouped under libelle so one undo
    // reverts them all.
    if (changes.size() > 1) doc_.pile().beginMacro(libelle);
    for (const auto& [r, o] : changes)
        doc_.changeObjet(r, o);
    if (changes.size() > 1) doc_.pile().endMacro();
}

// Buffers typing for a single target only. The first keystroke snapshots the object and its
// reference; later keys just push the timer back.
void ProprietesObjet::texteModifie() {
    if (chargement_) return;
    const std::vector<RefObjet> refs = cibles();
    if (refs.size() != 1) return;
    if (!saisieEnCours_) {
        saisie_ = refs.front();
        objetSaisi_ = *doc_.objet(saisie_);
        saisieEnCours_ = true;
    }
    pause_->start();
}

// Clears the flag and the timer first, so this runs once even when the timer, focus loss and
// another edit all call it.
void ProprietesObjet::termineSaisie() {
    if (!saisieEnCours_) return;
    saisieEnCours_ = false;
    pause_->stop();
    const Objet* o = doc_.objet(saisie_);
    // Another object now stands at that place (a band or an object removed meanwhile).
    if (!o || !(*o == objetSaisi_)) return;
    // The box's text becomes the object's lines; identical lines add no step.
    const QStringList lignes = lignesDe(EditTexte_->toPlainText());
    if (lignes == o->lignes) return;
    Objet nouveau = *o;
    nouveau.lignes = lignes;
    doc_.changeObjet(saisie_, nouveau);
}

// Writes pending typing, then inserts expression at the text cursor. The insertion raises
// textChanged, which starts a typing, and the second termineSaisie writes it at once as its own
// step. Returns false with a message unless exactly one text-bearing object is selected.
bool ProprietesObjet::insereTexte(const QString& expression) {
    termineSaisie();
    const std::vector<RefObjet> refs = cibles();
    if (refs.size() != 1 || !porteTexte(doc_.objet(refs.front())->type)) {
        MessageInfo(QStringLiteral("Choisissez d'abord l'objet texte où insérer \"%1\".").arg(expression));
        return false;
    }
    EditTexte_->textCursor().insertText(expression);
    termineSaisie();
    return true;
}

// Finds the bracketed expression around position and returns the indexes of its '[' and ']', or
// {-1, -1}. In "Page [PAGE#]" the brackets are at 5 and 11; positions 6 to 12 give {5, 11},
// position 5 gives none. "[[" is a literal bracket and is skipped; an unclosed '[' stops the
// search.
std::pair<int, int> ProprietesObjet::expressionEn(const QString& ligne, int position) {
    for (int i = 0; i < ligne.size(); ++i) {
        if (ligne.at(i) != QLatin1Char('[')) continue;
        if (i + 1 < ligne.size() && ligne.at(i + 1) == QLatin1Char('[')) {
            ++i;
            continue;
        }
        // As the engine reads it: the first ']' outside quotes closes the expression.
        int fin = -1;
        bool guillemets = false;
        // A quote switches quoting on and off, so a ']' inside a quoted field name does not close
        // the expression.
        for (int j = i + 1; j < ligne.size() && fin < 0; ++j) {
            if (ligne.at(j) == QLatin1Char('"'))
                guillemets = !guillemets;
            else if (ligne.at(j) == QLatin1Char(']') && !guillemets)
                fin = j;
        }
        if (fin < 0) return {-1, -1};
        // Inside the brackets, or just after the closing one.
        if (i < position && position <= fin + 1) return {i, fin};
        // The search goes on after this expression's ']'.
        i = fin;
    }
    return {-1, -1};
}

// Writes pending typing, then finds the expression around the cursor in its block and rewrites its
// inside with the new format, or without any when format is empty. Returns false with a message
// when there is no single text-bearing target or no expression at the cursor.
bool ProprietesObjet::appliqueFormat(const QString& format) {
    termineSaisie();
    const std::vector<RefObjet> refs = cibles();
    QTextCursor curseur = EditTexte_->textCursor();
    const QTextBlock bloc = curseur.block();
    const auto [debut, fin] = expressionEn(bloc.text(), curseur.positionInBlock());
    if (refs.size() != 1 || !porteTexte(doc_.objet(refs.front())->type) || debut < 0) {
        MessageInfo(
            QStringLiteral("Placez le curseur du texte dans une expression entre crochets, par exemple "
                           "[frDBDataSetArticle.\"PRIX_ACHAT\"]."));
        return false;
    }
    QString dedans = bloc.text().mid(debut + 1, fin - debut - 1);
    const int barre = dedans.lastIndexOf(QLatin1Char('|'));
    // An old format after the last '|' is cut off, but only when no quote follows the bar: in
    // X."A|B" the bar is part of the name and stays. With X."P"|n2 and "monnaie" the inside
    // becomes X."P"|monnaie.
    if (barre >= 0 && dedans.indexOf(QLatin1Char('"'), barre) < 0) dedans.truncate(barre);
    if (!format.isEmpty()) dedans += QLatin1Char('|') + format;
    // Replaces only the text between the brackets; the change goes through textChanged and is
    // written by the last termineSaisie as one step.
    QTextCursor remplace(EditTexte_->document());
    remplace.setPosition(bloc.position() + debut + 1);
    remplace.setPosition(bloc.position() + fin, QTextCursor::KeepAnchor);
    remplace.insertText(dedans);
    // The cursor stays after the expression, to format it again.
    remplace.setPosition(bloc.position() + debut + 1 + int(dedans.size()) + 1);
    EditTexte_->setTextCursor(remplace);
    termineSaisie();
    return true;
}

// The chooser opens on the first target's colour; no value means it was cancelled. The mask keeps
// the 0xRRGGBB part, and applique sends the colour under the label quoi with the same kind
// filtering as other edits.
void ProprietesObjet::choisitCouleur(const QString& quoi, const std::function<QColor(const Objet&)>& lit,
                                     const std::function<void(Objet&, const QColor&)>& ecrit) {
    const std::vector<RefObjet> refs = cibles();
    if (refs.empty()) return;
    const std::optional<quint32> choix = presenter().chooseColour(rgb(lit(*doc_.objet(refs.front()))));
    if (!choix) return;
    const QColor c(QRgb(*choix & 0xFFFFFFu));
    applique(quoi, [&](Objet& o) { ecrit(o, c); });
}

// An empty path means the choice was cancelled.
void ProprietesObjet::choisitFichier() {
    const std::vector<RefObjet> refs = cibles();
    if (refs.empty()) return;
    const QString chemin = presenter().chooseOpenFile(
        QStringLiteral("Image de l'objet"), filtreFichiers(QStringLiteral("Images JPEG|*.jpg;*.jpeg")),
        dossierDonnees_);
    if (chemin.isEmpty()) return;
    // A picture of the data folder is named by its file name, so the folder can move.
    const QFileInfo info(chemin);
    // Compares canonical folders, so a picture in the data folder is stored as its bare name, e.g.
    // "logo.jpg", and any other as a full native path; with no data folder the full path is always
    // kept.
    const bool duDossier = !dossierDonnees_.isEmpty() &&
                           QDir(info.absolutePath()).canonicalPath() == QDir(dossierDonnees_).canonicalPath();
    const QString f = duDossier ? info.fileName() : QDir::toNativeSeparators(info.absoluteFilePath());
    applique(QStringLiteral("Image"), [&f](Objet& o) { o.fichier = f; });
}

// Only watches the text box; the event is always passed on, never consumed.
bool ProprietesObjet::eventFilter(QObject* objet, QEvent* evenement) {
    // Leaving the text writes it.
    if (objet == EditTexte_ && evenement->type() == QEvent::FocusOut) termineSaisie();
    return QWidget::eventFilter(objet, evenement);
}

// A 16 by 16 swatch with a dark grey border; an invalid colour shows transparent with a diagonal
// line.
void ProprietesObjet::montreCouleur(QPushButton* b, const QColor& c) {
    QPixmap p(16, 16);
    p.fill(c.isValid() ? c : QColor(Qt::transparent));
    QPainter peintre(&p);
    peintre.setPen(QColor(Qt::darkGray));
    peintre.drawRect(0, 0, 15, 15);
    if (!c.isValid()) peintre.drawLine(0, 15, 15, 0);
    peintre.end();
    b->setIcon(QIcon(p));
}

// Loads the fields from the first target, or from a default object when nothing is selected, and
// shows only the groups that its kind uses.
void ProprietesObjet::actualise() {
    const std::vector<RefObjet> refs = cibles();
    // Typing that was waiting for another object is written once this signal is over.
    if (saisieEnCours_ && (refs.size() != 1 || refs.front() != saisie_))
        QTimer::singleShot(0, this, &ProprietesObjet::termineSaisie);

    // Set for the whole reload so that any signal not blocked below cannot reach applique or
    // texteModifie.
    chargement_ = true;
    const Objet vide;
    const Objet& o = refs.empty() ? vide : *doc_.objet(refs.front());
    const TypeObjet t = o.type;
    const bool un = refs.size() == 1;

    // The object index is shown counting from 1, e.g. the first object of a band reads "objet 1".
    if (refs.empty())
        LabelObjet_->setText(QStringLiteral("Aucun objet sélectionné"));
    else if (!un)
        LabelObjet_->setText(QStringLiteral("%1 objets sélectionnés").arg(refs.size()));
    else
        LabelObjet_->setText(QStringLiteral("%1, objet %2 de la bande %3")
                                 .arg(libelleObjet(t))
                                 .arg(refs.front().objet + 1)
                                 .arg(libelleBande(doc_.modele(), refs.front().bande)));

    const bool texte = t == TypeObjet::Texte;
    // With nothing selected every group is disabled; text, font, layout and line groups stay
    // visible, picture and barcode groups are hidden.
    for (QWidget* g : std::initializer_list<QWidget*>{GroupBoxPlace_, GroupBoxTexte_, GroupBoxPolice_,
                                                      GroupBoxDisposition_, GroupBoxTrait_, GroupBoxImage_,
                                                      GroupBoxCodeBarre_})
        g->setEnabled(!refs.empty());
    GroupBoxTexte_->setVisible(refs.empty() || porteTexte(t));
    GroupBoxPolice_->setVisible(refs.empty() || texte || t == TypeObjet::CodeBarre);
    GroupBoxDisposition_->setVisible(refs.empty() || texte);
    GroupBoxTrait_->setVisible(refs.empty() || texte || t == TypeObjet::Ligne || t == TypeObjet::Cadre);
    Bordures_->setVisible(texte);
    Fond_->setVisible(texte || t == TypeObjet::Cadre);
    SpinRayon_->setVisible(t == TypeObjet::Cadre);
    GroupBoxImage_->setVisible(t == TypeObjet::Image && !refs.empty());
    GroupBoxCodeBarre_->setVisible(t == TypeObjet::CodeBarre && !refs.empty());
    // One text for several objects would make them all the same.
    EditTexte_->setReadOnly(!un);
    // Pictures carry text but get no format list.
    ComboFormat_->setEnabled(un && t != TypeObjet::Image);

    // Each blocker lasts to the end of this method, so the setters below emit nothing.
    const QSignalBlocker b1(EditNom_), b2(SpinX_), b3(SpinY_), b4(SpinLargeur_), b5(SpinHauteur_),
        b6(EditTexte_), b7(ComboPolice_), b8(SpinTaillePolice_), b9(CheckGras_), b10(CheckItalique_),
        b11(CheckSouligne_), b12(ComboAlignement_), b13(ComboVertical_), b14(CheckRetour_), b15(CheckEtire_),
        b16(CheckBordureGauche_), b17(CheckBordureHaut_), b18(CheckBordureDroite_), b19(CheckBordureBas_),
        b20(SpinEpaisseur_), b21(SpinRayon_), b22(EditFichier_), b23(CheckProportions_), b24(CheckLisible_);
    EditNom_->setText(o.nom);
    // A line may go up or to the left of its starting point.
    const double min = t == TypeObjet::Ligne ? -1000 : 0;
    // The minimum is set before the values, so a line's negative length is not clamped to 0.
    SpinLargeur_->setMinimum(min);
    SpinHauteur_->setMinimum(min);
    SpinX_->setValue(o.x);
    SpinY_->setValue(o.y);
    SpinLargeur_->setValue(o.largeur);
    SpinHauteur_->setValue(o.hauteur);
    // What is being typed for this object stays as typed.
    if (!(saisieEnCours_ && un && refs.front() == saisie_)) {
        const QString lignes = o.lignes.join(QLatin1Char('\n'));
        // The text is replaced only when it differs, so the cursor in the box is not moved for
        // nothing.
        if (EditTexte_->toPlainText() != lignes) EditTexte_->setPlainText(lignes);
    }
    ComboPolice_->setCurrentText(o.police.nom);
    SpinTaillePolice_->setValue(o.police.taille);
    CheckGras_->setChecked(o.police.gras);
    CheckItalique_->setChecked(o.police.italique);
    CheckSouligne_->setChecked(o.police.souligne);
    ComboAlignement_->setCurrentIndex(int(o.alignement));
    ComboVertical_->setCurrentIndex(int(o.vertical));
    CheckRetour_->setChecked(o.retour);
    CheckEtire_->setChecked(o.etire);
    CheckBordureGauche_->setChecked(o.bordures & report::BordureGauche);
    CheckBordureHaut_->setChecked(o.bordures & report::BordureHaut);
    CheckBordureDroite_->setChecked(o.bordures & report::BordureDroite);
    CheckBordureBas_->setChecked(o.bordures & report::BordureBas);
    SpinEpaisseur_->setValue(o.epaisseur);
    SpinRayon_->setValue(o.rayon);
    EditFichier_->setText(o.fichier);
    CheckProportions_->setChecked(o.proportions);
    CheckLisible_->setChecked(o.lisible);
    // The colour buttons show their colours as icons.
    montreCouleur(BoutonCouleurPolice_, o.police.couleur);
    montreCouleur(BoutonCouleurTrait_, o.couleurTrait);
    montreCouleur(BoutonFond_, o.fond);
    // Cleared before the blockers go out of scope at the end of the method.
    chargement_ = false;
}

} // namespace concepteur
