#include "core/report/Moteur.h"

#include "core/report/ErreurEtat.h"
#include "core/report/Expression.h"
#include "core/report/Polices.h"
#include "core/report/SourceEtat.h"
#include "core/store/Table.h"
#include "core/types/NumberFormat.h"
#include "shared/Regional.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTime>

#include <algorithm>
#include <optional>

namespace report {

namespace {

// Stand-ins for the page number and the page count inside built texts. The page number is
// known only once the band has found its page, the count only after the last page.
const QChar kPageCourante(0xE000);
const QChar kTotalPages(0xE001);
// What the layout measures in their place: room for three digits.
const QString kMesureNumero = QStringLiteral("999");

// Text objects with borders keep their text off the lines.
constexpr double kRetraitBordure = 0.5;
constexpr double kEpsilon = 1e-6;

using Lignes = std::vector<std::vector<Segment>>;

QString formateNombre(double d, const QString& format) {
    return numberformat::format(d, format);
}

// A value the program gave for a variable.
QString formateValeur(const QVariant& v, const QString& format) {
    if (!v.isValid() || v.isNull()) return QString();
    if (v.metaType() == QMetaType::fromType<Money>()) {
        const Money m = v.value<Money>();
        return format.isEmpty() ? numberformat::money(m) : formateNombre(m.toDouble(), format);
    }
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar: {
        // Text is printed as given (the invoice totals come already formatted), unless a
        // number or date format asks for a value the text holds.
        const QString s = v.toString();
        if (format == QLatin1String("date")) {
            const QDate d = regional::parseDate(s);
            return d.isValid() ? regional::formatDate(d) : s;
        }
        if (numberformat::fixedDecimals(format) >= 0)
            if (const auto d = regional::parseNumber(s)) return formateNombre(*d, format);
        return s;
    }
    case QMetaType::QDate:
        return regional::formatDate(v.toDate());
    case QMetaType::QDateTime:
        return regional::formatDate(v.toDateTime().date());
    case QMetaType::Double:
    case QMetaType::Float:
        return formateNombre(v.toDouble(), format);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        if (format.isEmpty()) return QString::number(v.toLongLong());
        return formateNombre(v.toDouble(), format);
    default:
        return v.toString();
    }
}

// A field of the current record of a handle.
QString formateChamp(const store::Field& f, const QString& format) {
    if (f.isNull()) return QString();
    if (format.isEmpty()) return f.asString();
    switch (f.type()) {
    case store::FieldType::Text:
    case store::FieldType::Memo:
        return formateValeur(f.value(), format);
    case store::FieldType::Date:
        return format == QLatin1String("date") ? regional::formatDate(f.asDate()) : f.asString();
    case store::FieldType::Currency:
        return format == QLatin1String("date") ? f.asString() : formateNombre(f.asMoney().toDouble(), format);
    default:
        return format == QLatin1String("date") ? f.asString() : formateNombre(f.asFloat(), format);
    }
}

// An object of a band, ready to be placed: its text worked out, its height after stretching.
struct ObjetPret {
    const Objet* objet = nullptr;
    int style = 0;
    QString texte; // text, or barcode data
    std::shared_ptr<const ImageEtat> image;
    double hauteur = 0;
};

// A data band with the bands that belong to it.
struct Section {
    int donnees = -1;
    int colonnes = -1;
    int detail = -1;
    std::vector<int> entetes; // group headers, outermost first
    std::vector<int> pieds;   // group footers, innermost first
    store::Table* table = nullptr;
    store::Table* tableDetail = nullptr;
};

struct BandePrete {
    int index = -1;
    double hauteur = 0;
    std::vector<ObjetPret> objets;
};

// The handles a report walks: each goes back to its record afterwards, error or not, and
// stays quiet towards the windows meanwhile.
class Positions {
public:
    ~Positions() {
        try {
            restaure();
        } catch (...) {
            // Already leaving through an error: that one is reported.
        }
    }
    void garde(store::Table* t) {
        if (!t) return;
        for (const auto& g : gardes_)
            if (g.table == t) return;
        t->disableControls();
        gardes_.push_back({t, t->bookmark()});
    }
    void restaure() {
        auto gardes = std::move(gardes_);
        gardes_.clear();
        // In the order taken: a detail handle follows its master back first.
        for (size_t i = 0; i < gardes.size(); ++i) {
            store::Table* t = gardes[i].table;
            try {
                if (t->isOpen() && gardes[i].signet != 0 && t->bookmarkValid(gardes[i].signet))
                    t->gotoBookmark(gardes[i].signet);
            } catch (...) {
                for (size_t j = i; j < gardes.size(); ++j)
                    gardes[j].table->enableControls();
                throw;
            }
            t->enableControls();
        }
    }

private:
    struct Garde {
        store::Table* table;
        store::Table::Bookmark signet;
    };
    std::vector<Garde> gardes_;
};

class Constructeur {
public:
    Constructeur(const Modele& m, SourceEtat& source, const std::function<bool(int)>& progression)
        : m_(m), source_(source), progression_(progression) {}

