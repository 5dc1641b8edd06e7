/*
 * Runs the appearance dialog. FormCreate() fills it from Apparence and the options file and
 * remembers the focus and grid colours it opened with. The colour buttons save through Apparence
 * at once, the gradient stays in haut_ and bas_ until confirmed, and the slider changes the zoom
 * in memory. BitBtnOuiClick() writes the options file, applies every value and saves the gradient,
 * while reject() puts back and saves the opening colours. ferme_ makes that restore run at most
 * once, and never after Oui.
 */
#include "core/appearance/TFormApparence.h"

#include "ui_TFormApparence.h"

#include "core/appearance/Apparence.h"
#include "core/binding/TableModel.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/settings/BramvaleOptions.h"
#include "shared/Presenter.h"
#include "shared/settings/IniFile.h"

#include <QShortcut>
#include <QStandardItemModel>

#include <exception>

namespace {

apparence::Apparence& valeurs() {
    return apparence::Apparence::instance();
}

// Shown when no table is at hand: a few designations as the article grid would show them.
const char* const kModeles[] = {
    "Foret HSS diamètre 6 mm", "Clé mixte de 13",          "Gants de manutention T9",
    "Disque à tronçonner 125", "Forêt béton 8 x 120",      "Embout de vissage PZ2",
    "Lunettes de protection",  "Ruban adhésif toilé 50 m", "Mèche à bois 10 mm",
};

} // namespace

TFormApparence::TFormApparence(TDataModuleBramVale* module, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormApparence>()) {
    ui->setupUi(this);
    connect(ui->BitBtnOui, &QPushButton::clicked, this, &TFormApparence::BitBtnOuiClick);
    connect(ui->BitBtnAnnuler, &QPushButton::clicked, this, &TFormApparence::BitBtnAnnulerClick);
    connect(ui->BitBtnAide, &QPushButton::clicked, this, &TFormApparence::BitBtnAideClick);
    connect(ui->BitBtnCouleurs, &QPushButton::clicked, this, &TFormApparence::BitBtnCouleursClick);
    connect(ui->BitBtnCouleursGrille, &QPushButton::clicked, this,
            &TFormApparence::BitBtnCouleursGrilleClick);
    connect(ui->BitBtnHaut, &QPushButton::clicked, this, &TFormApparence::BitBtnHautClick);
    connect(ui->BitBtnBas, &QPushButton::clicked, this, &TFormApparence::BitBtnBasClick);
    connect(ui->TrackBarZoom, &QSlider::valueChanged, this, &TFormApparence::TrackBarZoomChange);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &TFormApparence::BitBtnAideClick);
    // The panel shows the focus colour whoever changes it.
    connect(&valeurs(), &apparence::Apparence::couleurFocusChanged, this, [this] { peintPanelCouleur(); });
    FormCreate(module);
}

TFormApparence::~TFormApparence() = default;

void TFormApparence::FormCreate(TDataModuleBramVale* module) {
    // Taken before any button can change them, for reject() to restore.
    focusOuverture_ = valeurs().couleurFocus();
    grilleOuverture_ = valeurs().couleurGrille();
    const QString dossier = valeurs().dossierProgramme();
    {
        // The two check boxes start from the options file on disk, not from the values in
        // Apparence.
        IniFile f(settings::cheminOptions(dossier));
        ui->CheckBoxMaximise->setChecked(settings::lire(f, settings::opt::maximise));
        ui->CheckBoxStyleMenu->setChecked(settings::lire(f, settings::opt::optStylemenu));
    }
    {
        // Blocked so that setting the slider's start value does not run TrackBarZoomChange.
        const QSignalBlocker b(ui->TrackBarZoom);
        ui->TrackBarZoom->setValue(valeurs().zoom());
    }
    ui->LabelValeurZoom->setText(QStringLiteral("%1 %").arg(valeurs().zoom()));
    // Scales the filled dialog by the current zoom.
    apparence::appliqueZoom(this);
    // Local copies: the gradient buttons change only these until Oui.
    haut_ = valeurs().degradeHaut();
    bas_ = valeurs().degradeBas();
    peintDegrade();
    peintPanelCouleur();

    // The sample grid never moves the article table under the window that opened the dialog.
    ui->DBColorGridModele->setMovesHandle(false);
    if (module && module->TableArticle.isOpen()) {
        // A read-only view of one column, so the sample can neither edit articles nor, with
        // setMovesHandle(false), move their handle.
        auto* modele =
            new binding::TableModel(module->TableArticle, QStringList{QStringLiteral("DESIGNATION")}, this);
        modele->setReadOnly(true);
        ui->DBColorGridModele->setTableModel(modele);
    } else {
        // One column with one non-editable row per entry of kModeles.
        auto* modele = new QStandardItemModel(0, 1, this);
        modele->setHorizontalHeaderLabels({QStringLiteral("DESIGNATION")});
        for (const char* d : kModeles) {
            auto* item = new QStandardItem(QString::fromUtf8(d));
            item->setEditable(false);
            modele->appendRow(item);
        }
        ui->DBColorGridModele->setModel(modele);
    }
    ui->DBColorGridModele->horizontalHeader()->setStretchLastSection(true);
}

