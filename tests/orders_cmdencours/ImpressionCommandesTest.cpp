// The letters of the orders window: which template prints each view, what a print sends and what
// it leaves, the order values and the VAT breakdown a print works out, and a print that fails.
#include "core/report/gui/TApercuEtat.h"
#include "core/settings/BramvaleOptions.h"
#include "orders/ImpressionCommandes.h"
#include "tests/orders_cmdencours/CmdEnCoursFixture.h"

#include <QComboBox>

namespace {

using commandes::Vue;
using Impression = CmdEnCoursTest;

// The question a confirmed or cancelled print asks once the letter is out. The tests compare it
// with the second message shown, kind and text together, so its wording and its line break must
// match the window's text exactly.
const QString kConfirmation =
    QStringLiteral("Confirmez-vous que l'impression c'est bien passée\ncliquez sur \"Annuler\" pour "
                   "recommancer l'opération de commande");
// Spaces of every kind as plain ones: the PDF's text does not keep the narrow no-break space of
// French amounts.
QString plat(QString s) {
    // Each character that QChar::isSpace accepts, tabs and no-break spaces included, becomes ' '.
    // Both the PDF's text and the expected amount go through plat, so they compare equal whatever
    // space the amount's formatting puts between digits and currency.
    for (QChar& c : s)
        if (c.isSpace()) c = QLatin1Char(' ');
    return s;
}

// Asked when "(Tous)" is the supplier at print time. WithoutASupplierChosenThePrintAsksFirst
// expects it as the only text shown when the answer is no.
const QString kSansFournisseur =
    QStringLiteral("Vous n'avez pas sélectionné de fournisseur, voulez vous continuer?");

// ---- The template of each view -------------------------------------------------------------------

struct CasModele {
    Vue vue;
    // The two flags are passed to modeleCommande in this order: the company's flag first, then the
    // supplier's. In the table they stand for a party without a second address line.
    bool societeVide, fournisseurVide;
    const char* modele;
};

// Four views times the two flags gives sixteen rows. For example, AEnvoyer with the company flag
// false and the supplier flag true gives "\CdeFourPasAdr2.frf". For Vue::Toutes only the company
// flag changes the result: both supplier values give the same template.
TEST(ModeleCommande, EachViewAndSecondAddressLinesGiveTheirTemplate) {
    const CasModele cas[] = {
        {Vue::AEnvoyer, true, true, "\\CdePasAdr2.frf"},
        {Vue::AEnvoyer, true, false, "\\CdeSociPasAdr2.frf"},
        {Vue::AEnvoyer, false, true, "\\CdeFourPasAdr2.frf"},
        {Vue::AEnvoyer, false, false, "\\CdeAvecAdr2.frf"},
        {Vue::Arrivage, true, true, "\\CdeArrivagePasAdr2.frf"},
        {Vue::Arrivage, true, false, "\\CdeArrivageSociPasAdr2.frf"},
        {Vue::Arrivage, false, true, "\\CdeArrivageFourPasAdr2.frf"},
        {Vue::Arrivage, false, false, "\\CdeArrivageAvecAdr2.frf"},
        {Vue::ResteCde, true, true, "\\CdeRestePasAdr2.frf"},
        {Vue::ResteCde, true, false, "\\CdeResteSociPasAdr2.frf"},
        {Vue::ResteCde, false, true, "\\CdeResteFourPasAdr2.frf"},
        {Vue::ResteCde, false, false, "\\CdeResteAvecAdr2.frf"},
        {Vue::Toutes, true, true, "\\CdeToutesSociPasAdr2.frf"},
        {Vue::Toutes, true, false, "\\CdeToutesSociPasAdr2.frf"},
        {Vue::Toutes, false, true, "\\CdeToutesSociAvecAdr2.frf"},
        {Vue::Toutes, false, false, "\\CdeToutesSociAvecAdr2.frf"},
    };
    for (const CasModele& c : cas) {
        const QString modele = commandes::modeleCommande(c.vue, c.societeVide, c.fournisseurVide);
        // The message prints the view as an int and both flags, so a failing row can be told apart
        // from the fifteen others.
        EXPECT_EQ(modele, QString::fromLatin1(c.modele))
            << static_cast<int>(c.vue) << " " << c.societeVide << " " << c.fournisseurVide;
        // Every one is shipped with the program.
        EXPECT_TRUE(QFile::exists(binDir() + QStringLiteral("/templates/") + modele.mid(1))) << c.modele;
    }
}

// ---- Printing the lines to send -------------------------------------------------------------------

TEST_F(Impression, AnsweringCancelAfterThePrintLeavesEveryLineToSend) {
    SAUTE_SI_IMPRIMANTE();
    ouvre();
    choisitFournisseur(QStringLiteral("OUTILLAGE SUD"));
    // The queued answer is for the confirmation. false is the "Annuler" answer that kConfirmation
    // describes, so every line stays to send.
    presenter.expectQuestion(false);
    clique("BitBtnImprime");
    // No printer: the letter went to a PDF, the user was told, then asked.
    ASSERT_EQ(presenter.shown.size(), 2u) << presenter.texts().join('|').toStdString();
    EXPECT_TRUE(presenter.shown[0].text.startsWith(QStringLiteral("Aucune imprimante")));
    // Shown is compared whole, so both the kind "ouiannuler" and the text must match.
    EXPECT_EQ(presenter.shown[1], (ScriptedPresenter::Shown{QStringLiteral("ouiannuler"), kConfirmation}));
    // The supplier has no second address line, the company has one.
    ASSERT_EQ(pdfs().size(), 1);
    // The PDF's name begins with the template name and a space. The fixture's supplier lacks a
    // second address line and the company has one, which is the AEnvoyer row with flags false and
    // true, hence CdeFourPasAdr2.
    EXPECT_TRUE(pdfs().first().startsWith(QStringLiteral("CdeFourPasAdr2 "))) << pdfs().first().toStdString();
    // "OUI" is the state of a line still to send; a confirmed print turns it to "NON".
    EXPECT_EQ(etatDe("A100"), QStringLiteral("OUI"));
    EXPECT_EQ(etatDe("B200"), QStringLiteral("OUI"));
    // The view of every supplier again, the supplier forgotten, the print over.
    EXPECT_EQ(articlesAffiches(), (QStringList{"A100", "B200"}));
    // The supplier is cleared in both the window and the data module. Without a supplier the print
    // button is off again, the print flag is down and the purchase total is back to 0.
    EXPECT_TRUE(w->fournisseurChoisi().isEmpty());
    EXPECT_TRUE(data->FournisseurChoisi.isEmpty());
    EXPECT_FALSE(bouton("BitBtnImprime")->isEnabled());
    EXPECT_FALSE(shell::etat().ImpressionEnCours);
    EXPECT_EQ(data->TotalAchatCommandes, 0.0);
    EXPECT_TRUE(data->FenetreCommandesActive);
    // So the order can be printed again.
    choisitFournisseur(QStringLiteral("OUTILLAGE SUD"));
    presenter.expectQuestion(false);
    clique("BitBtnImprime");
    EXPECT_EQ(pdfs().size(), 2);
}

TEST_F(Impression, ConfirmingThePrintSendsTheLinesOfTheSupplier) {
    SAUTE_SI_IMPRIMANTE();
    // A QUINCAILLE line to send is added before opening, so the print must leave another
    // supplier's line untouched.
    ligne("E500", "QUINCAILLE", 1, "OUI");
    ouvre();
    // Index 1 is the second order type. The letter must then read "Commande urgente", while index
    // 0 is "Commande".
    enfant<QComboBox>("DBLookupComboBoxColor1")->setCurrentIndex(1);
    choisitFournisseur(QStringLiteral("OUTILLAGE SUD"));
    // Yes marks both OUTILLAGE SUD lines sent and raises Arrivage in both the data module and the
    // shell state. The grid is left with only E500 to send.
    presenter.expectQuestion(true);
    clique("BitBtnImprime");
    EXPECT_EQ(etatDe("A100"), QStringLiteral("NON"));
    EXPECT_EQ(etatDe("B200"), QStringLiteral("NON"));
    // The other supplier's line to send stays so.
    EXPECT_EQ(etatDe("E500"), QStringLiteral("OUI"));
    EXPECT_TRUE(data->Arrivage);
    EXPECT_TRUE(shell::etat().arrivage);
    EXPECT_EQ(articlesAffiches(), QStringList{"E500"});
    // The letter: the supplier, the order type chosen, its two lines and their total.
    ASSERT_EQ(pdfs().size(), 1);
    // 46.55 is the all-taxes total worked out in the VAT test: 30.00 plus 10.00 before tax, plus
    // 6.00 and 0.55 of VAT.
    const QString texte = plat(textePdf(pdfs().first()));
    for (const QString& attendu : {QStringLiteral("OUTILLAGE SUD"), QStringLiteral("Commande urgente"),
                                   QStringLiteral("A100"), QStringLiteral("B200"),
                                   plat(TDataModuleBramVale::TexteMonnaie(46.55))})
        EXPECT_TRUE(texte.contains(attendu)) << attendu.toStdString() << "\n" << texte.toStdString();
    // A letter holds only the lines of the supplier chosen.
    EXPECT_FALSE(texte.contains(QStringLiteral("E500"))) << texte.toStdString();
}

TEST_F(Impression, WithoutASupplierChosenThePrintAsksFirst) {
    SAUTE_SI_IMPRIMANTE();
    ouvre();
    // Choosing "(Tous)" in the AEnvoyer view makes the print ask kSansFournisseur first. The no
    // answer prints nothing and leaves the print flag down.
    choisitFournisseur(QStringLiteral("(Tous)"));
    presenter.expectQuestion(false);
    clique("BitBtnImprime");
    EXPECT_EQ(presenter.texts(), QStringList{kSansFournisseur});
    EXPECT_TRUE(pdfs().isEmpty());
    EXPECT_FALSE(shell::etat().ImpressionEnCours);
    // Yes: the lines to send of every supplier are printed and sent.
    ligne("E500", "QUINCAILLE", 1, "OUI");
    // Clicking the supplier title resets the list and the selection before "(Tous)" is chosen
    // again.
    QTest::mouseClick(enfant<QLabel>("LabelFournisseurs"), Qt::LeftButton);
    choisitFournisseur(QStringLiteral("(Tous)"));
    // Two answers are queued, one per question: yes to the question about the missing supplier,
    // then yes to the confirmation. One PDF then sends the lines of all three suppliers.
    presenter.expectQuestion(true);
    presenter.expectQuestion(true);
    clique("BitBtnImprime");
    ASSERT_EQ(pdfs().size(), 1);
    for (const char* code : {"A100", "B200", "E500"})
        EXPECT_EQ(etatDe(QString::fromLatin1(code)), QStringLiteral("NON")) << code;
}

// ---- The other views ------------------------------------------------------------------------------

struct CasVue {
    const char* nom;
    // The object name of the view's radio button, passed to choisitVue.
    const char* radio;
    const char* fournisseur;
    // When true, the letterhead's second address line is cleared before opening, which sets the
    // company flag of modeleCommande.
    bool societeSansAdresse2;
    // The template name without the leading backslash and without the extension, as the PDF's name
    // and the preview's title carry it.
    const char* modele;
    QStringList imprimes;
};
// gtest prints only the case's name, which is also the instance's name.
void PrintTo(const CasVue& c, std::ostream* os) {
    *os << c.nom;
}

class AutresVues : public Impression, public ::testing::WithParamInterface<CasVue> {};

TEST_P(AutresVues, PrintWithTheirTemplateAndChangeNoState) {
    SAUTE_SI_IMPRIMANTE();
    const CasVue& c = GetParam();
    // The fixture's OptCmd with adresse2 cleared is written through enTete. For Toutes this turns
    // CdeToutesSociAvecAdr2 into CdeToutesSociPasAdr2, as the template table says.
    if (c.societeSansAdresse2) {
        settings::OptCmd entete;
        entete.adresse2.clear();
        enTete(entete);
    }
    // The state of each line is recorded before the print and compared after it: these views print
    // without sending anything.
    std::map<QString, QString> avant;
    for (const auto& [code, l] : lignes())
        avant[code] = l.etat;
    ouvre();
    choisitVue(c.radio);
    choisitFournisseur(QString::fromLatin1(c.fournisseur));
    // No answer is queued, because these views ask nothing. Even Toutes with "(Tous)" shows a
    // single message, the PDF's note, so kSansFournisseur is not asked there.
    clique("BitBtnImprime");
    // No question: only the note of the PDF.
    EXPECT_EQ(presenter.shown.size(), 1u) << presenter.texts().join('|').toStdString();
    ASSERT_EQ(pdfs().size(), 1);
    EXPECT_TRUE(pdfs().first().startsWith(QString::fromLatin1(c.modele) + QLatin1Char(' ')))
        << pdfs().first().toStdString();
    const QString texte = textePdf(pdfs().first());
    for (const QString& code : c.imprimes)
        EXPECT_TRUE(texte.contains(code)) << code.toStdString() << "\n" << texte.toStdString();
    std::map<QString, QString> apres;
    for (const auto& [code, l] : lignes())
        apres[code] = l.etat;
    EXPECT_EQ(apres, avant);
    // The preview uses the same template.
    choisitFournisseur(QString::fromLatin1(c.fournisseur));
    clique("BitBtnVoirImp");
    auto* apercu = w->findChild<TApercuEtat*>();
    ASSERT_NE(apercu, nullptr);
    EXPECT_EQ(apercu->pages().titre, QString::fromLatin1(c.modele));
    apercu->close();
}

// Toutes over "(Tous)" prints lines of both suppliers. The other views, over QUINCAILLE, print the
// lines their filter keeps: ResteCde shows only D400, under the heading "Reste des commandes".
INSTANTIATE_TEST_SUITE_P(
    Impression, AutresVues,
    ::testing::Values(
        CasVue{"Toutes", "RadioButtonToutes", "(Tous)", false, "CdeToutesSociAvecAdr2", {"A100", "C300", "D400"}},
        CasVue{"ToutesSansAdresseSociete", "RadioButtonToutes", "QUINCAILLE", true, "CdeToutesSociPasAdr2",
               {"C300", "D400"}},
        CasVue{"Arrivage", "RadioButtonArrivage", "QUINCAILLE", false, "CdeArrivageAvecAdr2", {"C300", "D400"}},
        CasVue{"ArrivageSansAdresseSociete", "RadioButtonArrivage", "QUINCAILLE", true,
               "CdeArrivageSociPasAdr2", {"C300", "D400"}},
        CasVue{"ResteCde", "RadioButtonResteCde", "QUINCAILLE", false, "CdeResteAvecAdr2",
               {"D400", "Reste des commandes"}}),
    [](const auto& cas) { return std::string(cas.param.nom); });

TEST_F(Impression, ThePreviewSendsNothing) {
    ouvre();
    choisitFournisseur(QStringLiteral("OUTILLAGE SUD"));
    clique("BitBtnVoirImp");
    // A preview shows no message at all: no PDF note and no confirmation.
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join('|').toStdString();
    auto* apercu = w->findChild<TApercuEtat*>();
    ASSERT_NE(apercu, nullptr);
    // The same template as the AEnvoyer print of the fixture's supplier.
    EXPECT_EQ(apercu->pages().titre, QStringLiteral("CdeFourPasAdr2"));
    const QString texte = apercu->pages().texte();
    for (const char* attendu : {"OUTILLAGE SUD", "A100", "B200", "Commande"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(attendu))) << attendu;
    EXPECT_EQ(etatDe("A100"), QStringLiteral("OUI"));
    EXPECT_EQ(etatDe("B200"), QStringLiteral("OUI"));
    EXPECT_FALSE(shell::etat().ImpressionEnCours);
    apercu->close();
}

// ---- The order values -----------------------------------------------------------------------------

struct RangTva {
    double taux, prixHT, totalHT, valTva, ttc;
    bool operator==(const RangTva&) const = default;
};
void PrintTo(const RangTva& r, std::ostream* os) {
    *os << r.taux << ": " << r.prixHT << " " << r.totalHT << " " << r.valTva << " " << r.ttc;
}

std::vector<RangTva> ventilation(store::Table& t) {
    std::vector<RangTva> r;
    t.refresh();
    for (t.first(); !t.eof(); t.next())
        r.push_back({t.field("TVA").asFloat(), t.field("PrixHT").asMoney().toDouble(),
                     t.field("PrixTotalHT").asMoney().toDouble(), t.field("ValTva").asMoney().toDouble(),
                     t.field("PrixTTC").asMoney().toDouble()});
    return r;
}

TEST_F(Impression, APrintWorksOutThePricesTheTotalAndTheVatBreakdownOfItsLines) {
    ouvre();
    choisitFournisseur(QStringLiteral("OUTILLAGE SUD"));
    clique("BitBtnVoirImp");
    auto* apercu = w->findChild<TApercuEtat*>();
    ASSERT_NE(apercu, nullptr);
    // 3 x 10.00 at 20 % and 4 x 2.50 at 5.5 %.
    const std::vector<RangTva> attendue{{5.5, 2.5, 10.0, 0.55, 10.55}, {20.0, 10.0, 30.0, 6.0, 36.0}};
    EXPECT_EQ(ventilation(data->TableCalculTVA), attendue);
    EXPECT_DOUBLE_EQ(data->MontantTotalHT, 40.0);
    EXPECT_DOUBLE_EQ(data->MontantTVA, 6.55);
    EXPECT_DOUBLE_EQ(data->MontantTotalTTC, 46.55);
    // Each line holds its article's purchase price.
    EXPECT_EQ(lignes().at("A100").prix, 10.0);
    EXPECT_EQ(lignes().at("B200").prix, 2.5);
    // C300 is a QUINCAILLE line outside this print, and it still holds 0.0 after the preview.
    EXPECT_EQ(lignes().at("C300").prix, 0.0);
    const QString texte = apercu->pages().texte();
    for (double montant : {40.0, 6.55, 46.55})
        EXPECT_TRUE(texte.contains(TDataModuleBramVale::TexteMonnaie(montant))) << montant << "\n"
                                                                                 << texte.toStdString();
    apercu->close();

    // Another program on the same folder works out its own breakdown: this one's stays.
    TDataModuleBramVale autre(folders.program);
    ASSERT_TRUE(autre.tablesOuvertes());
    // The two QUINCAILLE lines are printed with an empty third argument. prepareImpression returns
    // them wrapped in an optional; a value must be there, holding two lines.
    autre.FiltreCommandes(QStringLiteral("QUINCAILLE"), QStringLiteral("QUINCAILLE"), QString());
    const auto imprimees = commandes::prepareImpression(autre);
    ASSERT_TRUE(imprimees.has_value());
    EXPECT_EQ(imprimees->size(), 2u);
    // One 20 % row: 22.40 × 20 % = 4.48, and 22.40 + 4.48 = 26.88. The first module's rows are
    // then checked again, so each module keeps its own breakdown.
    EXPECT_EQ(ventilation(autre.TableCalculTVA), (std::vector<RangTva>{{20.0, 5.2, 22.4, 4.48, 26.88}}));
    EXPECT_DOUBLE_EQ(autre.TotalAchatCommandes, 22.4);
    EXPECT_EQ(ventilation(data->TableCalculTVA), attendue);
}

TEST_F(Impression, AFailedPrintAsksNothingAndSendsNothing) {
    SAUTE_SI_IMPRIMANTE();
    // The prints folder cannot be made: a file stands where its parent should be.
    QFile bouchon(folders.root.file(QStringLiteral("fichier")));
    ASSERT_TRUE(bouchon.open(QIODevice::WriteOnly));
    bouchon.close();
    settings::ecrire(folders.program, settings::opt::dossierImpressions,
                     folders.root.file(QStringLiteral("fichier/Impressions")));
    ouvre();
    // Kept so the test can check that the failure leaves Arrivage as it found it.
    const bool arrivage = data->Arrivage;
    choisitFournisseur(QStringLiteral("OUTILLAGE SUD"));
    clique("BitBtnImprime");
    // A single message of kind "erreur": no PDF note and no confirmation. The lines stay to send
    // and the view is unchanged.
    ASSERT_EQ(presenter.shown.size(), 1u) << presenter.texts().join('|').toStdString();
    EXPECT_EQ(presenter.shown[0].kind, QStringLiteral("erreur"));
    EXPECT_EQ(etatDe("A100"), QStringLiteral("OUI"));
    EXPECT_EQ(etatDe("B200"), QStringLiteral("OUI"));
    EXPECT_EQ(data->Arrivage, arrivage);
    EXPECT_TRUE(pdfs().isEmpty());
    EXPECT_FALSE(shell::etat().ImpressionEnCours);
    EXPECT_EQ(articlesAffiches(), (QStringList{"A100", "B200"}));
}

TEST_F(Impression, WithoutTheReportEngineThePrintSaysSo) {
    ouvre();
    // The engine is removed after the window is open, so the failure comes at print time rather
    // than at opening. It shows exactly one "erreur" message and leaves the line to send.
    report::Etat::fixeProgramme(nullptr);
    choisitFournisseur(QStringLiteral("OUTILLAGE SUD"));
    clique("BitBtnImprime");
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1);
    EXPECT_EQ(etatDe("A100"), QStringLiteral("OUI"));
    EXPECT_FALSE(shell::etat().ImpressionEnCours);
}

} // namespace
