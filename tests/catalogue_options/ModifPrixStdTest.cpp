// The price revision dialog, driven by its controls over a filtered article table.
#include "catalogue/RevisionPrix.h"
#include "catalogue/TFormModifPrixStd.h"
#include "tests/catalogue_options/CatalogueFixture.h"
#include "tests/support/Widgets.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <QtTest/QTest>

#include <sqlite3.h>

#include <iterator>

using testsupport::widget;

namespace {

// The confirmation each click of "BitBtnOui" asks through the presenter before any price is
// touched. Every test that runs a revision expects it as the first message shown, of the "avertit"
// kind.
const QString kQuestion = QStringLiteral("Etes-vous sûr de vouloir changer le prix");

// Helpers over CatalogueTest, whose articles, data, presenter and prixStandard every test here
// shares. The dialog is always built after ouvre(), so it works on the window's current article
// table, filtered or not.
class ModifPrixStd : public CatalogueTest {
protected:
    // The rule's radio button, its sign box and its edit set as given, then "&Oui" answered Yes.
    void lance(TFormModifPrixStd& d, int regle, bool plus, const QString& texte) {
        // The button is clicked rather than checked in code so the dialog's own handler runs; that
        // handler enables only this rule's sign box and edit, so the edit is filled after the
        // click.
        widget<QRadioButton>(&d, QStringLiteral("RadioButtonRegle%1").arg(regle))->click();
        // Rule 1 has no sign box and no edit: it only copies the purchase price.
        if (regle > 1) {
            auto* signe = widget<QCheckBox>(&d, QStringLiteral("CheckBoxSigne%1").arg(regle));
            // A click toggles the box, so it is clicked only when its state differs from the sign
            // wanted.
            if (signe->isChecked() != plus) signe->click();
            // Rule 4 takes an amount, rules 2 and 3 a percentage each, and each edit is named
            // after its own rule number.
            const QString edit =
                regle == 4 ? QStringLiteral("EditMontant4") : QStringLiteral("EditPourcent%1").arg(regle);
            widget<QLineEdit>(&d, edit)->setText(texte);
        }
        // The answer is queued before the click because the question is asked while the click is
        // being handled.
        presenter.expectQuestion(true);
        widget<QPushButton>(&d, QStringLiteral("BitBtnOui"))->click();
    }