    PagesEtat construit() {
        etat_.titre = m_.titre;
        taille_ = m_.page.tailleMm();
        date_ = regional::formatDate(QDate::currentDate());
        heure_ = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        prepareModele();

        Positions positions;
        try {
            for (Section& s : sections_) {
                s.table = liaison(s.donnees);
                if (s.detail >= 0) s.tableDetail = liaison(s.detail);
                positions.garde(s.table);
                positions.garde(s.tableDetail);
            }
            // The first data band is on its first record before anything prints, so the page
            // header and the title may show it.
            if (!sections_.empty()) sections_.front().table->first();
            nouvellePage();
            if (titre_ >= 0) imprime(titre_);
            if (sections_.empty()) {
                for (int c : colonnesSeules_)
                    imprime(c);
            }
            for (size_t i = 0; i < sections_.size(); ++i) {
                if (i > 0) sections_[i].table->first();
                parcours(sections_[i]);
            }
            if (resume_ >= 0) imprime(resume_);
            terminePage();
            positions.restaure();
        } catch (const store::StoreError& e) {
            throw ErreurEtat(nomModele() + QStringLiteral(" : ") + e.message());
        }
        remplaceTotalPages();
        return std::move(etat_);
    }

private:
    // ---- The template, read once ---------------------------------------------------------

    void prepareModele() {
        const int n = static_cast<int>(m_.bandes.size());
        styles_.resize(m_.bandes.size());
        lignes_.resize(m_.bandes.size());
        conditions_.resize(m_.bandes.size());
        // Column and group headers wait for the data band they come before; details and group
        // footers belong to the data band before them.
        int colonnes = -1;
        std::vector<int> entetes;
        for (int i = 0; i < n; ++i) {
            const Bande& b = m_.bandes[static_cast<size_t>(i)];
            switch (b.type) {
            case TypeBande::Titre:
                premiere(titre_, i);
                break;
            case TypeBande::EntetePage:
                premiere(entetePage_, i);
                break;
            case TypeBande::EnteteColonnes:
                colonnes = i;
                colonnesSeules_.push_back(i);
                break;
            case TypeBande::Donnees: {
                Section s;
                s.donnees = i;
                s.colonnes = colonnes;
                s.entetes = std::move(entetes);
                sections_.push_back(std::move(s));
                colonnes = -1;
                entetes.clear();
                break;
            }
            case TypeBande::Detail:
                if (!sections_.empty() && sections_.back().detail < 0) sections_.back().detail = i;
                break;
            case TypeBande::Resume:
                premiere(resume_, i);
                break;
            case TypeBande::PiedPage:
                premiere(piedPage_, i);
                break;
            case TypeBande::EnteteGroupe:
                entetes.push_back(i);
                conditions_[static_cast<size_t>(i)] = analyse(QStringList{b.condition}, i, -1);
                break;
            case TypeBande::PiedGroupe:
                if (!sections_.empty()) sections_.back().pieds.push_back(i);
                break;
            }
            for (size_t j = 0; j < b.objets.size(); ++j) {
                const Objet& o = b.objets[j];
                StyleTexte s;
                s.police = o.police;
                s.alignement = o.alignement;
                s.vertical = o.vertical;
                s.retour = o.retour;
                styles_[static_cast<size_t>(i)].push_back(
                    o.type == TypeObjet::Texte || o.type == TypeObjet::CodeBarre ? etat_.style(s) : 0);
                lignes_[static_cast<size_t>(i)].push_back(
                    analyseObjet(o.type, o.lignes, i, static_cast<int>(j)));
            }
        }
        // A column header written after the last data band still heads it.
        if (colonnes >= 0 && !sections_.empty() && sections_.back().colonnes < 0)
            sections_.back().colonnes = colonnes;
        polices_.resize(etat_.styles.size());
    }

