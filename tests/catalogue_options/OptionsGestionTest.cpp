// The article options dialog: what it shows from the option file, what "&Oui" writes and when
// it recalculates the articles.
#include "catalogue/TFormOptionsGestion.h"
#include "core/settings/BramvaleOptions.h"
#include "shared/settings/IniFile.h"
#include "tests/catalogue_options/CatalogueFixture.h"
#include "tests/support/Widgets.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using testsupport::widget;

namespace {

// The two lines TFormAlerte shows when the price mode changes; the tests compare them with
// f.lignes().
const QStringList kAlerte{
    QStringLiteral("Vous avez choisi de modifier le calcul du prix HT"),
    QStringLiteral("Tous les articles vont être recalculés, sauf à partir de l'option \"Prix TTC\"")};

class OptionsGestion : public CatalogueTest {
protected:
    // The option file the dialog reads and writes, in the program folder.
    QString fichier() const { return folders.program + QStringLiteral("/bramvale.opt"); }
    // Writes the bytes exactly as given over any earlier content, with the CRLF lines the tests
    // pass.
    void ecritOptions(const QByteArray& texte) {
        QFile f(fichier());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texte);
    }
    // The GesArt keys as the file holds them; "-" for a missing key.
    QStringList cles() {
        IniFile f(fichier(), IniFile::Access::ReadOnly);
        QStringList out;
        // The order is fixed: the three boxes, the two radio groups, then the text. The tests
        // compare whole lists in this order.
        for (const char* k :
             {"CocheCodeChange", "CocheCodeFourn", "CocheCode128b", "RadioType", "RadioPrixHT", "Texttva"})
            out << (f.keyExists(QStringLiteral("GesArt"), QString::fromLatin1(k))
                        ? f.readString(QStringLiteral("GesArt"), QString::fromLatin1(k), QString())
                        : QStringLiteral("-"));
        return out;
    }
    // A radio button is named after its group box plus an index, such as "RadioPrixHT1", and is
    // looked up inside that box.
    QRadioButton* choix(TFormOptionsGestion& d, const char* groupe, int i) {
        auto* g = widget<QGroupBox>(&d, QString::fromLatin1(groupe));
        return widget<QRadioButton>(g, QStringLiteral("%1%2").arg(QString::fromLatin1(groupe)).arg(i));
    }
    // Articles whose VAT rate is not the first of the VAT table: recalculating them in
    // standard-price mode posts each one, which gives it the first rate.
    void articlesATva() {
        essai::ajoute(folders.data, "TableTva", {{"TVA", 20.0}, {"Designation", QStringLiteral("Normal")}});
        // 5,5 differs from the table's only rate, 20,0, so a recalculation shows up as the rate
        // moving to 20,0.
        article(QStringLiteral("A1"), QStringLiteral("OUTIL"), 10.0, 12.0, {{"TVA", 5.5}});
        article(QStringLiteral("A2"), QStringLiteral("OUTIL"), 10.0, 12.0, {{"TVA", 5.5}});
    }
};