    // Two families; the window shows only the first.
    void deuxFamilles(double achat, double standard) {
        // Every article in both families gets the same two prices, so any change outside "OUTIL"
        // shows at once against B1.
        article(QStringLiteral("A1"), QStringLiteral("OUTIL"), achat, standard);
        article(QStringLiteral("A2"), QStringLiteral("OUTIL"), achat, standard);
        article(QStringLiteral("B1"), QStringLiteral("VIS"), achat, standard);
        ouvre().FiltreTexteArticle(QStringLiteral("OUTIL"), QStringLiteral("OUTIL"), 3);
        // With any count other than 2 the filter has not applied, and the revision would reach B1
        // too.
        ASSERT_EQ(data->TableArticle.recordCount(), 2);
    }
};

// Each case goes through the dialog's controls as a user would: rule chosen, sign set, text
// parsed. Prices are then read back from the file through prixStandard.
TEST_F(ModifPrixStd, EachRuleOnAFilteredTableChangesOnlyTheArticlesShown) {
    struct Cas {
        const char* nom;
        int regle;
        bool plus;
        const char* texte;
        double achat, standard, attendu;
    };
    // Worked values: rule 2 on 20,00 plus 10 % gives 22,00, and minus 150 % gives 0,00 rather than
    // -10,00. Rule 3 on 50,00 gives 55,00 or 45,00. Rule 4 on 3,00 adds 2,5 for 5,50, or takes 5
    // for 0,00.
    const Cas cas[] = {
        {"rule 1", 1, true, "", 12.34, 5.00, 12.34},
        {"rule 2 plus 10 %", 2, true, "10", 20.00, 1.00, 22.00},
        {"rule 2 minus 10 %", 2, false, "10", 20.00, 1.00, 18.00},
        {"rule 2, bought at 0", 2, true, "50", 0.00, 7.00, 0.00},
        {"rule 2 minus more than all", 2, false, "150", 20.00, 1.00, 0.00},
        // 19.99 / 100 = 0.1999, x 7.5 = 1.49925, to the cent halves away from zero: 1.50.
        {"rule 2 rounded to the cent", 2, true, "7,5", 19.99, 1.00, 21.49},
        {"rule 3 plus 10 %", 3, true, "10", 3.00, 50.00, 55.00},
        {"rule 3 minus 10 %", 3, false, "10", 3.00, 50.00, 45.00},
        {"rule 4 plus 2,5", 4, true, "2,5", 1.00, 3.00, 5.50},
        {"rule 4 minus 1,25", 4, false, "1,25", 1.00, 3.00, 1.75},
        {"rule 4 minus 5 from 3", 4, false, "5", 1.00, 3.00, 0.00},
    };
    // Each case has a family of two articles of its own, and a third article in another family.
    for (int i = 0; i < static_cast<int>(std::size(cas)); ++i) {
        const Cas& c = cas[static_cast<size_t>(i)];
        // All articles are written before the window opens, so a single ouvre() serves every case
        // and each case only changes the filter.
        article(QStringLiteral("A%1-1").arg(i), QStringLiteral("OUTIL%1").arg(i), c.achat, c.standard);
        article(QStringLiteral("A%1-2").arg(i), QStringLiteral("OUTIL%1").arg(i), c.achat, c.standard);
        article(QStringLiteral("B%1").arg(i), QStringLiteral("VIS%1").arg(i), c.achat, c.standard);
    }
    ouvre();
    for (int i = 0; i < static_cast<int>(std::size(cas)); ++i) {
        const Cas& c = cas[static_cast<size_t>(i)];
        SCOPED_TRACE(c.nom);
        // Cleared on each case so the expectation below counts only this case's messages.
        presenter.shown.clear();
        // Filtering on the case's own family leaves its two articles in view and hides every other
        // one, including the articles earlier cases revised.
        data->FiltreTexteArticle(QStringLiteral("OUTIL%1").arg(i), QStringLiteral("OUTIL%1").arg(i), 3);
        ASSERT_EQ(data->TableArticle.recordCount(), 2);
        // A new dialog for each case starts from the default controls, so no sign or text carries
        // over from the case before.
        TFormModifPrixStd d(*data);
        // Rule 3 reads its own percentage: rule 2's edit holds another one.
        widget<QLineEdit>(&d, QStringLiteral("EditPourcent2"))->setText(QStringLiteral("99"));
        lance(d, c.regle, c.plus, QString::fromLatin1(c.texte));
        EXPECT_EQ(presenter.shown,
                  (std::vector<ScriptedPresenter::Shown>{{QStringLiteral("avertit"), kQuestion}}));
        EXPECT_EQ(prixStandard(QStringLiteral("A%1-1").arg(i)), euros(c.attendu));
        EXPECT_EQ(prixStandard(QStringLiteral("A%1-2").arg(i)), euros(c.attendu));
        // The B article shares the case's prices but not its family, so a change here means the
        // revision went beyond the view.
        EXPECT_EQ(prixStandard(QStringLiteral("B%1").arg(i)), euros(c.standard)) << "outside the filter";
        // The window's table still shows its family, with the new prices.
        EXPECT_EQ(data->TableArticle.recordCount(), 2);
        // The table's current record is one of the two revised articles, so its buffer holds the
        // new price, not the one read before the run.
        EXPECT_EQ(data->TableArticle.field(QStringLiteral("PRIX_STANDARD")).asMoney(), euros(c.attendu));
    }
    // The other cases' articles were each revised by their own case only.
    EXPECT_EQ(prixStandard(QStringLiteral("A1-1")), euros(22.00));
    EXPECT_EQ(prixStandard(QStringLiteral("A6-2")), euros(55.00));
}

// The dialog stays open: a second "&Oui" revises the new prices.
TEST_F(ModifPrixStd, ASecondOuiRevisesTheNewPricesAgain) {
    deuxFamilles(1.00, 50.00);
    TFormModifPrixStd d(*data);
    // The first run gives 50,00 plus 10 % = 55,00. The second works from 55,00 and adds 5,50 for
    // 60,50, so each run reads the saved prices, not the ones the dialog opened on.
    lance(d, 3, true, QStringLiteral("10"));
    lance(d, 3, true, QStringLiteral("10"));
    EXPECT_EQ(prixStandard(QStringLiteral("A1")), euros(60.50));
    // B1 stays out of the filter for both runs.
    EXPECT_EQ(prixStandard(QStringLiteral("B1")), euros(50.00));
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), QStringList());
}