    static void premiere(int& place, int index) {
        if (place < 0) place = index;
    }

    // The lines of a text or barcode object. A marker the program left alone ("[TexteFin]"
    // with the end text switched off) is no expression: it prints nothing.
    Lignes analyseObjet(TypeObjet type, const QStringList& lignes, int bande, int objet) const {
        if (type == TypeObjet::Texte && !lignes.isEmpty() && marqueursObjet().contains(lignes.front()))
            return analyse(lignes, bande, objet, 1);
        if (type == TypeObjet::Texte || type == TypeObjet::CodeBarre) return analyse(lignes, bande, objet);
        return Lignes{};
    }

    Lignes analyse(const QStringList& lignes, int bande, int objet, qsizetype depuis = 0) const {
        Lignes r;
        r.reserve(static_cast<size_t>(lignes.size()));
        for (const QString& l : lignes.sliced(std::min(depuis, lignes.size()))) {
            ErreurExpression e;
            auto segments = analyseTexte(l, &e);
            if (!e.message.isEmpty())
                throw erreur(bande, objet, QStringLiteral("%1 (colonne %2)").arg(e.message).arg(e.colonne));
            r.push_back(std::move(segments));
        }
        return r;
    }

    // ---- Messages --------------------------------------------------------------------------

    QString nomModele() const {
        if (!m_.fichier.isEmpty())
            return QStringLiteral("Modèle \"%1\"").arg(QFileInfo(m_.fichier).fileName());
        if (!m_.titre.isEmpty()) return QStringLiteral("Modèle \"%1\"").arg(m_.titre);
        return QStringLiteral("Modèle");
    }

    ErreurEtat erreur(int bande, int objet, const QString& message) const {
        QString lieu = nomModele();
        if (bande >= 0 && bande < static_cast<int>(m_.bandes.size())) {
            const Bande& b = m_.bandes[static_cast<size_t>(bande)];
            lieu += QStringLiteral(", bande %1 (%2)").arg(bande + 1).arg(nomTypeBande(b.type));
            if (objet >= 0 && objet < static_cast<int>(b.objets.size())) {
                lieu += QStringLiteral(", objet %1").arg(objet + 1);
                const QString& nom = b.objets[static_cast<size_t>(objet)].nom;
                if (!nom.isEmpty()) lieu += QStringLiteral(" \"%1\"").arg(nom);
            }
        }
        return ErreurEtat(lieu + QStringLiteral(" : ") + message);
    }

    store::Table* liaison(int bande) {
        const QString& nom = m_.bandes[static_cast<size_t>(bande)].liaison;
        store::Table* t = source_.liaison(nom);
        if (!t) throw erreur(bande, -1, QStringLiteral("la liaison \"%1\" est inconnue").arg(nom));
        return t;
    }

    // ---- Expressions ---------------------------------------------------------------------------

    QString valeur(const Segment& s, int bande, int objet) {
        QVariant v;
        if (source_.valeur(s.nom, v)) return formateValeur(v, s.format);
        if (s.genre == Segment::Genre::Champ) {
            store::Table* t = source_.liaison(s.source);
            if (!t)
                throw erreur(bande, objet, QStringLiteral("la liaison \"%1\" est inconnue").arg(s.source));
            const auto f = t->findField(s.champ);
            if (!f) throw erreur(bande, objet, QStringLiteral("le champ \"%1\" est inconnu").arg(s.nom));
            return formateChamp(*f, s.format);
        }
        if (s.nom == QLatin1String("PAGE#")) return QString(kPageCourante);
        if (s.nom == QLatin1String("TOTALPAGES")) return QString(kTotalPages);
        if (s.nom == QLatin1String("LIGNE#")) return formateValeur(ligne_, s.format);
        if (s.nom == QLatin1String("DATE")) return date_;
        if (s.nom == QLatin1String("HEURE")) return heure_;
        if (s.nom == QLatin1String("TITRE")) return m_.titre;
        if (s.nom == QLatin1String("GROUPE")) return groupe_;
        // A name of the program's that it does not answer now (the letterhead with the company
        // block switched off) prints nothing.
        if (source_.variableConnue(s.nom)) return QString();
        throw erreur(bande, objet, QStringLiteral("la variable \"%1\" est inconnue").arg(s.nom));
    }

