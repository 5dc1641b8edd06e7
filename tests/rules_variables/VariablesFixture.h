#pragma once

#include "tests/rules/RulesFixture.h"

#include <QImage>
#include <QString>
#include <QVariant>

#include <optional>
#include <string>

// The report variables of a data module on a fresh folder.
class VariablesTest : public RulesTest {
protected:
    // The value the rules give for a name; nothing when they leave it to the engine, which must
    // then find the value it passed in untouched.
    std::optional<QVariant> valeur(const QString& nom) {
        const QVariant moteur(QStringLiteral("valeur du moteur"));
        QVariant v = moteur;
        if (dm->frReport1GetValue(nom, v)) return v;
        EXPECT_EQ(v, moteur) << nom.toStdString();
        return std::nullopt;
    }
    std::optional<QString> texteDe(const QString& nom) {
        auto v = valeur(nom);
        if (!v) return std::nullopt;
        EXPECT_EQ(v->typeId(), QMetaType::QString) << nom.toStdString();
        return v->toString();
    }

    // A real JPEG picture of the program folder or elsewhere.
    static void jpeg(const QString& chemin) {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(chemin, "JPEG")) << chemin.toStdString();
    }

    void fenetres(bool historique, bool etatStock, bool article, bool commandes, bool facture) {
        dm->FenetreHistoriqueOuverte = historique;
        dm->FenetreEtatStockOuverte = etatStock;
        dm->FenetreArticleOuverte = article;
        dm->FenetreCommandesActive = commandes;
        dm->FenetreFactureOuverte = facture;
    }
};

// The money texts of the French regional settings the tests pin: QLocale groups thousands with
// a narrow no-break space (U+202F) and puts a no-break space (U+00A0) before the euro sign.
inline QString euros(const char* montant) {
    QString s = QString::fromLatin1(montant);
    s.replace(QLatin1Char(' '), QChar(0x202F));
    return s + QChar(0x00A0) + QChar(0x20AC);
}

inline std::string nomCas(const char* nom) {
    return std::string(nom);
}