// A price that is part of the window's order or filter moves the article in the view as it is
// revised: each article is still revised exactly once.
TEST_F(ModifPrixStd, ArticlesOrderedOrFilteredByTheirPriceAreEachRevisedOnce) {
    // P1 to P6 at 10,00 to 60,00, each with a purchase price of 1,00.
    for (int i = 1; i <= 6; ++i)
        article(QStringLiteral("P%1").arg(i), QStringLiteral("OUTIL"), 1.0, 10.0 * i);
    ouvre().IndexChampArticle(22); // by standard price
    {
        TFormModifPrixStd d(*data);
        // Plus 50 % raises every price, so in a view ordered by price a revised article can move
        // past articles not yet reached. Each one must still be revised once only: 10 becomes 15,
        // and so on up to 60, which becomes 90.
        lance(d, 3, true, QStringLiteral("50"));
    }
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(prixStandard(QStringLiteral("P%1").arg(i)), euros(15.0 * i)) << i;

    // Filtered on 10 to 50: the prices raised above 50 leave the view, the others stay in it.
    data->FiltreNombreArticle(22, 10.0, 50.0);
    ASSERT_EQ(data->TableArticle.recordCount(), 3); // 15, 30, 45
    {
        TFormModifPrixStd d(*data);
        // Plus 100 % doubles 15, 30 and 45 to 30, 60 and 90. The last two leave the filter as they
        // are posted, and P4, at 60, was never in view.
        lance(d, 3, true, QStringLiteral("100"));
    }
    EXPECT_EQ(prixStandard(QStringLiteral("P1")), euros(30.0));
    EXPECT_EQ(prixStandard(QStringLiteral("P2")), euros(60.0));
    EXPECT_EQ(prixStandard(QStringLiteral("P3")), euros(90.0));
    EXPECT_EQ(prixStandard(QStringLiteral("P4")), euros(60.0)) << "outside the filter";
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), QStringList());
}

// What is typed is checked before any article is touched.
TEST_F(ModifPrixStd, BadInputIsRefusedBeforeAnythingChanges) {
    struct Cas {
        const char* nom;
        int regle;
        const char* texte;
        QString message;
    };
    // Each case is refused after the question is answered, so shown holds the question and then a
    // single error.
    const Cas cas[] = {
        {"rule 2, zero", 2, "0", QStringLiteral("La valeur zéro n'est pas admise")},
        {"rule 3, zero written 0,00", 3, "0,00", QStringLiteral("La valeur zéro n'est pas admise")},
        {"rule 2, empty", 2, "", QStringLiteral("'' n'est pas une valeur en virgule flottante correcte")},
        {"rule 3, two separators", 3, "1,2,3",
         QStringLiteral("'1,2,3' n'est pas une valeur en virgule flottante correcte")},
        {"rule 4, not a number", 4, "abc",
         QStringLiteral("'abc' n'est pas une valeur en virgule flottante correcte")},
        {"rule 3, negative pasted", 3, "-5", QStringLiteral("La valeur négative n'est pas admise")},
        {"rule 4, negative pasted", 4, "-5", QStringLiteral("La valeur négative n'est pas admise")},
    };
    // Both A articles stand at 50,00, so any price changed before a refusal shows up below.
    deuxFamilles(20.00, 50.00);
    TFormModifPrixStd d(*data);
    // One dialog serves every case, so a refused run must leave it ready for the next one.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        presenter.shown.clear();
        // The sign is "plus" in every case; these refusals do not depend on it.
        lance(d, c.regle, true, QString::fromLatin1(c.texte));
        EXPECT_EQ(presenter.shown,
                  (std::vector<ScriptedPresenter::Shown>{{QStringLiteral("avertit"), kQuestion},
                                                         {QStringLiteral("erreur"), c.message}}));
        EXPECT_EQ(prixStandard(QStringLiteral("A1")), euros(50.00));
        EXPECT_EQ(prixStandard(QStringLiteral("A2")), euros(50.00));
    }
    // Rule 4 takes 0: nothing to add, nothing refused.
    presenter.shown.clear();
    // The zero refused above for rules 2 and 3 is accepted for rule 4.
    lance(d, 4, true, QStringLiteral("0"));
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), QStringList());
    EXPECT_EQ(prixStandard(QStringLiteral("A1")), euros(50.00));
}