    QString evalue(const Lignes& lignes, int bande, int objet) {
        QString r;
        for (size_t i = 0; i < lignes.size(); ++i) {
            if (i > 0) r += QLatin1Char('\n');
            for (const Segment& s : lignes[i])
                r += s.genre == Segment::Genre::Texte ? s.texte : valeur(s, bande, objet);
        }
        return r;
    }

    // The text of a text or barcode object as it prints now, after the program had its say.
    QString texteObjet(const Objet& o, int bande, int objet) {
        ObjetImprime oi;
        oi.lignes = o.lignes;
        source_.entreObjet(oi);
        if (oi.texteRemplace) return oi.lignes.join(QLatin1Char('\n'));
        const Lignes& prevues = lignes_[static_cast<size_t>(bande)][static_cast<size_t>(objet)];
        if (oi.lignes == o.lignes) return evalue(prevues, bande, objet);
        return evalue(analyseObjet(o.type, oi.lignes, bande, objet), bande, objet);
    }

    std::shared_ptr<const ImageEtat> imageObjet(const Objet& o) {
        ObjetImprime oi;
        oi.lignes = o.lignes;
        oi.image = true;
        source_.entreObjet(oi);
        if (!oi.fichierImage.isEmpty()) return ImageEtat::depuisFichier(oi.fichierImage);
        if (o.fichier.isEmpty()) return nullptr;
        const QString chemin = QFileInfo(o.fichier).isAbsolute()
                                   ? o.fichier
                                   : QDir(source_.dossierDonnees()).filePath(o.fichier);
        if (!QFileInfo::exists(chemin)) return nullptr;
        return ImageEtat::depuisFichier(chemin);
    }

    const QFont& police(int style) {
        auto& p = polices_[static_cast<size_t>(style)];
        if (!p) p = policeQt(etat_.styles[static_cast<size_t>(style)].police);
        return *p;
    }

    // ---- Bands ------------------------------------------------------------------------------

    BandePrete prepare(int index) {
        const Bande& b = m_.bandes[static_cast<size_t>(index)];
        BandePrete r;
        r.index = index;
        r.hauteur = b.hauteur;
        r.objets.reserve(b.objets.size());
        for (size_t j = 0; j < b.objets.size(); ++j) {
            const Objet& o = b.objets[j];
            ObjetPret p;
            p.objet = &o;
            p.hauteur = o.hauteur;
            p.style = styles_[static_cast<size_t>(index)][j];
            switch (o.type) {
            case TypeObjet::Texte:
                p.texte = texteObjet(o, index, static_cast<int>(j));
                if (o.etire) {
                    QString mesure = p.texte;
                    mesure.replace(kPageCourante, kMesureNumero).replace(kTotalPages, kMesureNumero);
                    const double largeur = o.largeur - (o.bordures ? 2 * kRetraitBordure : 0);
                    const StyleTexte& s = etat_.styles[static_cast<size_t>(p.style)];
                    p.hauteur = std::max(o.hauteur, hauteurTexteMm(mesure, police(p.style), s, largeur));
                    if (b.etire) r.hauteur = std::max(r.hauteur, o.y + p.hauteur);
                }
                break;
            case TypeObjet::CodeBarre: {
                const QString t = texteObjet(o, index, static_cast<int>(j));
                p.texte = t;
                p.texte.remove(QLatin1Char('\n'));
                break;
            }
            case TypeObjet::Image:
                p.image = imageObjet(o);
                break;
            case TypeObjet::Ligne:
            case TypeObjet::Cadre:
                break;
            }
            r.objets.push_back(std::move(p));
        }
        return r;
    }

