#include "labels/Etiquettes.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/data/TablesBramvale.h"
#include "core/report/CodeBarre.h"
#include "core/report/gui/ImpressionEtat.h"
#include "core/settings/ErreurFichier.h"
#include "core/shell/EtatProgramme.h"
#include "core/store/Table.h"
#include "core/types/NumberFormat.h"
#include "shared/Presenter.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <exception>
#include <iterator>
#include <numeric>
#include <stdexcept>

namespace etiquettes {

namespace {

// The dialog's and the reception's runs write prices with 2 decimals, the list's with 3.
constexpr int kDecimalesDialogue = 2;
constexpr int kDecimalesListe = 3;
// Each label advances the progress five times: code, designation, location and price,
// reference and family, recommendation.
constexpr int kPasParEtiquette = 5;

int resolutionImprimante() {
    if (QPrinterInfo::availablePrinters().isEmpty()) return kDpiPdf;
    const int r = report::imprimante().resolution();
    return r > 0 ? r : kDpiPdf;
}

QString recommandationCourante(TDataModuleBramVale& data) {
    store::Table& r = data.TableRecommandation;
    try {
        if (r.isOpen() && !r.isEmpty()) return r.field(QStringLiteral("Recommandation")).asString();
    } catch (const store::StoreError&) {
    }
    return {};
}

// The texts of the current record of a handle on the article file, the price left out.
TexteEtiquette litArticle(store::Table& a) {
    TexteEtiquette t;
    t.code = a.field(QStringLiteral("CODE_ARTICLE")).asString();
    t.designation = a.field(QStringLiteral("DESIGNATION")).asString();
    t.lieu = a.field(QStringLiteral("LIEU")).asString();
    t.reference = a.field(QStringLiteral("REFERENCE")).asString();
    t.famille = a.field(QStringLiteral("Famille")).asString();
    return t;
}

// A read-only handle of the runs' own on the article file, with the calculated prices of the
// article table worked out by the same rule: finding an article by its code moves neither the
// windows' TableArticle nor the shared search cursor.
class FichesArticles {
public:
    explicit FichesArticles(TDataModuleBramVale& data)
        : table_(*tables::byHandle(QStringLiteral("TableArticle"))) {
        table_.setFolder(data.dossierDonnees());
        table_.setAccess(store::Table::Access::ReadOnly);
        table_.onCalcFields = [&data](store::Table& t) {
            // Reading a label's price must not count in the totals of a stock list being printed.
            const bool totaux = data.TotauxActifs;
            data.TotauxActifs = false;
            try {
                data.TableArticleCalcFields(t);
            } catch (...) {
                data.TotauxActifs = totaux;
                throw;
            }
            data.TotauxActifs = totaux;
        };
    }