// Rule 1 is chosen and the question answered No.
TEST_F(ModifPrixStd, AnythingButYesToTheQuestionChangesNothing) {
    deuxFamilles(20.00, 50.00);
    TFormModifPrixStd d(*data);
    widget<QRadioButton>(&d, QStringLiteral("RadioButtonRegle1"))->click();
    // With a No queued, the click ends at the question.
    presenter.expectQuestion(false);
    widget<QPushButton>(&d, QStringLiteral("BitBtnOui"))->click();
    EXPECT_EQ(prixStandard(QStringLiteral("A1")), euros(50.00));
    // Only the question was shown: no error and no second question.
    EXPECT_EQ(presenter.shown.size(), 1u);
}

// A failure part-way gives the revision up whole: every price stays as it was.
TEST_F(ModifPrixStd, AFailurePartWayLeavesEveryPriceAsItWas) {
    // Five articles at 40,00, so rule 3 minus 25 % would take each one to 30,00.
    for (const char* code : {"C1", "C2", "C3", "C4", "C5"})
        article(QString::fromLatin1(code), QStringLiteral("OUTIL"), 10.0, 40.0);
    ouvre();
    // The record rule run on each post refuses the third article.
    auto regle = data->TableArticle.beforePost;
    int posts = 0;
    data->TableArticle.beforePost = [&](store::Table& t) {
        // The throw comes before regle(t), so the third post fails the way a record-rule refusal
        // would, after two posts went through.
        if (++posts == 3)
            throw store::StoreError(store::StoreError::Kind::Constraint, QStringLiteral("Refus de l'essai"));
        regle(t);
    };
    TFormModifPrixStd d(*data);
    lance(d, 3, false, QStringLiteral("25"));
    data->TableArticle.beforePost = regle;
    // In each of these tests the number after "Problème" matches the rule chosen. The message then
    // states that nothing changed, and names the article with the refusal's own text.
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              QStringList{QStringLiteral("Problème 3 lors de la modification du prix\n"
                                         "Aucun prix n'a été modifié.\n"
                                         "Article \"C3\" : Refus de l'essai")});
    // Two articles were posted before the refusal, yet all five hold 40,00: the whole revision is
    // undone, not just stopped.
    for (const char* code : {"C1", "C2", "C3", "C4", "C5"})
        EXPECT_EQ(prixStandard(QString::fromLatin1(code)), euros(40.00)) << code;
    // The view's current record shows the old price as well.
    EXPECT_EQ(data->TableArticle.field(QStringLiteral("PRIX_STANDARD")).asMoney(), euros(40.00));
    // The bar is hidden again after a failure, just as after a success.
    EXPECT_FALSE(widget<QProgressBar>(&d, QStringLiteral("ProgressBar1"))->isVisible());

    // Nothing was half applied: the same revision, run again, lowers each price once.
    presenter.shown.clear();
    // With the record rule restored, 40,00 minus 25 % gives 30,00 for each article. Any price kept
    // from the failed run would have dropped to 22,50 instead.
    lance(d, 3, false, QStringLiteral("25"));
    for (const char* code : {"C1", "C2", "C3", "C4", "C5"})
        EXPECT_EQ(prixStandard(QString::fromLatin1(code)), euros(30.00)) << code;
}