    // Puts a prepared band on the current page with its top at haut; nothing goes below
    // limite (a band taller than the page is cut there).
    void place(const BandePrete& b, double haut, double limite) {
        Page& page = etat_.pages.back();
        const QString numero = QString::number(etat_.pages.size());
        const double x0 = m_.page.margeGauche;
        auto numerote = [&](QString s) {
            if (s.contains(kPageCourante)) s.replace(kPageCourante, numero);
            return s;
        };
        for (const ObjetPret& p : b.objets) {
            const Objet& o = *p.objet;
            QRectF r(x0 + o.x, haut + o.y, o.largeur, p.hauteur);
            if (o.type == TypeObjet::Ligne) {
                const QLineF l(x0 + o.x, haut + o.y, x0 + o.x + o.largeur, haut + o.y + o.hauteur);
                if (std::max(l.y1(), l.y2()) > limite + kEpsilon) continue;
                page.primitives.emplace_back(PrimTrait{l, o.epaisseur, o.couleurTrait});
                continue;
            }
            if (r.top() >= limite - kEpsilon) continue;
            if (r.bottom() > limite) r.setBottom(limite);
            switch (o.type) {
            case TypeObjet::Texte: {
                if (o.bordures != BordureAucune || o.fond.isValid())
                    page.primitives.emplace_back(
                        PrimCadre{r, 0, o.epaisseur, o.bordures != BordureAucune ? o.couleurTrait : QColor(),
                                  o.fond, o.bordures});
                if (p.texte.isEmpty()) break;
                QRectF zone = r;
                if (o.bordures != BordureAucune) zone.adjust(kRetraitBordure, 0, -kRetraitBordure, 0);
                page.primitives.emplace_back(PrimTexte{zone, numerote(p.texte), p.style});
                break;
            }
            case TypeObjet::Image:
                if (p.image) page.primitives.emplace_back(PrimImage{r, p.image, o.proportions});
                break;
            case TypeObjet::Cadre:
                page.primitives.emplace_back(
                    PrimCadre{r, o.rayon, o.epaisseur, o.couleurTrait, o.fond, BordureTout});
                break;
            case TypeObjet::CodeBarre:
                page.primitives.emplace_back(PrimCodeBarre{r, numerote(p.texte), o.lisible, p.style});
                break;
            case TypeObjet::Ligne:
                break;
            }
        }
    }

    // A band of the flow: on this page when it fits, else at the top of a new one.
    void imprime(int index) {
        const BandePrete b = prepare(index);
        if (y_ + b.hauteur > bas_ + kEpsilon && y_ > debutContenu_ + kEpsilon) nouvellePage();
        place(b, y_, bas_);
        y_ = std::min(y_ + b.hauteur, bas_);
    }

    bool surCettePage(int bande) const {
        return bande >= 0 &&
               (etat_.pages.size() > 1 || m_.bandes[static_cast<size_t>(bande)].surPremierePage);
    }

    void nouvellePage() {
        if (!etat_.pages.empty()) terminePage();
        etat_.pages.push_back(Page{taille_, {}});
        if (progression_ && !progression_(static_cast<int>(etat_.pages.size())))
            throw ErreurEtat(QStringLiteral("Impression interrompue"));
        y_ = m_.page.margeHaut;
        bas_ = taille_.height() - m_.page.margeBas;
        if (surCettePage(piedPage_)) bas_ -= m_.bandes[static_cast<size_t>(piedPage_)].hauteur;
        debutContenu_ = y_;
        if (surCettePage(entetePage_)) {
            const BandePrete b = prepare(entetePage_);
            place(b, y_, bas_);
            y_ = std::min(y_ + b.hauteur, bas_);
        }
        if (colonnesActives_ >= 0) {
            const BandePrete b = prepare(colonnesActives_);
            place(b, y_, bas_);
            y_ = std::min(y_ + b.hauteur, bas_);
        }
        debutContenu_ = y_;
    }

    void terminePage() {
        if (!surCettePage(piedPage_)) return;
        const BandePrete b = prepare(piedPage_);
        const double bas = taille_.height() - m_.page.margeBas;
        place(b, bas - m_.bandes[static_cast<size_t>(piedPage_)].hauteur, bas);
    }

    // ---- The data walk -------------------------------------------------------------------------