TEST_F(OptionsGestion, WithoutTheKeysTheDialogShowsItsDefaultsAndOuiWritesThem) {
    ouvre();
    ASSERT_EQ(data->RadioType, 0);
    TFormOptionsGestion d(*data);
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Options gestion des articles"));
    EXPECT_TRUE(widget<QCheckBox>(&d, QStringLiteral("CocheCodeChange"))->isChecked());
    EXPECT_FALSE(widget<QCheckBox>(&d, QStringLiteral("CocheCodeFourn"))->isChecked());
    EXPECT_FALSE(widget<QCheckBox>(&d, QStringLiteral("CocheCode128b"))->isChecked());
    // The second management type, though the program reads a missing type as the first.
    EXPECT_TRUE(choix(d, "RadioType", 1)->isChecked());
    EXPECT_TRUE(choix(d, "RadioPrixHT", 0)->isChecked());
    EXPECT_EQ(widget<QLineEdit>(&d, QStringLiteral("EditTexttva"))->text(), QStringLiteral("TVA"));
    // Any alert here fails the test: with the price mode unchanged, "BitBtnOui" must save without
    // asking.
    TFormAlerte::reponseTest = [](TFormAlerte&) { ADD_FAILURE() << "the price mode did not change"; };
    widget<QPushButton>(&d, QStringLiteral("BitBtnOui"))->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The defaults shown are written out, RadioType included as 1.
    EXPECT_EQ(cles(), (QStringList{"1", "0", "0", "1", "0", "TVA"}));
    // Saving also updates the copy held in data.
    EXPECT_EQ(data->RadioType, 1);
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(OptionsGestion, ShowsTheFileAsItIsEachTimeItOpens) {
    // RadioPrixHT=2 selects the third button.
    ecritOptions("[GesArt]\r\nCocheCodeChange=0\r\nCocheCodeFourn=1\r\nCocheCode128b=1\r\nRadioType=0\r\n"
                 "RadioPrixHT=2\r\nTexttva=IVA\r\n");
    ouvre();
    TFormOptionsGestion d(*data);
    d.show();
    EXPECT_FALSE(widget<QCheckBox>(&d, QStringLiteral("CocheCodeChange"))->isChecked());
    EXPECT_TRUE(widget<QCheckBox>(&d, QStringLiteral("CocheCodeFourn"))->isChecked());
    EXPECT_TRUE(widget<QCheckBox>(&d, QStringLiteral("CocheCode128b"))->isChecked());
    EXPECT_TRUE(choix(d, "RadioType", 0)->isChecked());
    EXPECT_TRUE(choix(d, "RadioPrixHT", 2)->isChecked());
    EXPECT_EQ(widget<QLineEdit>(&d, QStringLiteral("EditTexttva"))->text(), QStringLiteral("IVA"));
    d.hide();
    // The rewrite drops RadioType and the boxes, so showing the dialog again must read the file
    // afresh rather than keep the first values.
    ecritOptions("[GesArt]\r\nRadioPrixHT=1\r\nTexttva=VAT\r\n");
    d.show();
    EXPECT_TRUE(choix(d, "RadioPrixHT", 1)->isChecked());
    // A missing RadioType again shows as the second type.
    EXPECT_TRUE(choix(d, "RadioType", 1)->isChecked());
    EXPECT_EQ(widget<QLineEdit>(&d, QStringLiteral("EditTexttva"))->text(), QStringLiteral("VAT"));
}

TEST_F(OptionsGestion, ANewPriceModeAnsweredAnnulerIsSavedWithoutRecalculation) {
    articlesATva();
    ouvre();
    TFormOptionsGestion d(*data);
    d.show();
    choix(d, "RadioPrixHT", 1)->click();
    widget<QLineEdit>(&d, QStringLiteral("EditTexttva"))->setText(QStringLiteral("TPS"));
    QStringList vues;
    // Records the alert's lines, then answers "BitBtnAnnuler".
    TFormAlerte::reponseTest = [&](TFormAlerte& f) {
        vues = f.lignes();
        widget<QPushButton>(&f, QStringLiteral("BitBtnAnnuler"))->click();
    };
    widget<QPushButton>(&d, QStringLiteral("BitBtnOui"))->click();
    EXPECT_EQ(vues, kAlerte);
    // Annuler in the alert only skips the recalculation; the dialog is still accepted.
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The new price mode and text are saved even so.
    EXPECT_EQ(cles(), (QStringList{"1", "0", "0", "1", "1", "TPS"}));
    EXPECT_EQ(data->RadioPrixHT, 1);
    EXPECT_EQ(data->Texttva, QStringLiteral("TPS"));
    // The rates stay at 5,5 because no article was posted; "recalculated" is only the failure
    // message.
    EXPECT_EQ(lu(QStringLiteral("A1"), "TVA").toDouble(), 5.5) << "recalculated";
    EXPECT_EQ(lu(QStringLiteral("A2"), "TVA").toDouble(), 5.5) << "recalculated";
}

TEST_F(OptionsGestion, ANewPriceModeAnsweredOuiRecalculatesThenSaves) {
    articlesATva();
    ouvre();
    TFormOptionsGestion d(*data);
    d.show();
    choix(d, "RadioPrixHT", 1)->click();
    // "BitBtnOui" in the alert starts the recalculation before the options are saved.
    TFormAlerte::reponseTest = [](TFormAlerte& f) {
        widget<QPushButton>(&f, QStringLiteral("BitBtnOui"))->click();
    };
    widget<QPushButton>(&d, QStringLiteral("BitBtnOui"))->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Each article was posted and took the table's first rate, 20,0.
    EXPECT_EQ(lu(QStringLiteral("A1"), "TVA").toDouble(), 20.0);
    EXPECT_EQ(lu(QStringLiteral("A2"), "TVA").toDouble(), 20.0);
    EXPECT_EQ(cles().at(4), QStringLiteral("1"));
    EXPECT_EQ(data->RadioPrixHT, 1);
    EXPECT_TRUE(presenter.shown.empty());
}

// The recalculation is one unit of work: a failure part-way leaves every article as it was.
TEST_F(OptionsGestion, ARecalculationThatFailsPartWayChangesNoArticle) {
    articlesATva();
    ouvre();
    auto regle = data->TableArticle.beforePost;
    int posts = 0;
    // Here the record rule runs first and the throw follows, so the second post fails after its
    // rule has passed.
    data->TableArticle.beforePost = [&](store::Table& t) {
        regle(t);
        if (++posts == 2)
            throw store::StoreError(store::StoreError::Kind::Constraint, QStringLiteral("Refus de l'essai"));
    };
    TFormOptionsGestion d(*data);
    d.show();
    choix(d, "RadioPrixHT", 1)->click();
    TFormAlerte::reponseTest = [](TFormAlerte& f) {
        widget<QPushButton>(&f, QStringLiteral("BitBtnOui"))->click();
    };
    widget<QPushButton>(&d, QStringLiteral("BitBtnOui"))->click();
    data->TableArticle.beforePost = regle;
    // The error shown is the store error's own text, and nothing more.
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), QStringList{QStringLiteral("Refus de l'essai")});
    // Both articles keep 5,5, although one post had gone through.
    EXPECT_EQ(lu(QStringLiteral("A1"), "TVA").toDouble(), 5.5);
    EXPECT_EQ(lu(QStringLiteral("A2"), "TVA").toDouble(), 5.5);
}

TEST_F(OptionsGestion, AnnulerChangesNothing) {
    ecritOptions("[GesArt]\r\nRadioPrixHT=0\r\n");
    ouvre();
    TFormOptionsGestion d(*data);
    d.show();
    // Two controls are changed, so Annuler must discard both.
    choix(d, "RadioPrixHT", 2)->click();
    widget<QCheckBox>(&d, QStringLiteral("CocheCode128b"))->click();
    auto* annuler = widget<QPushButton>(&d, QStringLiteral("BitBtnAnnuler"));
    EXPECT_EQ(annuler->toolTip(), QStringLiteral("Annule et ferme la fenêtre"));
    annuler->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // The file is as written: RadioPrixHT is still 0 and every other key is still missing.
    EXPECT_EQ(cles(), (QStringList{"-", "-", "-", "-", "0", "-"}));
    EXPECT_EQ(data->RadioPrixHT, 0);
}

} // namespace