// An article whose file holds a value the table refuses (a subdivision of 0 written by an older
// program) stops the revision at it: the others keep their prices too.
TEST_F(ModifPrixStd, AnArticleTheTableRefusesStopsTheWholeRevision) {
    for (const char* code : {"D1", "D2", "D3"})
        article(QString::fromLatin1(code), QStringLiteral("OUTIL"), 10.0, 40.0);
    {
        // The value is written straight into the file with SQLite, below the table layer. The
        // braces close the handle before ouvre() opens the file.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folders.data + QStringLiteral("/article50.db")).toUtf8().constData(), &db),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "UPDATE records SET SUBDIVISION=0 WHERE CODE_ARTICLE='D2'", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ouvre();
    TFormModifPrixStd d(*data);
    // Rule 1 posts every article in view, so the run reaches D2's refused value.
    lance(d, 1, true, QString());
    const QStringList erreurs = presenter.texts(QStringLiteral("erreur"));
    ASSERT_EQ(erreurs.size(), 1);
    // Only the start of the message is fixed; the rest is the table's own refusal text.
    EXPECT_TRUE(erreurs[0].startsWith(QStringLiteral("Problème 1 lors de la modification du prix\n"
                                                     "Aucun prix n'a été modifié.\nArticle \"D2\" : ")))
        << erreurs[0].toStdString();
    // D1 and D3 keep 40,00 as well as D2.
    for (const char* code : {"D1", "D2", "D3"})
        EXPECT_EQ(prixStandard(QString::fromLatin1(code)), euros(40.00)) << code;
}

// The bar shows while the articles are revised, one step each, and hides again.
TEST_F(ModifPrixStd, TheProgressBarStepsWhileTheArticlesAreRevised) {
    for (int i = 0; i < 4; ++i)
        article(QStringLiteral("A%1").arg(i), QStringLiteral("OUTIL"), 10.0, 40.0);
    ouvre();
    TFormModifPrixStd d(*data);
    // Shown so the bar can report itself visible: a child widget is visible only while its window
    // is.
    d.show();
    auto* barre = widget<QProgressBar>(&d, QStringLiteral("ProgressBar1"));
    // One (visible, value) pair for each article, taken when that article is posted.
    std::vector<std::pair<bool, int>> vus;
    auto regle = data->TableArticle.beforePost;
    data->TableArticle.beforePost = [&](store::Table& t) {
        vus.emplace_back(barre->isVisible(), barre->value());
        regle(t);
    };
    lance(d, 1, true, QString());
    data->TableArticle.beforePost = regle;
    // At each post the bar is visible and holds the number of articles already done, 0 at the
    // first up to 3 at the fourth, so the bar steps after each post.
    EXPECT_EQ(vus, (std::vector<std::pair<bool, int>>{{true, 0}, {true, 1}, {true, 2}, {true, 3}}));
    // The maximum is the number of articles in view.
    EXPECT_EQ(barre->maximum(), 4);
    EXPECT_FALSE(barre->isVisible());
    // "BitBtnOui" is enabled again once the run ends.
    EXPECT_TRUE(widget<QPushButton>(&d, QStringLiteral("BitBtnOui"))->isEnabled());
}

TEST_F(ModifPrixStd, OnlyTheChosenRulesControlsCanBeChanged) {
    ouvre();
    TFormModifPrixStd d(*data);
    EXPECT_TRUE(widget<QRadioButton>(&d, QStringLiteral("RadioButtonRegle1"))->isChecked());
    const char* signes[] = {"CheckBoxSigne2", "CheckBoxSigne3", "CheckBoxSigne4"};
    const char* edits[] = {"EditPourcent2", "EditPourcent3", "EditMontant4"};
    for (int i = 0; i < 3; ++i) {
        auto* signe = widget<QCheckBox>(&d, QString::fromLatin1(signes[i]));
        auto* edit = widget<QLineEdit>(&d, QString::fromLatin1(edits[i]));
        EXPECT_TRUE(signe->isChecked());
        EXPECT_EQ(signe->text(), QStringLiteral("&Plus"));
        EXPECT_EQ(edit->text(), QStringLiteral("1"));
        // The amount edit (i == 2) takes 6 characters, the percentage edits 5.
        EXPECT_EQ(edit->maxLength(), i == 2 ? 6 : 5);
    }
    for (int regle = 1; regle <= 4; ++regle) {
        SCOPED_TRACE(regle);
        widget<QRadioButton>(&d, QStringLiteral("RadioButtonRegle%1").arg(regle))->click();
        for (int i = 0; i < 3; ++i) {
            // The controls at index i belong to rule i + 2: each sign box and edit is enabled only
            // for its own rule, and rule 1 enables none.
            EXPECT_EQ(widget<QCheckBox>(&d, QString::fromLatin1(signes[i]))->isEnabled(), i + 2 == regle);
            EXPECT_EQ(widget<QLineEdit>(&d, QString::fromLatin1(edits[i]))->isEnabled(), i + 2 == regle);
        }
    }
    auto* signe4 = widget<QCheckBox>(&d, QStringLiteral("CheckBoxSigne4"));
    // The box's text follows its state, in both directions.
    signe4->click();
    EXPECT_EQ(signe4->text(), QStringLiteral("&Moins"));
    signe4->click();
    EXPECT_EQ(signe4->text(), QStringLiteral("&Plus"));
    // The bar stays hidden until a run.
    EXPECT_FALSE(widget<QProgressBar>(&d, QStringLiteral("ProgressBar1"))->isVisible());
}

TEST_F(ModifPrixStd, TheEditsTakeOnlyDigitsAndTheDecimalSeparator) {
    ouvre();
    TFormModifPrixStd d(*data);
    // Shown so the key events below reach the edit.
    d.show();
    widget<QRadioButton>(&d, QStringLiteral("RadioButtonRegle4"))->click();
    auto* edit = widget<QLineEdit>(&d, QStringLiteral("EditMontant4"));
    edit->clear();
    // keyClicks sends real key events, so the edit's key filtering applies: "a" and "-" are
    // dropped, each with one info message, which gives the two below.
    QTest::keyClicks(edit, QStringLiteral("2a,5-"));
    EXPECT_EQ(edit->text(), QStringLiteral("2,5"));
    EXPECT_EQ(presenter.texts(QStringLiteral("info")),
              QStringList(2, QStringLiteral("Erreur de saisie, que des chiffres et séparateur décimal.")));
}

TEST_F(ModifPrixStd, WithoutTheModificationRightOuiIsDisabled) {
    article(QStringLiteral("A1"), QStringLiteral("OUTIL"), 20.0, 50.0);
    // The right is refused before the window and the dialog are built.
    shell::etat().droits.setRefuse(users::Droit::AdModif, true);
    ouvre();
    TFormModifPrixStd d(*data);
    auto* oui = widget<QPushButton>(&d, QStringLiteral("BitBtnOui"));
    EXPECT_FALSE(oui->isEnabled());
    // A disabled button ignores the click: no question is asked and no price changes.
    oui->click();
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_EQ(prixStandard(QStringLiteral("A1")), euros(50.00));
}

TEST_F(ModifPrixStd, AnArticleBeingEditedIsNotRevised) {
    article(QStringLiteral("A1"), QStringLiteral("OUTIL"), 20.0, 50.0);
    ouvre();
    // The only article is left in edit state, as if a user were changing it.
    data->TableArticle.edit();
    TFormModifPrixStd d(*data);
    lance(d, 1, true, QString());
    // The revision is refused as a whole, with a single error.
    ASSERT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1);
    EXPECT_TRUE(
        presenter.texts(QStringLiteral("erreur"))[0].endsWith(QStringLiteral("Aucun prix n'a été modifié.")));
    // The edit is cancelled before reading, and the file still holds 50,00.
    data->TableArticle.cancel();
    EXPECT_EQ(prixStandard(QStringLiteral("A1")), euros(50.00));
}

TEST_F(ModifPrixStd, HelpButtonAndF1OpenTheHelpPage) {
    ouvre();
    TFormModifPrixStd d(*data);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    widget<QPushButton>(&d, QStringLiteral("BitBtnAide"))->click();
    // F1 goes to a child button rather than the dialog, and it still opens the page.
    QTest::keyClick(widget<QPushButton>(&d, QStringLiteral("BitBtnFermer")), Qt::Key_F1);
    // urls holds each address opened: one for the button and one for F1.
    ASSERT_EQ(urls.size(), 2u);
    for (const QUrl& u : urls)
        EXPECT_TRUE(u.toString().endsWith(QStringLiteral("html/ModifPrixStand.htm")))
            << u.toString().toStdString();
    widget<QPushButton>(&d, QStringLiteral("BitBtnFermer"))->click();
    // "BitBtnFermer" closes the dialog.
    EXPECT_FALSE(d.isVisible());
}

} // namespace
