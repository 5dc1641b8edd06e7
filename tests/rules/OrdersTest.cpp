/*
 * Tests the data module's reorder rules. It checks the order quantity that an exit proposes in
 * each calculation mode, and how ControleStockSecurite writes or skips an order line and asks its
 * questions. It also covers the supplier and state filters over TableEnCours, saving from the
 * new-order dialog, and how a whole exit and the marking of lines as sent behave as one unit. Each
 * test starts from the RulesTest fixture's fresh folder and builds records with its helpers. It
 * then checks the tables, the files read back from disk, and the messages the scripted presenter
 * recorded.
 */
#include "tests/rules/RulesFixture.h"

using store::Table;

namespace {

// One row of the reorder table: the mode put in RadioCalcul, the article's safety stock, order
// quantity and stock, the quantity taken out, whether SortieArticle should report a proposal, and
// the QuantiteACommander expected only in that case.
struct CasCommande {
    const char* nom;
    int mode;
    double secu, qteCmd, stock, sortie;
    bool propose;
    double aCommander; // when proposed
};

} // namespace

class Reappro : public RulesTest, public ::testing::WithParamInterface<CasCommande> {};

// QuantiteACommander starts at -1, so a case that proposes nothing shows that the value was left
// untouched; no mode may show a presenter message.
TEST_P(Reappro, ExitReachingTheSafetyStockProposesAnOrder) {
    const CasCommande& c = GetParam();
    dm->RadioCalcul = c.mode;
    dm->QuantiteACommander = -1;
    article(QStringLiteral("R1"), {{"STOCK_SECU", c.secu}, {"QTE_CMD", c.qteCmd}, {"QUANTITE", c.stock}});
    EXPECT_EQ(dm->SortieArticle(QString::number(c.sortie)), c.propose);
    EXPECT_EQ(dm->QuantiteACommander, c.propose ? c.aCommander : -1.0);
    EXPECT_TRUE(presenter.shown.empty());
}

// From stock 6 with safety 5, mode 0 after an exit of 1 expects QTE_CMD 20; mode 1 expects nothing
// when stock lands exactly on 5, but 5 when an exit of 2 leaves 4; mode 2 with safety 10 and 4
// left expects 6 when QTE_CMD is 3 but 8 when QTE_CMD is 8; with zero safety stock only mode 0
// proposes.
INSTANTIATE_TEST_SUITE_P(Modes, Reappro,
                         ::testing::Values(CasCommande{"Mode0Atteint", 0, 5, 20, 6, 1, true, 20},
                                           CasCommande{"Mode1Egal", 1, 5, 20, 6, 1, false, 0},
                                           CasCommande{"Mode1Sous", 1, 5, 20, 6, 2, true, 5},
                                           CasCommande{"Mode2Manque", 2, 10, 3, 5, 1, true, 6},
                                           CasCommande{"Mode2QteCmd", 2, 10, 8, 5, 1, true, 8},
                                           CasCommande{"Mode0Zero", 0, 0, 4, 1, 1, true, 4},
                                           CasCommande{"Mode1Zero", 1, 0, 4, 1, 1, false, 0},
                                           CasCommande{"Mode2Zero", 2, 0, 4, 1, 1, false, 0}),
                         [](const auto& cas) { return std::string(cas.param.nom); });

// With the unknown mode 7, the exit from 5 to 4 under safety 5 still returns true, but
// QuantiteACommander keeps its earlier 3 and one error names the calculation mode.
TEST_F(RulesTest, UnknownReorderModeSaysSoAndTestsBelowTheSafetyStock) {
    dm->RadioCalcul = 7;
    article(QStringLiteral("R2"), {{"STOCK_SECU", 5.0}, {"QUANTITE", 5.0}});
    dm->QuantiteACommander = 3;
    EXPECT_TRUE(dm->SortieArticle(QStringLiteral("1")));
    EXPECT_EQ(dm->QuantiteACommander, 3);
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              QStringList{QStringLiteral(
                  "Une erreur s'est produite dans le mode de calcul de la quantité à commander")});
}

