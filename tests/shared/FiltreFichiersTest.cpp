/*
 * Checks filtreFichiers, which turns a "name|mask|name|mask" filter into the "name (masks);;name
 * (masks)" form that Qt file dialogs take. Masks joined by ';' become space-separated, a name
 * without a mask gets "(*)", and a filter already in Qt form is returned unchanged.
 */
#include "shared/Presenter.h"

#include <gtest/gtest.h>

struct CasFiltre {
    const char* nom;
    QString filtre;
    QString attendu;
};

class FiltreFichiers : public ::testing::TestWithParam<CasFiltre> {};

TEST_P(FiltreFichiers, TakesTheChoosersForm) {
    EXPECT_EQ(filtreFichiers(GetParam().filtre), GetParam().attendu);
}

// The lambda names each case after nom, so every nom must be unique and contain only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cas, FiltreFichiers,
    ::testing::Values(
        CasFiltre{"Un", QStringLiteral("Fichiers d'états|*.frf"), QStringLiteral("Fichiers d'états (*.frf)")},
        CasFiltre{"Deux", QStringLiteral("Texte|*.txt|Tous|*.*"), QStringLiteral("Texte (*.txt);;Tous (*.*)")},
        CasFiltre{"PlusieursMasques", QStringLiteral("Images|*.jpg;*.jpeg"), QStringLiteral("Images (*.jpg *.jpeg)")},
        CasFiltre{"NomSansMasque", QStringLiteral("Texte|*.txt|Autres"), QStringLiteral("Texte (*.txt);;Autres (*)")},
        CasFiltre{"DejaAuFormatQt", QStringLiteral("Texte (*.txt)"), QStringLiteral("Texte (*.txt)")}),
    [](const auto& cas) { return std::string(cas.param.nom); });
