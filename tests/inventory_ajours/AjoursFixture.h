#pragma once

#include "core/data/TDataModuleBramVale.h"
#include "core/settings/BramvaleOptions.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "core/store/Table.h"
#include "inventory/EnregistreAjoursInv.h"
#include "inventory/TFormAjoursInv.h"
#include "rules/MiseAJourInventaire.h"
#include "shared/Cp1252.h"
#include "shared/countfile/CountFile.h"
#include "tests/datafolder/FolderReaders.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/FenetreTest.h"
#include "tests/support/PrintQString.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempDir.h"
#include "tests/support/Widgets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace ajours {

using Comptages = std::vector<std::pair<QString, double>>;

// What the update may change, read from the files as another program would read them: every
// record of the three tables and every file of the inventory folder.
struct Etat {
    std::vector<QVariantMap> articles, lieux, resultats;
    QMap<QString, QByteArray> fichiers;
    bool operator==(const Etat&) const = default;
};

inline const QString kRienModifie = QStringLiteral(
    "La mise à jour est annulée : le stock, les résultats d'inventaire, l'état des lieux et le "
    "fichier d'inventaire sont restés tels qu'ils étaient.");
inline const QString kQuestion =
    QStringLiteral("Les quantités du stock seront mises à jours suivant le résultat de l'inventaire");

inline QString pasUtilise(const QString& lieu) {
    return QStringLiteral("Ce lieu \"") + lieu +
           QStringLiteral("\"n'est pas utilisé dans la base de données");
}

} // namespace ajours

// A data folder with locations planned for counting, an inventory folder of its own for the plan
// and count files, and the update window opened by its command when a test asks for it.
class AjoursTest : public FenetreTest<TFormAjoursInv> {
protected:
    AjoursTest() {
        inventaire = folders.root.file(QStringLiteral("inventaire"));
        QDir().mkpath(inventaire);
        // The counting tool's socket is looked for in the temporary folder: one of our own, so
        // that a counting tool started by another test is not taken for the user's.
        ancienTmp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp_.path().toLocal8Bit());
    }
    ~AjoursTest() override {
        ferme();
        if (ancienTmp_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", ancienTmp_);
    }

public:
    // The helpers are public: the tables of cases prepare their fixtures through them.
    static inline const QDate kAvant{2025, 3, 1};

    void article(const QString& code, const QString& lieu, double quantite, double secu = 0) {
        essai::ajoute(
            folders.data, "TableArticle",
            essai::article(
                code,
                {{"LIEU", lieu}, {"QUANTITE", quantite}, {"STOCK_SECU", secu}, {"DATE_INVENTAIRE", kAvant}}));
    }
    void lieu(const QString& l, const QString& fait = QStringLiteral("En cours"),
              const QString& fichier = QString()) {
        essai::ajoute(folders.data, "TableInvLieu",
                      {{"Lieu", l},
                       {"Designation", QStringLiteral("Lieu ") + l},
                       {"Fait", fait},
                       {"Fichier", fichier}});
    }
    void resultat(const QString& code, const QString& l, const QString& etat, double q) {
        essai::ajoute(folders.data, "TableArtLieu",
                      {{"CodeArticle", code}, {"Lieu", l}, {"Etat", etat}, {"Qte", q}});
    }

    QString chemin(const QString& nom) const { return QDir(inventaire).filePath(nom); }
    // The plan file prefix + "lieu.inv": one location a line, CR LF.
    QString plan(const QString& prefixe, const QStringList& lieux) const {
        const QString p = chemin(prefixe + QStringLiteral("lieu.inv"));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString& l : lieux)
            f.write(cp1252::encode(l) + "\r\n");
        return p;
    }
    // The count file of the prefix, written through the counting tool's module.
    void comptage(const QString& prefixe, const ajours::Comptages& comptes) const {
        FichierComptage f;
        f.setNoms(chemin(prefixe + QStringLiteral("lieu.DAT")), chemin(prefixe + QStringLiteral("lieu.IDX")));
        f.OuvreBase();
        for (const auto& [code, q] : comptes) {
            f.CodeCourant = code;
            f.QuantiteAjout = q;
            f.Remplace = false;
            EXPECT_TRUE(f.AjouteComptage()) << code.toStdString();
        }
        f.FermeBase();
    }

    // The update through the rule, on the plan file's own locations.
    regles::ResultatMiseAJour lance(const QString& prefixe, std::vector<int>* progression = nullptr) {
        const QString p = chemin(prefixe + QStringLiteral("lieu.inv"));
        QStringList lieux;
        regles::LitPlan(p, lieux);
        return regles::MiseAJourStock(*data, p, lieux, [progression](int n) {
            if (progression) progression->push_back(n);
        });
    }

    ajours::Etat etat() const {
        ajours::Etat e;
        e.articles = lecture::enregistrements(folders.data, "TableArticle");
        e.lieux = lecture::enregistrements(folders.data, "TableInvLieu");
        e.resultats = lecture::enregistrements(folders.data, "TableArtLieu");
        e.fichiers = lecture::instantane(inventaire);
        return e;
    }
    QVariantMap fiche(const QString& code) const {
        const QVariantMap a =
            essai::fiche(folders.data, "TableArticle", QStringLiteral("CODE_ARTICLE"), code);
        EXPECT_FALSE(a.isEmpty()) << "no article " << code.toStdString();
        return a;
    }
    double stock(const QString& code) const { return fiche(code).value("QUANTITE").toDouble(); }
    // "CODE Lieu Etat Qte" of every result row, sorted.
    QStringList resultats() const {
        QStringList r;
        for (const auto& l : lecture::enregistrements(folders.data, "TableArtLieu"))
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(l.value("CodeArticle").toString(), l.value("Lieu").toString(),
                          l.value("Etat").toString())
                     .arg(l.value("Qte").toDouble());
        r.sort();
        return r;
    }
    // "Lieu Fait Fichier" of every location.
    QStringList lieux() const {
        QStringList r;
        for (const auto& l : lecture::enregistrements(folders.data, "TableInvLieu"))
            r << l.value("Lieu").toString() + QLatin1Char(' ') + l.value("Fait").toString() +
                     QLatin1Char(' ') + l.value("Fichier").toString();
        r.sort();
        return r;
    }
    QStringList fichiers() const {
        return QDir(inventaire).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // The results emptied as clearing them does.
    void videResultats() {
        data->TableArtLieu.setFilter(QString());
        data->TableArtLieu.deleteView();
    }

    QString inventaire;

private:
    QTemporaryDir tmp_;
    QByteArray ancienTmp_;
};