    bool trouve(const QString& code) {
        if (!table_.isOpen()) table_.open();
        return table_.findKey({code});
    }
    store::Table& table() { return table_; }

private:
    store::Table table_;
};

// The article search cursor set for finding by code, then left as it was found: closed again
// when it was closed, otherwise back on its order and record.
class CurseurRecherche {
public:
    explicit CurseurRecherche(store::Table& t) : t_(t), ouvert_(t.isOpen()) {
        if (ouvert_) {
            index_ = t_.indexName();
            try {
                marque_ = t_.bookmark();
            } catch (const store::StoreError&) {
                marque_ = 0;
            }
        } else {
            t_.open();
        }
        t_.setIndexName(QString());
    }
    ~CurseurRecherche() {
        try {
            if (!ouvert_) {
                t_.close();
                return;
            }
            t_.setIndexName(index_);
            if (marque_ != 0 && t_.bookmarkValid(marque_)) t_.gotoBookmark(marque_);
        } catch (const store::StoreError&) {
            // Nothing else depends on where the cursor stands.
        }
    }
    CurseurRecherche(const CurseurRecherche&) = delete;
    CurseurRecherche& operator=(const CurseurRecherche&) = delete;

private:
    store::Table& t_;
    bool ouvert_;
    QString index_;
    store::Table::Bookmark marque_ = 0;
};

// The barcodes a label will draw at these options, each checked; the messages of those that
// cannot be printed are added to refus, once each.
void verifieCodes(const TexteEtiquette& t, const Options& options, const Grille& grille, QStringList& refus) {
    if (!options.record.codeBarre) return;
    auto ajoute = [&refus](const std::optional<QString>& m) {
        if (m && !refus.contains(*m)) refus << *m;
    };
    ajoute(verifieCodeBarre(t.code, options, grille, kXCodeBarre));
    if (options.record.codeBarreLieu && !t.lieu.isEmpty())
        ajoute(verifieCodeBarre(t.lieu, options, grille, kXCodeBarreLieu));
}

// One label drawn part by part, with a progress step after each.
void dessine(Planche& p, const TexteEtiquette& t, int& pas, const std::function<void(int)>& progression) {
    p.ajoute(t, [&] {
        ++pas;
        if (progression) progression(pas);
    });
}

bool refuse(const QStringList& refus) {
    if (refus.isEmpty()) return false;
    MessageErreur(refus.join(QLatin1Char('\n')));
    return true;
}

// A run that cannot start says why.
bool refuse(const std::optional<QString>& refus) {
    if (!refus) return false;
    MessageErreur(*refus);
    return true;
}

} // namespace

Options LitOptionsEtiq(const QString& dossierDonnees) {
    return LitOptionsEtiq(dossierDonnees, resolutionImprimante());
}

Options LitOptionsEtiq(const QString& dossierDonnees, int dpi) {
    Options o;
    o.dpi = dpi > 0 ? dpi : kDpiPdf;
    try {
        // Read into an object of its own: assigned straight from the call, GCC 12 drops the
        // defaults as dead stores and builds the result in place, so a reading that throws
        // leaves garbage instead of the defaults.
        const settings::OptEtiq4 lu = settings::lireOptEtiq4(dossierDonnees);
        o.record = lu;
    } catch (const ErreurFichier& e) {
        // The options window writes the file whole again; until then the defaults serve.
        MessageErreur(e.message());
    }
    return o;
}

std::optional<QString> verifieDepart(int colonne, int rang) {
    if (colonne < 1 || colonne > kColonnes)
        return QStringLiteral("L'étiquette horizontale de départ doit être comprise entre 1 et %1.")
            .arg(kColonnes);
    if (rang < 1 || rang > kRangs)
        return QStringLiteral("L'étiquette verticale de départ doit être comprise entre 1 et %1.")
            .arg(kRangs);
    return std::nullopt;
}

std::optional<QString> verifieNombre(int nombre) {
    if (nombre >= 1 && nombre <= kMaxEtiquettes) return std::nullopt;
    return QStringLiteral("Le nombre d'étiquettes doit être compris entre 1 et %1.").arg(kMaxEtiquettes);
}

std::optional<QString> verifieCodeBarre(const QString& code, const Options& options) {
    return verifieCodeBarre(code, options, kGrilleEtiquettes, kXCodeBarre);
}

std::optional<QString> verifieCodeBarre(const QString& code, const Options& options, const Grille& grille,
                                        int gauche) {
    const QString titre =
        QStringLiteral("Le code \"%1\" ne peut pas être imprimé en code à barres.").arg(code);
    QString raison;
    const auto largeurs = codebarre::code128B(code, &raison);
    if (!largeurs) return titre + QLatin1Char('\n') + raison;
    const int modules = std::accumulate(largeurs->begin(), largeurs->end(), 0);
    const int dpi = options.dpi > 0 ? options.dpi : kDpiPdf;
    const double largeur = modules * std::max(options.record.moduleCodeBarre, 1) * 25.4 / dpi;
    const double place = grille.largeur - gauche;
    // A hair of tolerance: a symbol that fills the place exactly fits.
    if (largeur <= place + 1e-6) return std::nullopt;
    return titre + QLatin1Char('\n') +
           QStringLiteral("Il mesure %1 mm et l'étiquette n'en laisse que %2 : raccourcissez le code ou "
                          "réduisez l'échelle du code à barres dans les options étiquette.")
               .arg(numberformat::fixed(largeur, 1), numberformat::fixed(place, 0));
}

QString textePrix(store::Table& article, const Options& options, int decimales) {
    // The article field of each price choice; the choices past them print no price.
    static const QString champs[] = {QStringLiteral("PRIX_PONDERE"), QStringLiteral("PRIX_ACHAT"),
                                     QStringLiteral("PRIX_STANDARD"), QStringLiteral("PRIX_HT"),
                                     QStringLiteral("prixTTC")};
    const int choix = options.record.choixImpression;
    if (choix < 0 || choix >= static_cast<int>(std::size(champs))) return {};
    const store::Field f = article.field(champs[choix]);
    // A price the article does not have (a calculated one the settings leave out) prints no amount
    // rather than a false zero.
    if (f.isNull()) return {};
    return numberformat::money(f.asMoney(), decimales);
}

QString textePrix(TDataModuleBramVale& data, const Options& options, int decimales) {
    return textePrix(data.TableArticle, options, decimales);
}

report::PagesEtat ImprimeEtiquettes(TDataModuleBramVale& data, int colonne, int rang, int n,
                                    const QStringList& codes, const std::function<void(int)>& progression) {
    shell::ImpressionOccupee occupee;
    return ImprimeEtiquettes(data, LitOptionsEtiq(data.dossierDonnees()), colonne, rang, n, codes,
                             progression);
}

report::PagesEtat ImprimeEtiquettes(TDataModuleBramVale& data, const Options& options, int colonne, int rang,
                                    int n, const QStringList& codes,
                                    const std::function<void(int)>& progression) {
    shell::ImpressionOccupee occupee;
    if (refuse(verifieDepart(colonne, rang)) || refuse(verifieNombre(n))) return {};
    const QString recommandation = recommandationCourante(data);
    std::vector<TexteEtiquette> articles;
    try {
        FichesArticles fiches(data);
        for (const QString& code : codes) {
            if (!fiches.trouve(code)) continue;
            TexteEtiquette t = litArticle(fiches.table());
            t.prix = textePrix(fiches.table(), options, kDecimalesDialogue);
            t.recommandation = recommandation;
            articles.push_back(std::move(t));
        }
    } catch (const store::StoreError& e) {
        MessageErreur(e.message());
        return {};
    }
    QStringList refus;
    for (const TexteEtiquette& t : articles)
        verifieCodes(t, options, kGrilleEtiquettes, refus);
    if (refuse(refus)) return {};

    Planche planche(options, kGrilleEtiquettes, colonne, rang);
    int pas = 0;
    for (const TexteEtiquette& t : articles)
        for (int i = 0; i < n; ++i)
            dessine(planche, t, pas, progression);
    return planche.prendPages();
}

report::PagesEtat ImprimeEtiquettesListe(TDataModuleBramVale& data, int colonne, int rang,
                                         const std::vector<EntreeListe>& entrees,
                                         const std::function<void(int)>& progression) {
    shell::ImpressionOccupee occupee;
    return ImprimeEtiquettesListe(data, LitOptionsEtiq(data.dossierDonnees()), colonne, rang, entrees,
                                  progression);
}

report::PagesEtat ImprimeEtiquettesListe(TDataModuleBramVale& data, const Options& options, int colonne,
                                         int rang, const std::vector<EntreeListe>& entrees,
                                         const std::function<void(int)>& progression) {
    shell::ImpressionOccupee occupee;
    if (refuse(verifieDepart(colonne, rang))) return {};
    struct Travail {
        TexteEtiquette t;
        int nombre;
    };
    std::vector<Travail> travaux;
    const int choix = options.record.choixImpression;
    // The search cursor holds the three stored prices; the two calculated ones come from the
    // runs' own handle on the whole article record.
    const bool prixCalcule = choix == 3 || choix == 4;
    size_t absents = 0;
    try {
        CurseurRecherche curseur(data.TableRechercheArticle);
        std::optional<FichesArticles> fiches;
        if (prixCalcule) fiches.emplace(data);
        for (const EntreeListe& e : entrees) {
            if (!data.TableRechercheArticle.findKey({e.article})) {
                ++absents;
                continue;
            }
            try {
                TexteEtiquette t = litArticle(data.TableRechercheArticle);
                if (prixCalcule) {
                    if (!fiches->trouve(e.article)) throw std::runtime_error("article");
                    t.prix = textePrix(fiches->table(), options, kDecimalesListe);
                } else {
                    t.prix = textePrix(data.TableRechercheArticle, options, kDecimalesListe);
                }
                t.recommandation = e.recommandation;
                travaux.push_back({std::move(t), e.nombre});
            } catch (const std::exception&) {
                // That entry prints nothing and takes no cell; the others go on.
                MessageErreur(QStringLiteral("Problème avec les données de l'article: ") + e.article);
            }
        }
    } catch (const store::StoreError& e) {
        MessageErreur(e.message());
        return {};
    }
    // Skipped one by one without a word; but a print that ends with nothing at all says why.
    if (!entrees.empty() && absents == entrees.size()) {
        MessageInfo(QStringLiteral("Les articles des lignes choisies n'existent plus : aucune étiquette n'est "
                                   "imprimée."));
        return {};
    }

    QStringList refus;
    for (const Travail& w : travaux) {
        if (verifieNombre(w.nombre))
            refus << QStringLiteral("L'article \"%1\" demande %2 étiquette(s) : le nombre d'étiquettes doit "
                                    "être compris entre 1 et %3.")
                         .arg(w.t.code)
                         .arg(w.nombre)
                         .arg(kMaxEtiquettes);
        verifieCodes(w.t, options, kGrilleEtiquettes, refus);
    }
    if (refuse(refus)) return {};

    Planche planche(options, kGrilleEtiquettes, colonne, rang);
    int pas = 0;
    for (const Travail& w : travaux)
        for (int i = 0; i < w.nombre; ++i)
            dessine(planche, w.t, pas, progression);
    return planche.prendPages();
}

report::PagesEtat ImprimeEtiquettesArrivage(TDataModuleBramVale& data, int colonne, int rang, int n,
                                            const QString& recommandation,
                                            const std::function<void(int)>& progression) {
    shell::ImpressionOccupee occupee;
    return ImprimeEtiquettesArrivage(data, LitOptionsEtiq(data.dossierDonnees()), colonne, rang, n,
                                     recommandation, progression);
}

report::PagesEtat ImprimeEtiquettesArrivage(TDataModuleBramVale& data, const Options& options, int colonne,
                                            int rang, int n, const QString& recommandation,
                                            const std::function<void(int)>& progression) {
    shell::ImpressionOccupee occupee;
    if (refuse(verifieDepart(colonne, rang)) || refuse(verifieNombre(n))) return {};
    // The article is read once: every label of the run shows the same one.
    TexteEtiquette t;
    try {
        store::Table& a = data.TableArticle;
        if (!a.isOpen() || a.isEmpty()) throw std::runtime_error("article");
        t = litArticle(a);
        if (t.code.isEmpty()) throw std::runtime_error("article");
        t.prix = textePrix(a, options, kDecimalesDialogue);
    } catch (const std::exception&) {
        MessageErreur(QStringLiteral("Problème avec les données articles."));
        return {};
    }
    QStringList refus;
    verifieCodes(t, options, kGrilleArrivage, refus);
    if (refuse(refus)) return {};

    Planche planche(options, kGrilleArrivage, colonne, rang);
    int pas = 0;
    auto avance = [&] {
        ++pas;
        if (progression) progression(pas);
    };
    for (int i = 0; i < n; ++i) {
        try {
            planche.dessineCode(t.code);
            avance();
            planche.dessineDesignation(t.designation);
            avance();
            planche.dessineLieuEtPrix(t.lieu, t.prix);
            avance();
            planche.dessineReferenceEtFamille(t.reference, t.famille);
            avance();
        } catch (const std::exception&) {
            MessageErreur(QStringLiteral("Problème avec les données articles."));
        }
        try {
            planche.dessineRecommandation(recommandation);
            avance();
        } catch (const std::exception&) {
            MessageErreur(QStringLiteral("Problème avec les données de recommandation."));
        }
        planche.avance();
    }
    return planche.prendPages();
}

int nombreFeuilles(int total, int colonne, int rang) {
    if (total <= 0) return 0;
    const int parFeuille = kColonnes * kRangs;
    colonne = std::clamp(colonne, 1, kColonnes);
    rang = std::clamp(rang, 1, kRangs);
    if (colonne == 1 && rang == 1) return total / parFeuille + (total % parFeuille != 0 ? 1 : 0);
    const int premiere = parFeuille - kColonnes * (rang - 1) - (colonne - 1);
    const int reste = total - premiere;
    if (reste > parFeuille) return reste / parFeuille + 1 + (reste % parFeuille != 0 ? 1 : 0);
    if (reste > 0) return 2;
    return 1;
}

bool imprime(const report::PagesEtat& pages, QWidget* parent, const QString& dossierDonnees) {
    if (pages.pages.empty()) return false;
    shell::ImpressionOccupee occupee;
    return report::imprime(pages, parent, dossierDonnees);
}

} // namespace etiquettes
