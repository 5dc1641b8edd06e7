#include "core/reportsource/EtatStockImputation.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/types/Money.h"

#include <QFileInfo>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

using store::StoreError;
using store::Table;

namespace reportsource {

namespace {

// The code the last counted code starts from, so that the first article read is counted.
const QString kAucunCode = QStringLiteral("ZZZXX");

enum class Ordre { Article, Imputation, Defaut };

Ordre ordre(const QString& ordrePaires) {
    if (ordrePaires.compare(kOrdreArticle, Qt::CaseInsensitive) == 0) return Ordre::Article;
    if (ordrePaires.compare(kOrdreImputation, Qt::CaseInsensitive) == 0) return Ordre::Imputation;
    return Ordre::Defaut;
}

// The stock values of the article counted last, as the rule worked them out.
const std::array<const char*, 3> kChampsValeurs = {"ValeurStockAchat", "ValeurStockPondere", "ValeurStockStandard"};

struct ValeursComptees {
    QString code;
    std::array<std::optional<Money>, 3> valeurs; // in the order of kChampsValeurs
};

// Worked out around the article rule's calculated fields while a stock state is printed.
//
// The rule restarts the totals by imputation when the current imputation is no longer the one
// remembered: this keeps the remembered one, each time an article has been read, as the
// imputation it was read under. In the imputation order an imputation's first article is
// counted even when the previous imputation ended on the same article; in the other orders the
// totals run over the whole list.
//
// The rule counts an article once however often it is read in a row, and gives its stock values
// only to the read that counted it. The report reads an article again when it prints it (the
// detail walk starts from the record the master's move already showed): that read shows the
// values counted, not empty cells.
struct SuiviImputation {
    TDataModuleBramVale* data = nullptr;
    bool parImputation = false;
    std::function<void(Table&)> regle;
    std::shared_ptr<ValeursComptees> derniers = std::make_shared<ValeursComptees>();

    void operator()(Table& t) const {
        TDataModuleBramVale& d = *data;
        const bool compte = d.TotauxActifs && d.FenetreEtatStockOuverte;
        QString imputation, code;
        bool relu = false;
        if (compte) {
            imputation = d.ImputationCourante();
            if (!parImputation)
                d.ImputationMemorisee = imputation;
            else if (imputation != d.ImputationMemorisee)
                d.DernierCodeCompte.clear();
            code = t.field(QStringLiteral("CODE_ARTICLE")).asString();
            relu = code == d.DernierCodeCompte;
        }
        if (regle) regle(t);
        if (!compte) return;
        d.ImputationMemorisee = imputation;
        if (!relu && d.DernierCodeCompte == code) {
            derniers->code = code;
            for (size_t i = 0; i < kChampsValeurs.size(); ++i) {
                auto f = t.field(QString::fromLatin1(kChampsValeurs[i]));
                derniers->valeurs[i] = f.isNull() ? std::nullopt : std::optional<Money>(f.asMoney());
            }
        } else if (relu && derniers->code == code) {
            for (size_t i = 0; i < kChampsValeurs.size(); ++i) {
                auto f = t.field(QString::fromLatin1(kChampsValeurs[i]));
                if (const auto& v = derniers->valeurs[i])
                    f.setAsMoney(*v);
                else
                    f.clear();
            }
        }
    }
};

void suitImputation(TDataModuleBramVale& data, bool parImputation) {
    std::function<void(Table&)>& hook = data.TableArticle.onCalcFields;
    if (auto* suivi = hook.target<SuiviImputation>()) {
        suivi->parImputation = parImputation;
        *suivi->derniers = {};
        return;
    }
    hook = SuiviImputation{&data, parImputation, hook};
}

void cesseSuivi(TDataModuleBramVale& data) {
    std::function<void(Table&)>& hook = data.TableArticle.onCalcFields;
    if (auto* suivi = hook.target<SuiviImputation>()) {
        std::function<void(Table&)> regle = std::move(suivi->regle);
        hook = std::move(regle);
    }
}

void premier(Table& t) {
    if (t.isOpen() && t.state() == Table::State::Browse) t.first();
}

} // namespace

QString modeleEtatStock(const QString& ordrePaires, int radioType) {
    switch (ordre(ordrePaires)) {
    case Ordre::Article:
        return QStringLiteral("\\EtatStkArt.frf");
    case Ordre::Imputation:
        return radioType == 1 ? QStringLiteral("\\EtatStkImputTcc.frf") : QStringLiteral("\\EtatStkImput.frf");
    case Ordre::Defaut:
        break;
    }
    return QStringLiteral("\\EtatStkDefaut.frf");
}

QString ordreEtatStock(const QString& nomModele) {
    const QString nom =
        QFileInfo(QString(nomModele).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (nom.startsWith(QLatin1String("EtatStkArt"), Qt::CaseInsensitive)) return kOrdreArticle;
    if (nom.startsWith(QLatin1String("EtatStkImput"), Qt::CaseInsensitive)) return kOrdreImputation;
    return QStringLiteral("ParDefaut");
}

void prepareEtatStock(TDataModuleBramVale& data, const QString& ordrePaires, const QString& filtre) {
    // The totals stay off while the views are set up and the tables move to their first records:
    // the report counts from its own first record.
    data.TotauxActifs = false;
    const Ordre o = ordre(ordrePaires);
    switch (o) {
    case Ordre::Article:
        data.LienArtImputArticle();
        data.LienImputationArtImput();
        break;
    case Ordre::Imputation:
        data.LienArtImputImputation();
        data.LienArticleArtImput();
        break;
    case Ordre::Defaut:
        // Every pair, each with its article.
        data.SupprimeLienArtImputImputation();
        data.SupprimeLienArtImputArticle();
        data.LienArticleArtImput();
        break;
    }
    try {
        premier(o == Ordre::Article ? data.TableArticle
                                    : (o == Ordre::Imputation ? data.TableImputation : data.TableArtImput));
    } catch (const StoreError&) {
        // The report goes to the first record itself and says what it cannot read.
    }

    data.FenetreEtatStockOuverte = true;
    data.TotauxValeurStock = {};
    data.RemiseAZeroTotauxHistorique();
    data.FiltreFenetreEtatStock = filtre;
    data.ImputationMemorisee.clear();
    data.DernierCodeCompte = kAucunCode;
    suitImputation(data, o == Ordre::Imputation);
    data.TableArticle.autoCalcFields = true;
    data.TotauxActifs = true;
}

void termineEtatStock(TDataModuleBramVale& data, const QString& ordrePaires) {
    // Off before the links go: the moves they make count nothing.
    data.TotauxActifs = false;
    data.TableArticle.autoCalcFields = false;
    cesseSuivi(data);
    switch (ordre(ordrePaires)) {
    case Ordre::Article:
        data.SupprimeLienArtImputArticle();
        data.SupprimeLienImputationArtImput();
        break;
    case Ordre::Imputation:
        data.SupprimeLienArtImputImputation();
        break;
    case Ordre::Defaut:
        break;
    }
    data.SupprimeLienArticleArtImput();
}

} // namespace reportsource
