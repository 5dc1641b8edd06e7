// The labels of a reception: kept in the label list, or printed once the reception has landed, on
// the reception's own sheet grid from the start cell chosen.
#include "tests/movements_arrivage/ArrivageFixture.h"

#include <QDir>
#include <QDirIterator>

#include <variant>

namespace arrivage {
namespace {

// The top-left corners of the "Art:" captions of a page: one per label.
std::vector<QPointF> etiquettesDe(const report::Page& page) {
    std::vector<QPointF> r;
    for (const auto& p : page.primitives)
        if (const auto* t = std::get_if<report::PrimTexte>(&p); t && t->texte == QStringLiteral("Art:"))
            r.push_back(t->rect.topLeft());
    return r;
}

bool contientTexte(const report::Page& page, const QString& texte) {
    for (const auto& p : page.primitives) {
        if (const auto* t = std::get_if<report::PrimTexte>(&p); t && t->texte.contains(texte)) return true;
        if (const auto* c = std::get_if<report::PrimCodeBarre>(&p); c && c->donnees == texte) return true;
    }
    return false;
}

QStringList pdfs(const QString& dossier) {
    QStringList r;
    QDirIterator it(dossier, {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << it.next();
    return r;
}

class EtiquettesArrivage : public ArrivageTest {};

TEST_F(EtiquettesArrivage, LabelsInTheListAddOneLineWithTheNumberAsked) {
    choixEtiquettes(TFormArrivage::DansListe);
    ouvre();
    EXPECT_TRUE(enfant<QRadioButton>("RadioButtonDansListe")->isChecked());
    enfant<binding::DBNavigator>("DBNavigatorRecommandation")->clique(binding::DBNavigator::Next);
    quantite()->setText(QStringLiteral("5"));
    enfant<QSpinBox>("SpinNbrEtiquettes")->setValue(12);
    presenter.expectQuestion(true);
    bouton("BitBtnOui")->click();
    EXPECT_EQ(presenter.texts(QStringLiteral("ouiannuler")),
              QStringList{kQuestion + QStringLiteral("Etiquette(s) mémorisée(s) dans une liste.")});
    EXPECT_EQ(fichiers.listeEtiquettes(),
              (std::vector<EntreeListe>{{QStringLiteral("A100"), 12, QStringLiteral("Stocker au sec")}}));
    EXPECT_EQ(fichiers.stock(QStringLiteral("A100")), 25.0);
    EXPECT_TRUE(w->pagesEtiquettes().pages.empty());
}

// From the third column of the seventh row: the first label takes the last cell of the sheet, the
// second begins a new page. The label is the article received, though its line was closed and
// the window moved on to the next one.
TEST_F(EtiquettesArrivage, LabelsPrintedFromTheLastCellGoOnToANewPage) {
    choixEtiquettes(TFormArrivage::AvecValidation);
    ouvre();
    quantite()->setText(QStringLiteral("6"));
    enfant<QSpinBox>("SpinNbrEtiquettes")->setValue(2);
    enfant<QSpinBox>("SpinHorizontal")->setValue(3);
    enfant<QSpinBox>("SpinVertical")->setValue(7);
    presenter.expectQuestion(true);
    bouton("BitBtnOui")->click();
    EXPECT_EQ(presenter.texts(QStringLiteral("ouiannuler")),
              QStringList{kQuestion + QStringLiteral("AVEC impression d'étiquette(s).")});
    EXPECT_FALSE(fichiers.ligne(QStringLiteral("A100")));
    EXPECT_EQ(ligneCourante(), QStringLiteral("B200"));

    const report::PagesEtat& pages = w->pagesEtiquettes();
    ASSERT_EQ(pages.pages.size(), 2u);
    const auto premiere = etiquettesDe(pages.pages[0]);
    const auto seconde = etiquettesDe(pages.pages[1]);
    ASSERT_EQ(premiere.size(), 1u);
    ASSERT_EQ(seconde.size(), 1u);
    // The reception's grid: cells 66 mm apart across and 38 mm down.
    EXPECT_NEAR(premiere[0].x() - seconde[0].x(), 2 * 66.0, 0.01);
    EXPECT_NEAR(premiere[0].y() - seconde[0].y(), 6 * 38.0, 0.01);
    for (const auto& page : pages.pages) {
        EXPECT_TRUE(contientTexte(page, QStringLiteral("A100")));
        EXPECT_FALSE(contientTexte(page, QStringLiteral("B200")));
    }
    // Printed once the reception had landed; the window is back on the lines.
    EXPECT_EQ(fichiers.stock(QStringLiteral("A100")), 26.0);
    EXPECT_FALSE(enfant<QWidget>("ProgressBar1")->isVisible());
    EXPECT_FALSE(shell::etat().ImpressionEnCours);
    EXPECT_EQ(data->TableArticle.master(), &data->TableEnCours);
    EXPECT_EQ(data->TableArticle.field("CODE_ARTICLE").asString(), QStringLiteral("B200"));
    EXPECT_TRUE(fichiers.listeEtiquettes().empty());
    // Without a printer the sheet goes to a PDF of the prints folder.
    EXPECT_EQ(pdfs(folders.data).size() + pdfs(folders.program).size(), 1)
        << presenter.texts().join(u'|').toStdString();
}

// The count given is the one printed; no label at all leaves the pages empty.
TEST_F(EtiquettesArrivage, WithoutLabelsNothingIsPrintedOrListed) {
    ouvre();
    recoit(QStringLiteral("2"));
    EXPECT_TRUE(w->pagesEtiquettes().pages.empty());
    EXPECT_TRUE(fichiers.listeEtiquettes().empty());
    EXPECT_TRUE(pdfs(folders.data).isEmpty());
}

} // namespace
} // namespace arrivage
