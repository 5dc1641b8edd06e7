#include "core/data/TDataModuleBramVale.h"

#include "core/settings/BramvaleOptions.h"

using store::Table;

// The hooks of the rules, attached once to the handles they watch.
void TDataModuleBramVale::installeRegles() {
    TableArticle.beforePost = [this](Table& t) { TableArticleBeforePost(t); };
    TableArticle.onCalcFields = [this](Table& t) { TableArticleCalcFields(t); };
    TableArticle.onFilterRecord = [this](Table& t) { return TableArticleFilterRecord(t); };
    TableArticle.addObserver([this](Table::Event e) {
        if (e == Table::Event::RecordChanged || e == Table::Event::Scrolled ||
            e == Table::Event::DataSetChanged)
            DataSourceArticleDataChange();
    });
    TableHistorique.onCalcFields = [this](Table& t) { TableHistoriqueCalcFields(t); };
    TableHistorique.beforeScroll = [this](Table& t) { TableHistoriqueBeforeScroll(t); };
    TableEnCours.onCalcFields = [this](Table& t) { TableEnCoursCalcFields(t); };
    TableEnCours.autoCalcFields = true;
    TableEnCours.afterScroll = [this](Table& t) { TableEnCoursAfterScroll(t); };
    TableFournisseur.onPostError = [this](Table& t, const store::StoreError& e) {
        return TableFournisseurPostError(t, e);
    };
    TableClients.onPostError = [this](Table& t, const store::StoreError& e) {
        return TableClientsPostError(t, e);
    };
    TableLieu.onPostError = [this](Table& t, const store::StoreError& e) { return TableLieuPostError(t, e); };
    TableFamille.onPostError = [this](Table& t, const store::StoreError& e) {
        return TableFamillePostError(t, e);
    };
    TableArtImput.onPostError = [this](Table& t, const store::StoreError& e) {
        return TableArtImputPostError(t, e);
    };
}

void TDataModuleBramVale::lireReglages() {
    namespace o = settings::opt;
    IniFile f(settings::cheminOptions(programDir_), IniFile::Access::ReadOnly);
    RadioType = settings::lire(f, o::radioType);
    RadioPrixHT = settings::lire(f, o::radioPrixHT);
    Texttva = settings::lire(f, o::texttva);
    CocheCodeChange = settings::lire(f, o::cocheCodeChange);
    RadioCalcul = settings::lire(f, o::radioCalcul);
}
