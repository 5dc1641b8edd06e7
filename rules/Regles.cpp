#include "core/data/TDataModuleBramVale.h"

#include "core/settings/BramvaleOptions.h"
#include "core/store/UnitOfWork.h"

#include <algorithm>

using store::StoreError;
using store::Table;

namespace {

// How many times a unit of work is tried when another program kept its files too long.
constexpr int kEssais = 3;

} // namespace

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

bool TDataModuleBramVale::uniteDeMouvement(const std::vector<Table*>& tables,
                                           const std::function<bool()>& travail) {
    // Only the unit that begins the batch may start it again: a nested one would start again a
    // part of a batch whose earlier writes were rolled back with it.
    bool reprise = !store::UnitOfWork::active();
    // A record already being edited holds the caller's changes, which a second attempt could not
    // tell from the first attempt's own.
    for (Table* t : tables)
        if (t->isEditing()) reprise = false;
    for (int essai = 1;; ++essai) {
        try {
            store::UnitOfWork unite;
            // Always in the opening order: two programs taking the same files never wait on each
            // other.
            for (Table* t : ordre_)
                if (std::find(tables.begin(), tables.end(), t) != tables.end()) unite.lock(*t);
            if (!travail()) return false;
            unite.commit();
            return true;
        } catch (const StoreError& e) {
            if (!reprise || e.kind() != StoreError::Kind::Busy || essai >= kEssais) throw;
            for (Table* t : tables)
                t->cancel(); // the next attempt starts again from the files
        }
    }
}
