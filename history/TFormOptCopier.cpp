/*
 * Builds a modal dialog of check boxes choosing which history fields are copied and whether the
 * field names are copied with them. kColonnes ties each box to its caption, its history field and
 * its option in the options file, and its order is the order of the copied text. The boxes start
 * from the saved options; Oui writes them back and Annuler leaves the file as it was. demande runs
 * the dialog and returns the boxes' state, or nothing when it was not closed by Oui; reponseTest
 * lets a test drive it instead of exec.
 */
#include "history/TFormOptCopier.h"

#include "core/settings/BramvaleOptions.h"
#include "core/shell/FenetreFille.h"
#include "shared/gui/Controles.h"
#include "shared/settings/IniFile.h"
#include "shared/settings/ProgramFolder.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct Colonne {
    const char* texte; // the box's caption
    const char* champ; // the history field it copies
    // Refers to the long-lived option objects, so the table never owns or copies them.
    const settings::BoolOption& option;
};

namespace o = settings::opt;

// In the order of the copied text.
const std::array<Colonne, TFormOptCopier::kNombreChamps> kColonnes{{
    {"&Code article", "Code_article", o::optCopierArticle},
    {"Référe&nce", "Reference", o::optCopierRef},
    {"Dé&signation", "Designation", o::optCopierDesig},
    {"&Quantité", "Quantite", o::optCopierQte},
    {"Da&te du mouvement", "Date_Mouvement", o::optCopierDate},
    {"Mou&vement", "Mouvement", o::optCopierMouv},
    {"&Fournisseur", "Fournisseur", o::optCopierFour},
    {"&Lieu", "Lieu", o::optCopierLieu},
    {"Famill&e", "Famille", o::optCopierFam},
    {"Su&bdivision", "Subdivision", o::optCopierSubd},
    {"Coeffic&ient", "Coefficient", o::optCopierCoef},
    {"I&mputation", "Imputation", o::optCopierImput},
    {"Prix &d'achat", "Prix_achat", o::optCopierPrixAchat},
    {"&Prix pondéré", "Prix_Pondere", o::optCopierPrix},
    {"Prix &ht", "Prix_HT", o::optCopierPrixHT},
    {"Pri&x standard", "Prix_standard", o::optCopierPrixStand},
    {"P&rix total", "PrixTotal", o::optCopierPrixT},
    {"&Joker", "Joker", o::optCopierJoker},
}};

// "OptCopierPrixAchat" -> "CheckBoxPrixAchat": each box is named after its key.
QString nomCase(const settings::BoolOption& option) {
    // Nine characters is the length of the common key prefix "OptCopier", which is dropped.
    return QStringLiteral("CheckBox") + QString::fromLatin1(option.key).mid(9);
}

} // namespace