// The second call finds the line the first one wrote, so only one line exists and an info message
// says the article is already on order.
TEST_F(RulesTest, AutomaticOrderLineIsWrittenOncePerArticle) {
    article(QStringLiteral("C1"), {{"FOURNISSEUR", "FACOM"}});
    dm->QuantiteACommander = 12;
    dm->ControleStockSecurite(false);
    dm->ControleStockSecurite(false);
    Table& c = dm->TableEnCours;
    c.refresh();
    ASSERT_EQ(c.recordCount(), 1);
    c.first();
    EXPECT_EQ(texte(c, "Article"), QStringLiteral("C1"));
    EXPECT_EQ(texte(c, "Fournisseur"), QStringLiteral("FACOM"));
    EXPECT_EQ(texte(c, "Cmd_a_Envoyer"), QStringLiteral("OUI"));
    // The line takes QuantiteACommander 12 as both ordered and remaining, with nothing received,
    // no price, and the presenter's fixed date.
    EXPECT_EQ(c.field(QStringLiteral("QteCmd")).asFloat(), 12);
    EXPECT_EQ(c.field(QStringLiteral("QteREcu")).asFloat(), 0);
    EXPECT_EQ(c.field(QStringLiteral("ResteCmd")).asFloat(), 12);
    EXPECT_TRUE(c.field(QStringLiteral("Prix")).isNull());
    EXPECT_EQ(c.field(QStringLiteral("DateCmd")).asDate(), presenter.fixedToday);
    EXPECT_EQ(presenter.texts(QStringLiteral("info")),
              QStringList{QStringLiteral("Cet article est soit en commande ou prêt à être reçu")});
}

// With QTE_CMD 6, the Yes/Cancel question answered Cancel writes no line and the next one answered
// Yes writes the single line.
TEST_F(RulesTest, SafetyStockQuestions) {
    article(QStringLiteral("Q1"), {{"QTE_CMD", 6.0}});
    presenter.expectQuestion(false); // Cancel: no order
    dm->ControleStockSecurite(true);
    presenter.expectQuestion(true);
    dm->ControleStockSecurite(true);
    dm->TableEnCours.refresh();
    EXPECT_EQ(dm->TableEnCours.recordCount(), 1);
    ASSERT_EQ(presenter.shown.size(), 2u);
    EXPECT_EQ(presenter.shown[0].kind, QStringLiteral("ouiannuler"));

    // No order quantity: Yes orders nothing, No opens the new-order dialog.
    article(QStringLiteral("Q2"), {{"QTE_CMD", 0.0}});
    int dialogues = 0;
    // The dialog hook is replaced by a counter, so the test sees whether No asks for the new-order
    // dialog without opening one.
    dm->OuvreNouvelleCommande = [&] { ++dialogues; };
    presenter.expectQuestion(true);
    dm->ControleStockSecurite(true);
    EXPECT_EQ(dialogues, 0);
    presenter.expectQuestion(false);
    dm->ControleStockSecurite(true);
    EXPECT_EQ(dialogues, 1);
    EXPECT_EQ(presenter.shown.back().kind, QStringLiteral("ouinon"));
    EXPECT_TRUE(presenter.shown.back().text.startsWith(
        QStringLiteral("Le champ \"Stock de sécurité\" dans la fenêtre article est à zéro.\n")));
    // Still one line, the one written for Q1 earlier, since Q2 has no order quantity to write.
    dm->ControleStockSecurite(false); // without questions and without quantity: nothing
    dm->TableEnCours.refresh();
    EXPECT_EQ(dm->TableEnCours.recordCount(), 1);
}

