// Two workstations on one data folder: the same new code from both at once, a code stored by the
// other between the check and the post, and the same article edited on both.
#include "tests/catalogue_articles/ArticlesFixture.h"
#include "tests/support/AutreProgramme.h"

#include <memory>

namespace {

const QString kExisteDeja =
    QStringLiteral("CET ARTICLE \" DOUBLE \" EXISTE DEJA !!, le code article est unique");

// Another workstation: the child program on the same program and data folders.
struct AutrePoste : AutreProgramme {
    AutrePoste(const QString& programDir, const char* commande, const QString& code,
               const QString& designation)
        : AutreProgramme("catalogue_articles_child",
                         {programDir, QString::fromLatin1(commande), code, designation}) {}
    void go() { envoie("go"); }
    // What it wrote after its verdict, once it ended.
    QStringList fin() {
        termine();
        QStringList lignes = reste();
        for (QString& l : lignes)
            l.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        return lignes;
    }
};

TEST_F(ArticlesTest, TwoWorkstationsCreatingTheSameCodeStoreItOnceAndTellTheOther) {
    article("A001");
    AutrePoste un(folders.program, "insert", QStringLiteral("DOUBLE"), QStringLiteral("Premier"));
    AutrePoste deux(folders.program, "insert", QStringLiteral("DOUBLE"), QStringLiteral("Second"));
    ASSERT_EQ(un.ligne(), QStringLiteral("ready")) << un.p.readAllStandardError().toStdString();
    ASSERT_EQ(deux.ligne(), QStringLiteral("ready")) << deux.p.readAllStandardError().toStdString();
    un.go();
    deux.go();
    const QString verdictUn = un.ligne(), verdictDeux = deux.ligne();
    const QStringList resteUn = un.fin(), resteDeux = deux.fin();
    EXPECT_EQ(un.p.exitCode(), 0);
    EXPECT_EQ(deux.p.exitCode(), 0);
    // Exactly one stored it; the other was told, whichever check caught it.
    ASSERT_EQ(QStringList({verdictUn, verdictDeux}).count(QStringLiteral("posted")), 1)
        << verdictUn.toStdString() << " / " << verdictDeux.toStdString();
    const bool unGagne = verdictUn == QStringLiteral("posted");
    const QStringList messages = unGagne ? resteDeux : resteUn;
    EXPECT_EQ(unGagne ? verdictDeux : verdictUn, QStringLiteral("refused"));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.first().startsWith(kExisteDeja)) << messages.join(u'|').toStdString();
    EXPECT_EQ(nombreArticles(), 2);
    EXPECT_EQ(stocke(QStringLiteral("DOUBLE"), QStringLiteral("DESIGNATION")).toString(),
              unGagne ? QStringLiteral("Premier") : QStringLiteral("Second"));
}

TEST_F(ArticlesTest, ACodeStoredByAnotherWorkstationAfterTheCheckIsRefusedAtThePost) {
    article("A001");
    ouvre();
    ASSERT_TRUE(clique(binding::DBNavigator::Insert));
    remplitObligatoires();
    saisit(enfant<QLineEdit>("DBEditCODE_ARTICLE"), QStringLiteral("DOUBLE"));
    tape("DBEditDESIGNATION", QStringLiteral("Ici"));
    // The other workstation has written the code but not committed it: the check finds nothing,
    // the post waits for its lock and then meets the stored code.
    AutrePoste autre(folders.program, "hold", QStringLiteral("DOUBLE"), QStringLiteral("Là-bas"));
    ASSERT_EQ(autre.ligne(), QStringLiteral("ready")) << autre.p.readAllStandardError().toStdString();
    EXPECT_FALSE(data->ControleCodeUnique(QStringLiteral("DOUBLE")));
    autre.go();
    EXPECT_FALSE(clique(binding::DBNavigator::Post));
    EXPECT_EQ(autre.ligne(), QStringLiteral("committed"));
    EXPECT_EQ(
        presenter.texts(QStringLiteral("erreur")),
        QStringList{kExisteDeja + QStringLiteral("\nCette modification est annulée. Voici l'existant")});
    EXPECT_EQ(etatTable(), store::Table::State::Browse);
    EXPECT_FALSE(w->insertion());
    EXPECT_EQ(code(), QStringLiteral("DOUBLE"));
    EXPECT_EQ(stocke(QStringLiteral("DOUBLE"), QStringLiteral("DESIGNATION")).toString(),
              QStringLiteral("Là-bas"));
    EXPECT_EQ(nombreArticles(), 2);
}

TEST_F(ArticlesTest, TheSecondOfTwoEditsOfOneArticleIsRefusedWithTheStoresMessage) {
    article("A001", {{"DESIGNATION", "Origine"}});
    ouvre();
    AutrePoste autre(folders.program, "edit", QStringLiteral("A001"), QStringLiteral("Là-bas"));
    ASSERT_EQ(autre.ligne(), QStringLiteral("ready")) << autre.p.readAllStandardError().toStdString();
    ASSERT_TRUE(clique(binding::DBNavigator::Edit));
    tape("DBEditDESIGNATION", QStringLiteral("Ici"));
    autre.go();
    ASSERT_EQ(autre.ligne(), QStringLiteral("posted"));
    EXPECT_FALSE(clique(binding::DBNavigator::Post));
    const QStringList erreurs = presenter.texts(QStringLiteral("erreur"));
    ASSERT_EQ(erreurs.size(), 1);
    EXPECT_TRUE(erreurs[0].contains(QStringLiteral("modifié par un autre utilisateur")))
        << erreurs[0].toStdString();
    // Nothing of this edit is written; it stays open to be cancelled.
    EXPECT_EQ(etatTable(), store::Table::State::Edit);
    EXPECT_EQ(stocke(QStringLiteral("A001"), QStringLiteral("DESIGNATION")).toString(),
              QStringLiteral("Là-bas"));
    ASSERT_TRUE(clique(binding::DBNavigator::Cancel));
    ASSERT_TRUE(clique(binding::DBNavigator::Refresh));
    EXPECT_EQ(data->TableArticle.field("DESIGNATION").asString(), QStringLiteral("Là-bas"));
}

} // namespace