TFormOptCopier::TFormOptCopier(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormOptCopier"));
    setWindowTitle(QStringLiteral("Options copier"));
    setModal(true);

    auto* groupe = new QGroupBox(QStringLiteral("Choix des champs"), this);
    groupe->setObjectName(QStringLiteral("GroupBoxChamps"));
    auto* g = new QGridLayout(groupe);
    // Three columns, filled column by column, in the order of the copied text.
    constexpr int kRangs = 6;
    for (int i = 0; i < kNombreChamps; ++i) {
        const Colonne& c = kColonnes[static_cast<size_t>(i)];
        auto* b = new QCheckBox(QString::fromUtf8(c.texte), groupe);
        b->setObjectName(nomCase(c.option));
        // cases_ shares the index of kColonnes, which lets lit, options and BitBtnOuiClick walk
        // the boxes and the options together.
        cases_[static_cast<size_t>(i)] = b;
        // Row i % 6 and column i / 6, so the eighteen fields fill three columns: index 7, "Lieu",
        // lands in row 1 of column 1.
        g->addWidget(b, i % kRangs, i / kRangs);
    }
    CheckBoxNomChamps_ = new QCheckBox(QStringLiteral("Nom des champs"), this);
    CheckBoxNomChamps_->setObjectName(QStringLiteral("CheckBoxNomChamps"));
    indice(CheckBoxNomChamps_, QStringLiteral("Copier le nom des champs"));

    BitBtnOui_ = bouton(this, "BitBtnOui", QStringLiteral("&Oui"), QStyle::SP_DialogYesButton);
    // Enter validates the dialog.
    BitBtnOui_->setDefault(true);
    BitBtnAnnuler_ = bouton(this, "BitBtnAnnuler", QStringLiteral("&Annuler"), QStyle::SP_DialogCancelButton);
    connect(BitBtnOui_, &QPushButton::clicked, this, &TFormOptCopier::BitBtnOuiClick);
    connect(BitBtnAnnuler_, &QPushButton::clicked, this, &TFormOptCopier::BitBtnAnnulerClick);

    auto* boutons = new QHBoxLayout;
    boutons->addWidget(CheckBoxNomChamps_);
    boutons->addStretch(1);
    boutons->addWidget(BitBtnOui_);
    boutons->addWidget(BitBtnAnnuler_);
    auto* forme = new QVBoxLayout(this);
    forme->addWidget(groupe);
    forme->addLayout(boutons);
    // The window takes the size its contents need and cannot be resized.
    forme->setSizeConstraint(QLayout::SetFixedSize);
    shell::installeAide(this, kPageAide);

    // The boxes start from the saved options.
    const Options kept = lit();
    for (int i = 0; i < kNombreChamps; ++i)
        cases_[static_cast<size_t>(i)]->setChecked(kept.champs[static_cast<size_t>(i)]);
    CheckBoxNomChamps_->setChecked(kept.nomChamps);
}

TFormOptCopier::~TFormOptCopier() = default;

TFormOptCopier::Options TFormOptCopier::lit() {
    Options r;
    IniFile f(settings::cheminOptions(settings::programDir()));
    for (int i = 0; i < kNombreChamps; ++i)
        r.champs[static_cast<size_t>(i)] = settings::lire(f, kColonnes[static_cast<size_t>(i)].option);
    r.nomChamps = settings::lire(f, o::optCopierNomChamps);
    return r;
}

QString TFormOptCopier::champ(Champ c) {
    // The enumerator's value indexes kColonnes directly, so the enumeration must follow the
    // table's order.
    return QString::fromLatin1(kColonnes[static_cast<size_t>(c)].champ);
}

TFormOptCopier::Options TFormOptCopier::options() const {
    Options r;
    // Reads the boxes as they stand now, not the file.
    for (int i = 0; i < kNombreChamps; ++i)
        r.champs[static_cast<size_t>(i)] = cases_[static_cast<size_t>(i)]->isChecked();
    r.nomChamps = CheckBoxNomChamps_->isChecked();
    return r;
}

void TFormOptCopier::BitBtnOuiClick() {
    const Options r = options();
    {
        IniFile f(settings::cheminOptions(settings::programDir()));
        for (int i = 0; i < kNombreChamps; ++i)
            settings::ecrire(f, kColonnes[static_cast<size_t>(i)].option, r.champs[static_cast<size_t>(i)]);
        settings::ecrire(f, o::optCopierNomChamps, r.nomChamps);
        // A file that cannot be written says so itself; the copy goes on with the boxes as shown.
        f.close();
    }
    // In the shown code only this click sets oui_ to true, and demande reads it to tell Oui from
    // any other closing.
    oui_ = true;
    accept();
}

void TFormOptCopier::BitBtnAnnulerClick() {
    oui_ = false;
    reject();
}

std::optional<TFormOptCopier::Options> TFormOptCopier::demande(QWidget* parent) {
    TFormOptCopier d(parent);
    if (reponseTest) {
        // With the hook set, the dialog is shown without blocking and the hook acts on it in place
        // of the user.
        d.show();
        reponseTest(d);
    } else {
        d.exec();
    }
    // Annuler, or any closing that does not go through Oui, gives no options.
    if (!d.oui()) return std::nullopt;
    // The same state that Oui has just written to the options file.
    return d.options();
}
