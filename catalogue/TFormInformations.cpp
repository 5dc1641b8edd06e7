#include "catalogue/TFormInformations.h"

#include "catalogue/GraphiqueStock.h"
#include "core/appearance/TDBEditColor.h"
#include "core/binding/DataSource.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/data/TablesBramvale.h"
#include "core/shell/EtatProgramme.h"
#include "core/store/Table.h"
#include "shared/Presenter.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

using store::StoreError;

namespace {

// Several information windows may be open: the mark stays up while any one is.
int ouvertes = 0;

} // namespace

TFormInformations::TFormInformations(TDataModuleBramVale& donnees, QWidget* parent)
    : shell::FenetreFille(parent), data_(donnees) {
    setObjectName(QStringLiteral("FormInformations"));
    setWindowTitle(QStringLiteral("Informations sur l'article en cours"));
    setToolTip(QStringLiteral("Pour plus d'informations, ouvrer la fenêtre \"Gestion des articles\""));
    setPageAide(kPageAide);
    ++ouvertes;
    shell::etat().marque(shell::Fenetre::Information, true);

    DataSourceArticle_ = new binding::DataSource(this);
    DataSourceArticle_->setObjectName(QStringLiteral("DataSourceArticle"));
    DataSourceArticle_->setAutoEdit(false);

    auto* champs = new QFormLayout;
    champs->setLabelAlignment(Qt::AlignRight);
    struct Ligne {
        const char* libelle;
        const char* nom;
        const char* champ;
    };
    const Ligne lignes[] = {
        {"Article", "DBEditArticle", "CODE_ARTICLE"},
        {"Référence", "DBEditReference", "REFERENCE"},
        {"Désignation", "DBEditDesignation", "DESIGNATION"},
        {"Imput défaut", "DBEditImputation", "IMPUTATION"},
        {"Joker:", "DBEditJoker", "JOKER"},
        {"Qté Stock", "DBEditQuantite", "QUANTITE"},
        {"Lieu", "DBEditLieu", "LIEU"},
    };
    for (const Ligne& l : lignes) {
        auto* e = new TDBEditColor(this);
        e->setObjectName(QString::fromLatin1(l.nom));
        e->setReadOnly(true);
        e->setFieldReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
        e->setDataField(QString::fromLatin1(l.champ));
        e->setDataSource(DataSourceArticle_);
        champs->addRow(QString::fromUtf8(l.libelle), e);
    }

    GraphiqueStock1_ = new GraphiqueStock(this);
    auto* forme = new QVBoxLayout(this);
    forme->addLayout(champs);
    forme->addWidget(GraphiqueStock1_, 1);
    resize(420, 420);

    differe_.setSingleShot(true);
    differe_.setInterval(0);
    connect(&differe_, &QTimer::timeout, this, &TFormInformations::GraphiqueStockUpdate);
    connect(DataSourceArticle_, &binding::DataSource::recordChanged, this,
            &TFormInformations::DataSourceArticleDataChange);
    connect(DataSourceArticle_, &binding::DataSource::stateChanged, this,
            &TFormInformations::DataSourceArticleDataChange);
    DataSourceArticle_->setTable(&data_.TableArticle);
    GraphiqueStockUpdate();
}

TFormInformations::~TFormInformations() {
    // The source lets go of the shared handle before the window's parts go.
    DataSourceArticle_->setTable(nullptr);
    if (--ouvertes == 0) shell::etat().marque(shell::Fenetre::Information, false);
}

void TFormInformations::FormActivate() {
    differe_.start();
}

void TFormInformations::DataSourceArticleDataChange() {
    differe_.start();
}

void TFormInformations::GraphiqueStockUpdate() {
    store::Table& a = data_.TableArticle;
    QString code;
    double quantite = 0;
    try {
        if (!DataSourceArticle_->hasRecord()) {
            trace_ = false;
            GraphiqueStock1_->setMessage(QStringLiteral("Aucun article"));
            return;
        }
        if (a.state() == store::Table::State::Insert) {
            trace_ = false;
            GraphiqueStock1_->setMessage(QStringLiteral("Nouvel article"));
            return;
        }
        // A stock being typed is not the stock yet: the chart waits for the post.
        if (a.state() == store::Table::State::Edit) return;
        code = a.field(QStringLiteral("CODE_ARTICLE")).asString();
        quantite = a.field(QStringLiteral("QUANTITE")).asFloat();
    } catch (const StoreError&) {
        trace_ = false;
        GraphiqueStock1_->setMessage(QStringLiteral("Aucun article"));
        return;
    }
    // A movement changes the stock as it writes the history: the chart is worked out again when
    // the article or its stock changes, not on every notice of the same record.
    if (trace_ && code == codeTrace_ && quantite == quantiteTracee_) return;
    try {
        if (!historique_) {
            historique_ =
                std::make_unique<store::Table>(*tables::byHandle(QStringLiteral("TableHistorique")));
            historique_->setFolder(data_.dossierDonnees());
        }
        historique_->open();
        const auto mouvements = graphique::mouvementsArticle(*historique_, code);
        // Closed again at once: an open handle would keep the history from being opened alone.
        historique_->close();
        GraphiqueStock1_->setPoints(graphique::stockMensuel(quantite, mouvements, presenter().today()));
        codeTrace_ = code;
        quantiteTracee_ = quantite;
        trace_ = true;
    } catch (const StoreError& e) {
        if (historique_) historique_->close();
        // Said in the chart, never in a box: the window follows the article on its own.
        trace_ = false;
        GraphiqueStock1_->setMessage(QStringLiteral("Historique illisible : ") + e.message());
    }
}