void TFormApparence::peintPanelCouleur() {
    QPalette p = ui->PanelCouleur->palette();
    p.setColor(QPalette::Window, valeurs().couleurFocus());
    ui->PanelCouleur->setPalette(p);
}

void TFormApparence::peintDegrade() {
    ui->PanelDegrade->setCouleurs(haut_, bas_);
}

void TFormApparence::TrackBarZoomChange(int value) {
    // In force at once for the windows opened afterwards; saved only by "&Oui".
    valeurs().setZoom(value);
    ui->LabelValeurZoom->setText(QStringLiteral("%1 %").arg(value));
}

void TFormApparence::BitBtnCouleursClick() {
    // The colour dialog saves the new colour itself; a cancel leaves it as it was.
    apparence::choisitCouleurFocus();
    peintPanelCouleur();
}

void TFormApparence::BitBtnCouleursGrilleClick() {
    // Same path as the grid's own menu, so the sample and every other grid repaint through
    // couleurGrilleChanged.
    ui->DBColorGridModele->CouleurLigneClick();
}

std::optional<QColor> TFormApparence::choisitDegrade(const QColor& initial) {
    try {
        // Converted to the 0x00RRGGBB form the presenter's dialog takes, and back; an empty result
        // leaves nullopt.
        if (const auto c = presenter().chooseColour(apparence::versRgb(initial)))
            return apparence::depuisRgb(*c);
    } catch (const std::exception&) {
        // A dialog that throws reports the failure and counts as cancelled.
        MessageErreur(QStringLiteral("Impossible de charger la boite de dialogue de sélection de couleurs"));
    }
    return std::nullopt;
}

void TFormApparence::BitBtnHautClick() {
    if (const auto c = choisitDegrade(haut_)) {
        haut_ = *c;
        peintDegrade();
    }
}

void TFormApparence::BitBtnBasClick() {
    if (const auto c = choisitDegrade(bas_)) {
        bas_ = *c;
        peintDegrade();
    }
}

void TFormApparence::BitBtnAideClick() {
    emit aideDemandee(kPageAide);
}

void TFormApparence::BitBtnOuiClick() {
    auto& a = valeurs();
    // Saved again although the colour dialog already saved it, so the file holds the value now in
    // memory.
    a.enregistreCouleurFocus();
    const bool maximise = ui->CheckBoxMaximise->isChecked();
    const bool menuStandard = ui->CheckBoxStyleMenu->isChecked();
    // All three are read from the widgets, not from Apparence, before the file is written.
    const int zoom = ui->TrackBarZoom->value();
    {
        IniFile f(settings::cheminOptions(a.dossierProgramme()));
        settings::ecrire(f, settings::opt::maximise, maximise);
        settings::ecrire(f, settings::opt::optStylemenu, menuStandard);
        // Written "Zoom", read "zoom": keys match without regard to case.
        f.writeInteger(QString::fromLatin1(settings::opt::zoom.section), QStringLiteral("Zoom"), zoom);
    }
    a.setZoom(zoom);
    a.setMenuStandard(menuStandard);
    a.setMaximise(maximise);
    // The gradient reaches Apparence only here and is then saved to color.ini.
    a.setDegrade(haut_, bas_);
    a.enregistreDegrade();
    // Set before accept(), so a reject() reaching the dialog afterwards skips the colour restore.
    ferme_ = true;
    accept();
}

void TFormApparence::BitBtnAnnulerClick() {
    reject();
}

void TFormApparence::reject() {
    if (!ferme_) {
        // The colours are put back as they were when the dialog opened, in memory and in the
        // file; the zoom moved with the slider stays in force until the program ends.
        ferme_ = true;
        auto& a = valeurs();
        // Restored and saved even when unchanged; the gradient needs nothing, as Apparence never
        // received haut_ and bas_.
        a.setCouleurFocus(focusOuverture_);
        a.enregistreCouleurFocus();
        a.setCouleurGrille(grilleOuverture_);
        a.enregistreCouleurGrille();
    }
    QDialog::reject();
}