    std::vector<QString> valeursGroupes(const Section& s) {
        std::vector<QString> v;
        v.reserve(s.entetes.size());
        for (int g : s.entetes)
            v.push_back(evalue(conditions_[static_cast<size_t>(g)], g, -1));
        return v;
    }

    // The footer that closes the group of a depth (0 the outermost): the first footer closes
    // the innermost group.
    static int piedDe(const Section& s, size_t profondeur) {
        const size_t i = s.entetes.size() - 1 - profondeur;
        return i < s.pieds.size() ? s.pieds[i] : -1;
    }

    // The records of a data band from the current one (the first) to the end.
    void parcours(const Section& s) {
        store::Table& donnees = *s.table;
        if (donnees.eof()) return;
        const size_t n = s.entetes.size();
        std::vector<int> groupesImprimes(n, 0);
        std::vector<QString> valeurs = valeursGroupes(s);
        size_t depuis = 0;
        ligne_ = 0;
        if (s.colonnes >= 0) imprime(s.colonnes);
        colonnesActives_ = s.colonnes;
        while (!donnees.eof()) {
            for (size_t g = depuis; g < n; ++g) {
                const int bande = s.entetes[g];
                if (m_.bandes[static_cast<size_t>(bande)].nouvellePage && groupesImprimes[g] > 0 &&
                    y_ > debutContenu_ + kEpsilon)
                    nouvellePage();
                ++groupesImprimes[g];
                groupe_ = valeurs[g];
                imprime(bande);
            }
            ++ligne_;
            imprime(s.donnees);
            if (s.tableDetail && s.tableDetail != &donnees) parcoursDetail(s.detail, *s.tableDetail);
            // Footers wait for the move: the hooks that run as a record is left (group
            // totals) have then counted the group's last record.
            donnees.next();
            size_t fin = 0;
            std::vector<QString> suivantes;
            if (!donnees.eof()) {
                suivantes = valeursGroupes(s);
                while (fin < n && suivantes[fin] == valeurs[fin])
                    ++fin;
            } else {
                // What follows the last record holds none: no column header over it.
                colonnesActives_ = -1;
            }
            for (size_t g = n; g-- > fin;)
                if (const int pied = piedDe(s, g); pied >= 0) {
                    // The record is already the next group's: the footer names its group by the
                    // value its header had.
                    groupe_ = valeurs[g];
                    imprime(pied);
                }
            valeurs = std::move(suivantes);
            depuis = fin;
        }
        colonnesActives_ = -1;
    }

    void parcoursDetail(int bande, store::Table& detail) {
        detail.first();
        while (!detail.eof()) {
            imprime(bande);
            detail.next();
        }
    }

    void remplaceTotalPages() {
        const QString total = QString::number(etat_.pages.size());
        for (Page& page : etat_.pages)
            for (Primitive& p : page.primitives) {
                if (auto* t = std::get_if<PrimTexte>(&p); t && t->texte.contains(kTotalPages))
                    t->texte.replace(kTotalPages, total);
                else if (auto* c = std::get_if<PrimCodeBarre>(&p); c && c->donnees.contains(kTotalPages))
                    c->donnees.replace(kTotalPages, total);
            }
    }

    const Modele& m_;
    SourceEtat& source_;
    const std::function<bool(int)>& progression_;
    PagesEtat etat_;
    QSizeF taille_;
    QString date_, heure_;

    int titre_ = -1, entetePage_ = -1, resume_ = -1, piedPage_ = -1;
    std::vector<Section> sections_;
    // Without a data band the column headers print once, after the title.
    std::vector<int> colonnesSeules_;
    // Per band and object: the style and the text cut into segments; per group header, its
    // condition.
    std::vector<std::vector<int>> styles_;
    std::vector<std::vector<Lignes>> lignes_;
    std::vector<Lignes> conditions_;
    QString groupe_; // the value of the group whose header or footer is printing
    std::vector<std::optional<QFont>> polices_;

    double y_ = 0, bas_ = 0, debutContenu_ = 0;
    // The column header of the data band being walked, repeated on each new page.
    int colonnesActives_ = -1;
    int ligne_ = 0;
};

} // namespace

PagesEtat construit(const Modele& m, SourceEtat& source, const std::function<bool(int)>& progression) {
    return Constructeur(m, source, progression).construit();
}

} // namespace report