TEST_F(RulesTest, OrderViewsBySupplierAndState) {
    Table& c = dm->TableEnCours;
    // Four lines over three suppliers; only A2 is in state NON.
    const std::tuple<const char*, const char*, const char*> lignes[] = {
        {"A1", "BOSCH", "OUI"}, {"A2", "BOSCH", "NON"}, {"A3", "FACOM", "OUI"}, {"A4", "WURTH", "OUI"}};
    for (auto [art, fourn, etat] : lignes) {
        c.append();
        c.field(QStringLiteral("Article")).setAsString(QString::fromLatin1(art));
        c.field(QStringLiteral("Fournisseur")).setAsString(QString::fromLatin1(fourn));
        c.field(QStringLiteral("QteCmd")).setAsFloat(3);
        c.field(QStringLiteral("Cmd_a_Envoyer")).setAsString(QString::fromLatin1(etat));
        c.post();
    }
    auto articles = [&] {
        QStringList r;
        for (c.first(); !c.eof(); c.next())
            r << texte(c, "Article");
        return r;
    };
    const QString tous1 = TDataModuleBramVale::kPremierFournisseur,
                  tous2 = TDataModuleBramVale::kDernierFournisseur;
    // State OUI keeps the three lines to send, and "Rien" drops the state test, keeping BOSCH's
    // two lines; the range C to X leaves out BOSCH because "BOSCH" sorts before "C".
    dm->FiltreCommandes(tous1, tous2, QStringLiteral("OUI"));
    EXPECT_EQ(articles(), (QStringList{"A1", "A3", "A4"}));
    dm->FiltreCommandes(QStringLiteral("BOSCH"), QStringLiteral("BOSCH"), QStringLiteral("Rien"));
    EXPECT_EQ(articles(), (QStringList{"A1", "A2"}));
    dm->FiltreCommandes(QStringLiteral("C"), QStringLiteral("X"), QStringLiteral("OuiNon"));
    EXPECT_EQ(articles(), (QStringList{"A3", "A4"}));
    // "(Tous)" shows the single NON line and sets Arrivage; FACOM's only line is OUI, so Arrivage
    // turns false.
    dm->VueArrivages(QStringLiteral("(Tous)"));
    EXPECT_EQ(articles(), QStringList{"A2"});
    EXPECT_TRUE(dm->Arrivage);
    dm->VueArrivages(QStringLiteral("FACOM"));
    EXPECT_FALSE(dm->Arrivage);

    dm->FiltreCommandes(tous1, tous2, QStringLiteral("Rien"));
    // The list starts with "(Tous)", then names each supplier once in sorted order, even though
    // BOSCH has two lines.
    ASSERT_TRUE(dm->ConstruitListeFournisseurs());
    EXPECT_EQ(dm->ListeFournisseurs, (QStringList{"(Tous)", "BOSCH", "FACOM", "WURTH"}));

    dm->FiltreCommandes(tous1, tous2, QStringLiteral("OUI"));
    // Marking turns the filtered OUI lines into NON, which empties the OUI view; clearing the
    // filter restores the CmdArticle index and shows all four as NON.
    dm->MarqueCommandesEnvoyees();
    EXPECT_TRUE(dm->VueCommandesVide());
    dm->SansFiltreCommandes();
    EXPECT_EQ(c.indexName(), QStringLiteral("CmdArticle"));
    QStringList etats;
    for (c.first(); !c.eof(); c.next())
        etats << texte(c, "Cmd_a_Envoyer");
    EXPECT_EQ(etats, (QStringList{"NON", "NON", "NON", "NON"}));

    // Partly received lines.
    c.first();
    c.edit();
    c.field(QStringLiteral("QteREcu")).setAsFloat(1);
    c.field(QStringLiteral("DateRecu")).setAsDate(QDate(2026, 12, 1));
    c.post();
    dm->FiltreResteEnCommande(tous1, tous2);
    EXPECT_EQ(articles(), QStringList{"A1"});
    c.first();
    EXPECT_EQ(dm->ResteCmdTexte, QStringLiteral("2"));
    EXPECT_TRUE(presenter.shown.empty());
    // The next start knows that sent lines await reception.
    EXPECT_FALSE(dm->CommandesEnEtat(QStringLiteral("OUI")));
    // A new module on the same folder must take Arrivage from what the files hold, not from the
    // object just destroyed.
    dm.reset();
    dm = std::make_unique<TDataModuleBramVale>(folders.program);
    EXPECT_TRUE(dm->Arrivage);
}

TEST_F(RulesTest, OrderFromTheNewOrderDialog) {
    article(QStringLiteral("D1"), {{"FOURNISSEUR", "SAM"}});
    // Both records are pending with no article chosen, so saving cancels each of them back to
    // Browse and reports the error.
    dm->TableEnCours.append();
    dm->TableArtImput.insert();
    dm->EnregistreCommande(4, false, false);
    EXPECT_EQ(dm->TableEnCours.state(), Table::State::Browse);
    EXPECT_EQ(dm->TableArtImput.state(), Table::State::Browse);
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              QStringList{
                  QStringLiteral("Vous n'avez pas fait, le choix d'un article \nLa commande est annulée.")});

    dm->TableEnCours.append();
    dm->TableEnCours.field(QStringLiteral("Article")).setAsString(QStringLiteral("D1"));
    dm->TableArtImput.insert();
    dm->TableArtImput.field(QStringLiteral("Imputation")).setAsString(QStringLiteral("GARAGE"));
    // With D1 and GARAGE filled in, the line takes its supplier SAM from the article and 4 as the
    // ordered quantity, and the article/imputation pair is recorded.
    dm->EnregistreCommande(4, true, true);
    dm->TableEnCours.refresh();
    ASSERT_EQ(dm->TableEnCours.recordCount(), 1);
    dm->TableEnCours.first();
    EXPECT_EQ(texte(dm->TableEnCours, "Fournisseur"), QStringLiteral("SAM"));
    EXPECT_EQ(dm->TableEnCours.field(QStringLiteral("QteCmd")).asFloat(), 4);
    EXPECT_TRUE(dm->PaireArtImputExiste(QStringLiteral("D1"), QStringLiteral("GARAGE")));
}

