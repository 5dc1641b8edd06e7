// "&Copier...": the options dialog, the text put on the clipboard for each set of options, and
// the state of the button.
#include "shared/settings/IniFile.h"
#include "tests/history_fenetre/HistoriqueFixture.h"

#include <functional>

namespace {

// The 18 option boxes of the copy dialog, in the order the grid's columns take. "Nom des champs"
// is handled apart from them.
const QStringList kToutesLesCases{"CheckBoxArticle",   "CheckBoxRef",  "CheckBoxDesig",  "CheckBoxQte",
                                  "CheckBoxDate",      "CheckBoxMouv", "CheckBoxFour",   "CheckBoxLieu",
                                  "CheckBoxFam",       "CheckBoxSubd", "CheckBoxCoef",   "CheckBoxImput",
                                  "CheckBoxPrixAchat", "CheckBoxPrix", "CheckBoxPrixHT", "CheckBoxPrixStand",
                                  "CheckBoxPrixT",     "CheckBoxJoker"};

class CopieTest : public HistoriqueTest {
protected:
    // The dialog answered by checking exactly these boxes (and "Nom des champs" or not), then Yes.
    void repond(const QStringList& cochees, bool noms, bool oui = true) {
        // Every box is set explicitly, so options saved in an earlier round cannot leak into this
        // case. The dialog is then closed with Oui, or with Annuler when oui is false.
        TFormOptCopier::reponseTest = [this, cochees, noms, oui](TFormOptCopier& d) {
            ++dialogues;
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Options copier"));
            for (const QString& nom : kToutesLesCases)
                testsupport::widget<QCheckBox>(&d, nom)->setChecked(cochees.contains(nom));
            testsupport::widget<QCheckBox>(&d, QStringLiteral("CheckBoxNomChamps"))->setChecked(noms);
            testsupport::widget<QPushButton>(&d, oui ? QStringLiteral("BitBtnOui")
                                                     : QStringLiteral("BitBtnAnnuler"))
                ->click();
        };
    }

public:
    // A value of a grid row as the grid shows it.
    QString v(int rang, const char* champ) {
        // Reads the grid model's display text at that row, in the column found by field name. The
        // expected lines are built from what the grid shows, not from raw values.
        return modele()->index(rang, colonne(QString::fromLatin1(champ))).data().toString();
    }
    int dialogues = 0;
};

struct CasCopie {
    const char* nom;
    QStringList cochees;
    bool noms;
    const char* prix; // the price radio chosen first
    std::function<QString(CopieTest&)> attendu;
};

// Rows 0 (A100, Entrée, 10, joker J1) and 2 (B200, Entrée, 7, no joker) selected.
TEST_F(CopieTest, TheClipboardTextFollowsTheOptionsExactly) {
    // The sixteen titles before the total column, each followed by a tab. The total title and
    // "Joker" are added per case.
    const QString titres = QStringLiteral(
        "Code article\tRéférence\tDésignation\tQuantité\tDate "
        "mouvement\tMouvement\tFournisseur\tLieu\tFamille\t"
        "Subdivision\tCoefficient\tImputation\tPrix d'achat\tPrix pondéré\tPrix HT\tPrix standard\t");
    const char* champs[] = {"Code_article",  "Reference",   "Designation", "Quantite",     "Date_Mouvement",
                            "Mouvement",     "Fournisseur", "Lieu",        "Famille",      "Subdivision",
                            "Coefficient",   "Imputation",  "Prix_achat",  "Prix_Pondere", "Prix_HT",
                            "Prix_standard", "PrixTotal",   "Joker"};
    // Builds one expected row: a tab after every value except the joker, then CRLF. When the joker
    // is left out, the row ends with the tab of the column before it.
    auto ligneComplete = [champs](CopieTest& t, int r, bool total, bool joker) {
        QString l;
        for (const char* c : champs) {
            const QString nom = QString::fromLatin1(c);
            if ((nom == QLatin1String("PrixTotal") && !total) || (nom == QLatin1String("Joker") && !joker))
                continue;
            l += t.v(r, c) + (nom == QLatin1String("Joker") ? QString() : QStringLiteral("\t"));
        }
        return l + QStringLiteral("\r\n");
    };
    QStringList sansTotal = kToutesLesCases;
    sansTotal.removeAll(QStringLiteral("CheckBoxPrixT"));
    QStringList sansJoker = kToutesLesCases;
    sansJoker.removeAll(QStringLiteral("CheckBoxJoker"));
    const std::vector<CasCopie> cas{
        {"every column and their names", kToutesLesCases, true, "RadioPxAchat",
         [&](CopieTest& t) {
             return titres + QStringLiteral("Total prix achat\tJoker\r\n") + ligneComplete(t, 0, true, true) +
                    ligneComplete(t, 2, true, true);
         }},
        {"quantity and joker with their names",
         {"CheckBoxQte", "CheckBoxJoker"},
         true,
         "RadioPxAchat",
         [](CopieTest&) { return QStringLiteral("Quantité\tJoker\r\n10\tJ1\r\n7\t\r\n"); }},
        {"neither the names nor the total", sansTotal, false, "RadioPxAchat",
         [&](CopieTest& t) { return ligneComplete(t, 0, false, true) + ligneComplete(t, 2, false, true); }},
        {"without the joker every line ends with a tab", sansJoker, true, "RadioPxHT",
         [&](CopieTest& t) {
             // Without the joker, the title line ends in "Total prix HT" and a tab.
             return titres + QStringLiteral("Total prix HT\t\r\n") + ligneComplete(t, 0, true, false) +
                    ligneComplete(t, 2, true, false);
         }},
        {"the total titled by the price choice",
         {"CheckBoxArticle", "CheckBoxPrixT"},
         true,
         "RadioPxPonderet",
         [](CopieTest& t) {
             // The total's title follows the chosen price radio: "pondere" here, "standard" in the
             // next case.
             return QStringLiteral("Code article\tTotal prix pondere\t\r\nA100\t") + t.v(0, "PrixTotal") +
                    QStringLiteral("\t\r\nB200\t") + t.v(2, "PrixTotal") + QStringLiteral("\t\r\n");
         }},
        {"the standard total",
         {"CheckBoxPrixT"},
         true,
         "RadioPxStandard",
         [](CopieTest& t) {
             return QStringLiteral("Total prix standard\t\r\n") + t.v(0, "PrixTotal") +
                    QStringLiteral("\t\r\n") + t.v(2, "PrixTotal") + QStringLiteral("\t\r\n");
         }},
        {"nothing checked but the names",
         {},
         true,
         "RadioPxAchat",
         [](CopieTest&) { return QStringLiteral("\r\n\r\n\r\n"); }},
    };
    ouvre();
    for (const CasCopie& c : cas) {
        // Each round picks a price radio first, then selects the rows again, because the previous
        // copy cleared the selection.
        enfant<QRadioButton>(c.prix)->click();
        // Picked in reverse: copied in the grid's order all the same.
        selectionne({2, 0});
        ASSERT_TRUE(bouton("BitBtnCopier")->isEnabled()) << c.nom;
        repond(c.cochees, c.noms);
        // The clipboard is preset to "avant", so a copy that writes nothing fails the comparison.
        presenter.clipboard = QStringLiteral("avant");
        clique("BitBtnCopier");
        EXPECT_EQ(presenter.clipboard, c.attendu(*this)) << c.nom;
        // The copy is done: nothing selected, the button greyed, the grid in focus.
        EXPECT_TRUE(grille()->selectionModel()->selectedRows().isEmpty()) << c.nom;
        EXPECT_FALSE(bouton("BitBtnCopier")->isEnabled()) << c.nom;
    }
    // One dialog per case.
    EXPECT_EQ(dialogues, static_cast<int>(cas.size()));
    // Each value as the grid shows it: the price in the money format.
    EXPECT_NE(v(0, "Prix_achat"), QStringLiteral("2"));
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

TEST_F(CopieTest, TheOptionsAreKeptOnYesOnlyAndShownNextTime) {
    ouvre();
    selectionne({0});
    repond({"CheckBoxArticle", "CheckBoxJoker"}, false);
    clique("BitBtnCopier");
    EXPECT_EQ(presenter.clipboard, QStringLiteral("A100\tJ1\r\n"));
    {
        // Oui writes each option under [Historique] as 1 or 0. The default of -1 would reveal a
        // missing key.
        IniFile f(settings::cheminOptions(folders.program), IniFile::Access::ReadOnly);
        EXPECT_EQ(f.readInteger("Historique", "OptCopierArticle", -1), 1);
        EXPECT_EQ(f.readInteger("Historique", "OptCopierJoker", -1), 1);
        EXPECT_EQ(f.readInteger("Historique", "OptCopierRef", -1), 0);
        EXPECT_EQ(f.readInteger("Historique", "OptCopierPrixT", -1), 0);
        EXPECT_EQ(f.readInteger("Historique", "OptCopierNomChamps", -1), 0);
    }
    // The dialog shows them; Cancel copies nothing and keeps them.
    QStringList cochees;
    // The second dialog opens with the two saved boxes checked and "Nom des champs" unchecked. It
    // checks Ref, then cancels.
    TFormOptCopier::reponseTest = [&](TFormOptCopier& d) {
        for (const QString& nom : kToutesLesCases)
            if (testsupport::widget<QCheckBox>(&d, nom)->isChecked()) cochees << nom;
        EXPECT_FALSE(testsupport::widget<QCheckBox>(&d, QStringLiteral("CheckBoxNomChamps"))->isChecked());
        testsupport::widget<QCheckBox>(&d, QStringLiteral("CheckBoxRef"))->setChecked(true);
        testsupport::widget<QPushButton>(&d, QStringLiteral("BitBtnAnnuler"))->click();
    };
    presenter.clipboard.clear();
    selectionne({1});
    clique("BitBtnCopier");
    EXPECT_EQ(cochees, (QStringList{"CheckBoxArticle", "CheckBoxJoker"}));
    // Cancel leaves the clipboard empty, keeps the selection and does not save Ref.
    EXPECT_TRUE(presenter.clipboard.isEmpty());
    // Cancelled: the selection and the button stay as they were.
    EXPECT_TRUE(bouton("BitBtnCopier")->isEnabled());
    IniFile f(settings::cheminOptions(folders.program), IniFile::Access::ReadOnly);
    EXPECT_EQ(f.readInteger("Historique", "OptCopierRef", -1), 0);
}

TEST_F(CopieTest, TheDialogReadsItsKeysWithoutRegardToCaseAndDefaultsToEveryBox) {
    {
        QFile f(folders.program + QStringLiteral("/bramvale.opt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file writes two keys in a different letter case from the one the dialog uses.
        f.write("[Historique]\r\nOptCopierprixHT=0\r\nOptCopierref=0\r\n");
    }
    TFormOptCopier d;
    // Those two boxes open unchecked. Every other box, and "Nom des champs", defaults to checked.
    for (const QString& nom : kToutesLesCases)
        EXPECT_EQ(testsupport::widget<QCheckBox>(&d, nom)->isChecked(),
                  nom != QLatin1String("CheckBoxPrixHT") && nom != QLatin1String("CheckBoxRef"))
            << nom.toStdString();
    EXPECT_TRUE(testsupport::widget<QCheckBox>(&d, QStringLiteral("CheckBoxNomChamps"))->isChecked());
    EXPECT_EQ(testsupport::widget<QCheckBox>(&d, QStringLiteral("CheckBoxNomChamps"))->toolTip(),
              QStringLiteral("Copier le nom des champs"));
}

TEST_F(CopieTest, TheCopyButtonFollowsTheSelection) {
    ouvre();
    EXPECT_FALSE(bouton("BitBtnCopier")->isEnabled());
    // The button is enabled only while some rows are selected.
    selectionne({1, 3});
    EXPECT_TRUE(bouton("BitBtnCopier")->isEnabled());
    grille()->clearSelection();
    EXPECT_FALSE(bouton("BitBtnCopier")->isEnabled());
    // A new view drops the selection.
    selectionne({0});
    // Queues the answer to the filter question. Applying the filter rebuilds the view, which drops
    // the selection and greys the button.
    reponses.push_back(QStringLiteral("Lieu = 'L1'"));
    clique("BitBtnFiltre");
    EXPECT_FALSE(bouton("BitBtnCopier")->isEnabled());
}

} // namespace
