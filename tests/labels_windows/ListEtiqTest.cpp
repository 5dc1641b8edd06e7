// The label list: the counts of the entries chosen, the print of those entries in the order
// chosen, what is deleted after it (and what is kept when the print failed or the user said
// Cancel), "Effaçer" and the rights.
#include "tests/labels_windows/EtiquettesFixture.h"

#include <QProgressBar>

namespace {

using binding::DBNavigator;
using shell::Commande;

class ListEtiq : public EtiquettesTest {
protected:
    ListEtiq() {
        for (const char* c : {"A100", "B200", "C300", "D400"})
            article(QString::fromLatin1(c));
    }
    TFormListEtiq* ouvreListe() { return ouvre<TFormListEtiq>(Commande::ListeEtiquettes); }
    static QPushButton* imprimer(QWidget* w) { return enfant<QPushButton>(w, "BitBtnImprime"); }
    static QPushButton* effacer(QWidget* w) { return enfant<QPushButton>(w, "BitBtnSup"); }
    static QString comptes(QWidget* w) { return texte(w, "LabelNbrEtiq") + u'/' + texte(w, "LabelNbrFeuille"); }
};

TEST_F(ListEtiq, CountsTheLabelsAndSheetsOfTheEntriesChosen) {
    entree("A100", 10);
    entree("B200", 7);
    entree("C300", 10);
    entree("D400", 5);
    demarre();
    TFormListEtiq* w = ouvreListe();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Liste étiquettes"));
    auto* grille = enfant<TDBColorGrid>(w, "DBColorGrid1");
    EXPECT_EQ(grille->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Article"));
    EXPECT_EQ(grille->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Qté Etiq"));
    EXPECT_EQ(grille->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Recommandation"));
    EXPECT_EQ(enfant<DBNavigator>(w, "DBNavigator1")->nombreBoutonsVisibles(), 5);
    // Nothing chosen at first: nothing counted, nothing to print.
    EXPECT_EQ(comptes(w), QStringLiteral("0/0"));
    EXPECT_FALSE(imprimer(w)->isEnabled());
    EXPECT_TRUE(effacer(w)->isEnabled());

    choisit(w, 0, Qt::NoModifier);
    EXPECT_EQ(comptes(w), QStringLiteral("10/1"));
    EXPECT_TRUE(imprimer(w)->isEnabled());
    // Shift and the arrow keys extend the choice: the counts follow the keys.
    QTest::keyClick(grille, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(comptes(w), QStringLiteral("17/1"));
    // Ctrl+click takes a row out again, or adds one.
    choisit(w, 1);
    EXPECT_EQ(comptes(w), QStringLiteral("10/1"));
    choisit(w, 2);
    choisit(w, 3);
    EXPECT_EQ(comptes(w), QStringLiteral("25/2"));
    // From the seventh row the first sheet has three labels left, the other 22 take two more.
    saisit(w, "MaskEditColorEtiqVert", QStringLiteral("7"));
    EXPECT_EQ(comptes(w), QStringLiteral("25/3"));
    // A start outside the sheet counts no sheet.
    saisit(w, "MaskEditColorEtiqHoriz", QStringLiteral("5"));
    EXPECT_EQ(comptes(w), QStringLiteral("25/-"));
    saisit(w, "MaskEditColorEtiqHoriz", QStringLiteral("1"));
    choisit(w, 0);
    EXPECT_EQ(comptes(w), QStringLiteral("15/2"));
    // Using the navigator lets the choice go.
    ASSERT_TRUE(enfant<DBNavigator>(w, "DBNavigator1")->clique(DBNavigator::First));
    EXPECT_EQ(comptes(w), QStringLiteral("0/0"));
    EXPECT_FALSE(imprimer(w)->isEnabled());
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

TEST_F(ListEtiq, PrintsTheEntriesChosenInTheirOrderAndCancelKeepsThem) {
    SAUTE_SI_IMPRIMANTE();
    entree("A100", 10, "Fragile");
    entree("B200", 7);
    entree("C300", 10, "Stock atelier");
    entree("D400", 5);
    demarre();
    TFormListEtiq* w = ouvreListe();
    choisitLignes(w, {3, 0, 2});
    saisit(w, "MaskEditColorEtiqVert", QStringLiteral("7"));
    ASSERT_EQ(comptes(w), QStringLiteral("25/3"));
    presenter.expectQuestion(false);
    imprimer(w)->click();
    const QString t = seulPdf();
    EXPECT_EQ(etiquettes(t), 25);
    // As many sheets as the window said.
    EXPECT_EQ(pages(t), 3);
    // D400 first, on the three cells left of the first sheet plus two; each entry's own text.
    const qsizetype d = t.indexOf(QStringLiteral("Designation D400"));
    const qsizetype a = t.indexOf(QStringLiteral("Designation A100"));
    const qsizetype c = t.indexOf(QStringLiteral("Designation C300"));
    EXPECT_TRUE(d >= 0 && d < a && a < c) << d << ' ' << a << ' ' << c;
    EXPECT_EQ(t.count(QStringLiteral("Fragile")), 10);
    EXPECT_EQ(t.count(QStringLiteral("Stock atelier")), 10);
    EXPECT_FALSE(t.contains(QStringLiteral("B200")));
    ASSERT_EQ(presenter.shown.size(), 2u) << presenter.texts().join(u'|').toStdString();
    EXPECT_TRUE(presenter.shown[0].text.startsWith(QStringLiteral("Aucune imprimante")));
    EXPECT_EQ(presenter.shown[1],
              (ScriptedPresenter::Shown{"ouiannuler", "Suppression et effacement de la sélection"}));
    // Cancel: every entry stays, still chosen, for another try.
    EXPECT_EQ(liste().size(), 4);
    EXPECT_EQ(comptes(w), QStringLiteral("25/3"));
    EXPECT_FALSE(shell::etat().ImpressionEnCours);
    EXPECT_FALSE(enfant<QProgressBar>(w, "ProgressBar1")->isVisible());
}

TEST_F(ListEtiq, YesAfterPrintingDeletesThePrintedEntriesOnly) {
    SAUTE_SI_IMPRIMANTE();
    entree("A100", 1);
    entree("B200", 2);
    entree("C300", 3);
    demarre();
    TFormListEtiq* w = ouvreListe();
    choisitLignes(w, {0, 2});
    presenter.expectQuestion(true);
    imprimer(w)->click();
    EXPECT_EQ(etiquettes(seulPdf()), 4);
    EXPECT_EQ(liste(), QStringList{"B200/2/"});
    EXPECT_EQ(comptes(w), QStringLiteral("0/0"));
    EXPECT_FALSE(imprimer(w)->isEnabled());
    EXPECT_TRUE(effacer(w)->isEnabled());
}

TEST_F(ListEtiq, AnEntryWhoseArticleIsGonePrintsNothingAndTakesNoCell) {
    SAUTE_SI_IMPRIMANTE();
    entree("ZZ999", 3);
    entree("A100", 1);
    demarre();
    TFormListEtiq* w = ouvreListe();
    choisitLignes(w, {0, 1});
    // From the last cell: the gone article's three labels would push A100 to a second sheet.
    saisit(w, "MaskEditColorEtiqHoriz", QStringLiteral("3"));
    saisit(w, "MaskEditColorEtiqVert", QStringLiteral("7"));
    presenter.expectQuestion(false);
    imprimer(w)->click();
    const QString t = seulPdf();
    EXPECT_EQ(etiquettes(t), 1);
    EXPECT_EQ(pages(t), 1);
    EXPECT_TRUE(t.contains(QStringLiteral("Designation A100")));
    EXPECT_FALSE(t.contains(QStringLiteral("ZZ999")));
}

TEST_F(ListEtiq, WhenNothingPrintsNothingIsAskedAndEveryEntryStays) {
    SAUTE_SI_IMPRIMANTE();
    article(QStringLiteral("É500"));
    entree("A100", 2);
    entree("É500", 1);
    entree("B200", 0);
    entree("ZZ999", 4);
    demarre();
    TFormListEtiq* w = ouvreListe();
    // A code that cannot be a barcode, a count of none, an article gone, a start off the sheet.
    struct Cas {
        std::vector<int> lignes;
        const char* horiz;
        const char* genre; // of the one message that says why
        const char* contient;
    };
    const std::vector<Cas> cas{
        {{0, 1}, "1", "erreur", "É500"},
        {{2, 0}, "1", "erreur", "B200"},
        {{3}, "1", "info", "n'existent plus : aucune étiquette n'est imprimée."},
        {{0}, "4", "erreur", "L'étiquette horizontale de départ doit être comprise entre 1 et 3."}};
    for (const Cas& c : cas) {
        presenter.shown.clear();
        saisit(w, "MaskEditColorEtiqHoriz", QString::fromLatin1(c.horiz));
        choisitLignes(w, c.lignes);
        imprimer(w)->click();
        ASSERT_EQ(presenter.shown.size(), 1u) << c.contient;
        EXPECT_EQ(presenter.shown[0].kind, QString::fromLatin1(c.genre));
        EXPECT_TRUE(presenter.shown[0].text.contains(QString::fromUtf8(c.contient)))
            << presenter.shown[0].text.toStdString();
        // No question was asked (the scripted presenter fails on one), nothing was printed.
        EXPECT_TRUE(pdfs().isEmpty());
        EXPECT_EQ(liste().size(), 4);
    }
    EXPECT_FALSE(shell::etat().ImpressionEnCours);
}

TEST_F(ListEtiq, PrintWithNothingChosenSaysSo) {
    entree("A100", 2);
    demarre();
    TFormListEtiq* w = ouvreListe();
    ASSERT_FALSE(imprimer(w)->isEnabled());
    QMetaObject::invokeMethod(w, "BitBtnImprimeClick");
    EXPECT_EQ(presenter.texts(QStringLiteral("info")), QStringList{"Sélectionner les lignes à imprimer"});
}

TEST_F(ListEtiq, ErasesTheEntriesChosenOrTheCurrentOneAndGreysWhenEmpty) {
    entree("A100", 1);
    entree("B200", 2);
    entree("C300", 3);
    entree("D400", 4);
    demarre();
    TFormListEtiq* w = ouvreListe();
    const QString question = QStringLiteral("Souhaitez-vous supprimer les lignes sélectionnées ?");
    choisitLignes(w, {1, 3});
    presenter.expectQuestion(false);
    effacer(w)->click();
    EXPECT_EQ(liste().size(), 4);
    presenter.expectQuestion(true);
    effacer(w)->click();
    EXPECT_EQ(presenter.texts(QStringLiteral("ouinon")), QStringList({question, question}));
    EXPECT_EQ(liste(), QStringList({"A100/1/", "C300/3/"}));
    EXPECT_EQ(comptes(w), QStringLiteral("0/0"));
    EXPECT_FALSE(imprimer(w)->isEnabled());
    // Nothing chosen: the current entry goes.
    ASSERT_TRUE(enfant<DBNavigator>(w, "DBNavigator1")->clique(DBNavigator::Last));
    presenter.expectQuestion(true);
    effacer(w)->click();
    EXPECT_EQ(liste(), QStringList{"A100/1/"});
    EXPECT_TRUE(effacer(w)->isEnabled());
    presenter.expectQuestion(true);
    effacer(w)->click();
    EXPECT_TRUE(liste().isEmpty());
    EXPECT_FALSE(effacer(w)->isEnabled());
}

TEST_F(ListEtiq, AnEmptyListStartsWithEraseGreyedAndLightsItWhenAnEntryComes) {
    demarre();
    TFormListEtiq* w = ouvreListe();
    EXPECT_FALSE(effacer(w)->isEnabled());
    // The dialog puts an article into the list while it is open.
    auto* d = ouvre<TFormDlgEtiq>(Commande::Etiquettes);
    ASSERT_TRUE(data->ChercheArticle(QStringLiteral("B200")));
    presenter.expectQuestion(true);
    enfant<QPushButton>(d, "BitBtnListe")->click();
    EXPECT_TRUE(effacer(w)->isEnabled());
    EXPECT_EQ(enfant<TDBColorGrid>(w, "DBColorGrid1")->model()->rowCount(), 1);
}

TEST_F(ListEtiq, ARefusedPrintKeepsPrintGreyedWhateverIsChosen) {
    shell::etat().droits.setRefuse(users::Droit::AdImpression, true);
    shell::etat().droits.setRefuse(users::Droit::AdModif, true);
    entree("A100", 2);
    entree("B200", 2);
    demarre();
    TFormListEtiq* w = ouvreListe();
    choisitLignes(w, {0, 1});
    EXPECT_EQ(comptes(w), QStringLiteral("4/1"));
    EXPECT_FALSE(imprimer(w)->isEnabled());
    QMetaObject::invokeMethod(w, "BitBtnImprimeClick");
    EXPECT_TRUE(pdfs().isEmpty());
    EXPECT_TRUE(presenter.shown.empty());
    DBNavigator* n = enfant<DBNavigator>(w, "DBNavigator1");
    for (auto b : {DBNavigator::Insert, DBNavigator::Delete, DBNavigator::Edit, DBNavigator::Post, DBNavigator::Cancel})
        EXPECT_FALSE(n->boutonVisible(b)) << DBNavigator::nomBouton(b).toStdString();
}

TEST_F(ListEtiq, ClosingTakesTheMarkDownAndF1OpensItsPage) {
    demarre();
    TFormListEtiq* w = ouvreListe();
    EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::ListeEtiquettes));
    // A second command brings the same window forward.
    EXPECT_TRUE(shell::commandes().ouvre(Commande::ListeEtiquettes));
    EXPECT_EQ(cadre->findChildren<TFormListEtiq*>().size(), 1);
    enfant<QPushButton>(w, "BitBtnAide")->click();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_TRUE(urls[0].toString().endsWith(QStringLiteral("help/html/ListeEtiq.htm")));
    QTest::keyClick(enfant<TDBColorGrid>(w, "DBColorGrid1"), Qt::Key_Escape);
    laisseFaire();
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::ListeEtiquettes));
    EXPECT_TRUE(cadre->findChildren<TFormListEtiq*>().isEmpty());
}

} // namespace