TEST_F(RulesTest, WholeExitFollowsTheChosenReorderControl) {
    using Dm = TDataModuleBramVale;
    const QString question =
        QStringLiteral("Le stock de sécurité est atteint il est conseillé de passer cet article en commande");
    struct Cas {
        const char* nom;
        Dm::ControleCommande controle;
        std::optional<bool> reponse; // the question, when one is asked
        bool ligneExistante;
        int lignes; // the article's lines afterwards
        QStringList infos;
    };
    const QStringList dejaEnCommande{QStringLiteral("Cet article est soit en commande ou prêt à être reçu")};
    // Every case takes 1 from stock 6 at safety 5, leaving 5 and one history record; the control
    // and the answer decide the line count: none without control or on Cancel, one written
    // otherwise, or the existing line kept with an info message.
    const Cas cas[] = {
        {"SansControle", Dm::SansControle, std::nullopt, false, 0, {}},
        {"SansQuestions", Dm::ControleSansQuestions, std::nullopt, false, 1, {}},
        {"SansQuestionsDejaEnCommande", Dm::ControleSansQuestions, std::nullopt, true, 1, dejaEnCommande},
        {"AvecQuestionsOui", Dm::ControleAvecQuestions, true, false, 1, {}},
        {"AvecQuestionsAnnule", Dm::ControleAvecQuestions, false, false, 0, {}},
    };
    // dansUneUnite must still be empty after all five cases.
    VeilleUnite veille(presenter);
    int n = 0;
    for (const Cas& c : cas) {
        // Codes K0, K1 and onward keep each case's article and lines apart in the shared files.
        const QString code = QStringLiteral("K%1").arg(n++);
        article(code, {{"QUANTITE", 6.0}, {"STOCK_SECU", 5.0}, {"QTE_CMD", 20.0}});
        if (c.ligneExistante) ligne(code, 3);
        va(code);
        // Cleared so that each case checks only the messages of its own exit.
        presenter.shown.clear();
        if (c.reponse) presenter.expectQuestion(*c.reponse);
        EXPECT_TRUE(dm->MouvementSortie(QStringLiteral("1"), false, Dm::ModeImputationChoisie, c.controle))
            << c.nom;
        EXPECT_EQ(articleEnFichier(code).value("QUANTITE").toDouble(), 5.0) << c.nom;
        EXPECT_EQ(fichier("TableHistorique", "Code_article", code).size(), 1u) << c.nom;
        const auto lignes = fichier("TableEnCours", "Article", code);
        ASSERT_EQ(static_cast<int>(lignes.size()), c.lignes) << c.nom;
        // Only a freshly written line is checked, because a line made by ligne holds 3, not the
        // article's 20.
        if (c.lignes == 1 && !c.ligneExistante) {
            EXPECT_EQ(lignes.front().value("QteCmd").toDouble(), 20.0) << c.nom;
            EXPECT_EQ(lignes.front().value("Cmd_a_Envoyer").toString(), QStringLiteral("OUI")) << c.nom;
        }
        EXPECT_EQ(presenter.texts(QStringLiteral("ouiannuler")),
                  c.reponse ? QStringList{question} : QStringList{})
            << c.nom;
        EXPECT_EQ(presenter.texts(QStringLiteral("info")), c.infos) << c.nom;
    }
    EXPECT_TRUE(veille.dansUneUnite.isEmpty()) << veille.dansUneUnite.join(u'|').toStdString();
}

TEST_F(RulesTest, MarkingLinesSentIsOneUnit) {
    for (const char* art : {"M1", "M2", "M3"})
        ligne(QString::fromLatin1(art), 3, 0, QStringLiteral("OUI"));
    int posts = 0;
    // The hook throws on the second post, so marking fails after the first line has been written.
    dm->TableEnCours.beforePost = [&](Table&) {
        if (++posts == 2)
            throw store::StoreError(store::StoreError::Kind::Io, QStringLiteral("Écriture refusée"));
    };
    dm->FiltreCommandes(TDataModuleBramVale::kPremierFournisseur, TDataModuleBramVale::kDernierFournisseur,
                        QStringLiteral("OUI"));
    dm->MarqueCommandesEnvoyees();
    // The file still holds three OUI lines, so the first line's change was undone with the rest;
    // Arrivage stays false and the store's error text reaches the presenter.
    EXPECT_EQ(fichier("TableEnCours", "Cmd_a_Envoyer", QStringLiteral("OUI")).size(), 3u);
    EXPECT_FALSE(dm->Arrivage);
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), QStringList{QStringLiteral("Écriture refusée")});
    EXPECT_EQ(dm->TableEnCours.recordCount(), 3); // the view shows the file again

    // Without the hook, the same call marks all three lines NON, sets Arrivage, and empties the
    // OUI view.
    dm->TableEnCours.beforePost = nullptr;
    dm->MarqueCommandesEnvoyees();
    EXPECT_EQ(fichier("TableEnCours", "Cmd_a_Envoyer", QStringLiteral("NON")).size(), 3u);
    EXPECT_TRUE(dm->Arrivage);
    EXPECT_TRUE(dm->VueCommandesVide());
}
