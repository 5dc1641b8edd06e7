/*
 * Declares the nineteen tables of the data folder as TableDef values: each table function fills a
 * Builder field by field, then sets a unique key and any secondary indexes, and declareTables
 * lists the finished definitions in catalogue order. all() builds that list once and keeps it, and
 * byHandle and byFile search it without regard to case. The recherche and query functions copy
 * some stored fields of a declared table into a new definition on the same file. colonnesArticle
 * is the fixed article column table, and champsArticle, libellesArticle and indexArticle turn its
 * columns into lists where position equals the row number.
 */
#include "core/data/TablesBramvale.h"

using store::FieldDef;
using store::FieldType;
using store::IndexDef;
using store::TableDef;

namespace tables {
namespace {

// Short aliases for the field types, so that each field declaration fits on one line.
constexpr auto T = FieldType::Text;
constexpr auto F = FieldType::Float;
constexpr auto C = FieldType::Currency;
constexpr auto D = FieldType::Date;
constexpr auto M = FieldType::Memo;
constexpr auto I = FieldType::Integer;
constexpr auto S = FieldType::SmallInt;
constexpr auto A = FieldType::AutoInc;

// Shared by SUBDIVISION and COEFFICIENT in article() as the message for a zero value.
const QString kZero = QStringLiteral("La valeur Zéro n'est pas permise");

// Declares a table field by field: t.f("NOM", T, 30, true).
struct Builder {
    // The definition being filled; each table function returns it by value once its last key or
    // index is added.
    TableDef d;
    // Handle and file names are converted from Latin-1, while field names go through fromUtf8 in
    // f.
    Builder(const char* handle, const char* file) {
        d.handleName = QString::fromLatin1(handle);
        d.fileName = QString::fromLatin1(file);
    }
    // Returns the field just appended so the caller can set its options in the same statement; the
    // table functions finish each field's options before they declare the next one.
    FieldDef& f(const char* name, FieldType type, int width = 0, bool required = false) {
        d.fields.push_back(store::makeField(QString::fromUtf8(name), type, width, required));
        return d.fields.back();
    }
    // A calculated field keeps the defaults of f: width 0 and not required.
    FieldDef& calc(const char* name, FieldType type) {
        FieldDef& x = f(name, type);
        x.calculated = true;
        return x;
    }
    // The key is always unique; a second call replaces the first key rather than adding one.
    void key(const char* name, QStringList fields) {
        d.key = IndexDef{QString::fromLatin1(name), fields, true};
    }
    // Appends a secondary index, which is not unique unless the caller asks for it; several
    // indexes can name the same field.
    void index(const char* name, QStringList fields, bool unique = false) {
        d.indexes.push_back(IndexDef{QString::fromLatin1(name), fields, unique});
    }
};

// Key on CODE_ARTICLE plus eight secondary indexes; those nine index names are the ones
// colonnesArticle gives for rows 1 to 9. Two index names differ from their field: FAMILLE indexes
// Famille and RefConstruc indexes REFERENCE.
TableDef article() {
    Builder b("TableArticle", "article50.db");
    b.f("CODE_ARTICLE", T, 20, true).label = QStringLiteral("Code article");
    b.f("LIEU", T, 10, true);
    b.f("DESIGNATION", T, 50);
    b.f("UNITE_DEBIT", T, 12, true);
    b.f("QUANTITE", F, 0, true);
    b.f("DATE_CREATION", D, 0, true).invalidMessage = QStringLiteral("Erreur dans la saisie de la date");
    b.f("REFERENCE", T, 45, true);
    b.f("MARQUE", T, 15);
    b.f("FOURNISSEUR", T, 30, true).upperCase = true;
    b.f("NOTE", M);
    b.f("DATE_SORTIE", D);
    b.f("DATE_RENTREE", D);
    b.f("Famille", T, 12, true);
    b.f("OBSOLETE", T, 5);
    b.f("DATE_INVENTAIRE", D);
    b.f("PRIX_STANDARD", C, 0, true);
    b.f("IMPUTATION", T, 50);
    b.f("PRIX_PONDERE", C, 0, true);
    b.f("PRIX_ACHAT", C);
    b.f("TYPIQUE", T, 5);
    b.f("STOCK_SECU", F, 0, true);
    b.f("QTE_CMD", F);
    // The three stock values are shown with 4 significant digits.
    for (const char* valeur : {"ValeurStockAchat", "ValeurStockPondere", "ValeurStockStandard"}) {
        FieldDef& v = b.calc(valeur, C);
        // Each message names its own field, e.g. Erreur de calcul "ValeurStockAchat".
        v.calcErrorText = QStringLiteral("Erreur de calcul \"%1\"").arg(QString::fromLatin1(valeur));
        v.significantDigits = 4;
    }
    // A new article starts with a VAT value of 1 until the user sets one.
    b.f("TVA", F, 0, true).defaultValue = 1;
    b.calc("prixTTC", C);
    b.calc("ValeurTVA", C);
    // This calculated PRIX_HT shares its name with the stored number column added to hiddenColumns
    // below.
    b.calc("PRIX_HT", C);
    b.f("JOKER", T, 25);
    // The two factors of the price before VAT, shown with 3 significant digits.
    FieldDef& sub = b.f("SUBDIVISION", F);
    sub.defaultValue = 1;
    sub.nonZeroMessage = kZero;
    sub.significantDigits = 3;
    FieldDef& coef = b.f("COEFFICIENT", F);
    coef.defaultValue = 1;
    coef.nonZeroMessage = kZero;
    coef.significantDigits = 3;
    b.f("UNIT_STOCK", T, 12);
    b.f("FichierImage", T, 255);
    // The file keeps a number column PRIX_HT that filters, sorts, queries and whole-table
    // exchange read; the handle shows the calculated price under that name instead.
    b.d.hiddenColumns.push_back(store::makeField(QStringLiteral("PRIX_HT"), F));
    b.key("CODE_ARTICLE", {"CODE_ARTICLE"});
    b.index("LIEU", {"LIEU"});
    b.index("FAMILLE", {"Famille"});
    b.index("FOURNISSEUR", {"FOURNISSEUR"});
    b.index("UNITE_DEBIT", {"UNITE_DEBIT"});
    b.index("IMPUTATION", {"IMPUTATION"});
    b.index("TVA", {"TVA"});
    b.index("UNIT_STOCK", {"UNIT_STOCK"});
    b.index("RefConstruc", {"REFERENCE"});
    return b.d;
}

// Suppliers are keyed on NOM, which is upper-cased on entry, and the CODE index is also unique, so
// two suppliers can share neither name nor code.
TableDef fournisseur() {
    Builder b("TableFournisseur", "Fourniss50.db");
    b.f("NOM", T, 30, true).upperCase = true;
    b.f("ADRESSE", T, 80);
    b.f("ADRESSE2", T, 80);
    b.f("CONTACT", T, 60);
    b.f("CODEPOSTAL", T, 10);
    b.f("VILLE", T, 80);
    b.f("PAYS", T, 80);
    b.f("TEL", T, 20);
    b.f("FAX", T, 20);
    b.f("ETAT_PROV", T, 80);
    b.f("TEL_MOBILE", T, 20);
    b.f("E-MAIL", T, 80);
    b.f("SITEWEB", T, 80);
    b.f("CODE", T, 10);
    b.key("NOM", {"NOM"});
    b.index("CODE", {"CODE"}, true);
    return b.d;
}

// Builds the two-field lookup tables: a required code that is also the key and gives the key its
// name, plus a Designation. The width applies only to a text Designation, so TableImputation,
// declared with M, gets a memo Designation of width 0 and its 50 goes to the code.
TableDef codeDesignation(const char* handle, const char* file, const char* code, int width, int desigWidth,
                         FieldType desigType = T) {
    Builder b(handle, file);
    b.f(code, T, width, true);
    b.f("Designation", desigType, desigType == T ? desigWidth : 0);
    b.key(code, {QString::fromLatin1(code)});
    return b.d;
}

// VAT rates are keyed on the rate itself, so each rate appears once.
TableDef tva() {
    Builder b("TableTva", "tva50.db");
    b.f("TVA", F);
    b.f("Designation", T, 30);
    b.key("TVA", {"TVA"});
    return b.d;
}

// The key spans both fields, so an article can be linked to many imputations but to each one only
// once.
TableDef artImput() {
    Builder b("TableArtImput", "ArtImput50.db");
    b.f("Article", T, 20, true);
    b.f("Imputation", T, 50, true);
    b.f("ParDefaut", T, 3);
    b.key("IdxArtImput", {"Article", "Imputation"});
    b.index("Article", {"Article"});
    b.index("Imputation", {"Imputation"});
    return b.d;
}

// Rows are keyed on the auto-incremented Increment, so one article can have several pending
// orders. New rows get Cmd_a_Envoyer "OUI", and the calculated ResteCmd starts at 0.
TableDef enCours() {
    Builder b("TableEnCours", "CmdEnCours50.db");
    b.f("Article", T, 20);
    b.f("QteREcu", F);
    b.f("QteCmd", F);
    b.f("DateRecu", D);
    b.f("DateCmd", D);
    b.f("Fournisseur", T, 30);
    b.f("Cmd_a_Envoyer", T, 3).defaultValue = QStringLiteral("OUI");
    FieldDef& reste = b.calc("ResteCmd", F);
    reste.defaultValue = 0;
    reste.calcErrorText = QStringLiteral("Erreur de calcul sur le reste à commander");
    b.f("Increment", A);
    b.f("Prix", C);
    b.calc("PrixQuantite", C);
    b.key("Increment", {"Increment"});
    b.index("CmdArticle", {"Article"});
    b.index("CmdEnCoursFourn", {"Fournisseur", "Article"});
    return b.d;
}

// A single required text field, with neither key nor index.
TableDef oneText(const char* handle, const char* file, const char* field, int width) {
    Builder b(handle, file);
    b.f(field, T, width, true);
    return b.d;
}

// Each movement is keyed on its auto-incremented HistoriqueIndex, so identical movements remain
// separate rows.
TableDef historique() {
    Builder b("TableHistorique", "Historique50.db");
    b.f("HistoriqueIndex", A);
    b.f("Code_article", T, 20);
    b.f("Lieu", T, 10);
    b.f("Imputation", T, 50);
    b.f("Famille", T, 12);
    b.f("Fournisseur", T, 30);
    b.f("Mouvement", T, 7);
    b.f("Date_Mouvement", D);
    b.f("Quantite", F);
    b.calc("PrixTotal", C);
    b.f("Joker", T, 25);
    b.f("Designation", T, 50);
    b.f("Prix_achat", C);
    b.f("Prix_standard", C);
    b.f("Prix_HT", C);
    b.f("Subdivision", F);
    b.f("Coefficient", F);
    b.f("Reference", T, 45);
    b.f("Prix_Pondere", C);
    b.key("HistoriqueIndex", {"HistoriqueIndex"});
    return b.d;
}

// No key and no index: rows are kept in the order they are written.
TableDef listEtiq() {
    Builder b("TableListEtiq", "ListEtiq50.db");
    b.f("ARTICLE", T, 20);
    b.f("QteEtiq", S);
    b.f("ReCom", T, 70);
    return b.d;
}

TableDef invLieu() {
    Builder b("TableInvLieu", "InvLieu50.db");
    b.f("Lieu", T, 10, true);
    b.f("Designation", T, 50);
    b.f("Fait", T, 8);
    b.f("Fichier", T, 12);
    b.key("Lieu", {"Lieu"});
    return b.d;
}

// No key: the same article and place can appear more than once, and each of the four fields has
// its own non-unique index.
TableDef artLieu() {
    Builder b("TableArtLieu", "InvArtLieu50.db");
    b.f("CodeArticle", T, 20);
    b.f("Lieu", T, 11);
    b.f("Etat", T, 11);
    b.f("Qte", F);
    b.index("idxcode", {"CodeArticle"});
    b.index("idxLieu", {"Lieu"});
    b.index("idxetat", {"Etat"});
    b.index("idxQte", {"Qte"});
    return b.d;
}

// Keyed on CODE, with NOM reachable through the idxNom index.
TableDef clients() {
    Builder b("TableClients", "Clients50.db");
    b.f("NOM", T, 60, true);
    b.f("CIVILITE", T, 10);
    b.f("CODE", T, 10);
    b.f("CONTACT", T, 60);
    b.f("ADRESSE", T, 80);
    b.f("ADRESSE2", T, 80);
    b.f("CODEPOSTAL", T, 10);
    b.f("VILLE", T, 80);
    b.f("PAYS", T, 80);
    b.f("TEL", T, 20);
    b.f("FAX", T, 20);
    b.f("ETAT_PROV", T, 80);
    b.f("TEL_MOBILE", T, 20);
    b.f("E-MAIL", T, 80);
    b.f("SITEWEB", T, 80);
    b.key("CODE", {"CODE"});
    b.index("idxNom", {"NOM"});
    return b.d;
}

// Keyed on the invoice number. Both secondary indexes end with NumFacture, so a client's invoices
// come in number order, whether looked up by code or by name.
TableDef factures() {
    Builder b("TableFactures", "Facture50.DB");
    b.f("NumFacture", I);
    b.f("Client", T, 60);
    b.f("DateEmission", D);
    b.f("DateVente", D);
    b.f("ModePayement", T, 10);
    b.f("Remise", F);
    b.f("Note", M);
    b.f("Mention", T, 255);
    b.f("CodeClient", T, 10);
    b.key("idNumFacture", {"NumFacture"});
    b.index("IdxCodeNum", {"CodeClient", "NumFacture"});
    b.index("IdxClient", {"Client", "NumFacture"});
    return b.d;
}

// Invoice lines get an auto-incremented key; idNumFacture gathers the lines of one invoice.
TableDef detFactures() {
    Builder b("TableDetFactures", "DetFacture50.DB");
    b.f("Num", A);
    b.f("NumFacture", I);
    b.f("Reference", T, 20);
    b.f("Designation", T, 50);
    b.f("Qte", F);
    b.f("PrixHT", C);
    b.f("Tva", F);
    b.f("MontantHT", C);
    b.key("Num", {"Num"});
    b.index("idNumFacture", {"NumFacture"});
    return b.d;
}

// One row per VAT rate, keyed on TVA.
TableDef calculTva() {
    Builder b("TableCalculTVA", "CalTva50.DB");
    b.f("TVA", F);
    b.f("PrixHT", C);
    b.f("PrixTotalHT", C);
    b.f("PrixTTC", C);
    b.f("ValTva", C);
    b.key("TVA", {"TVA"});
    return b.d;
}

// A cursor that shows some stored fields of another table.
TableDef subset(const TableDef& from, const char* handle, QStringList fields) {
    // The cursor opens the same file as its source table. Fields are copied with all their
    // options, in the order of the list, and names that from.field does not find are dropped. The
    // key, indexes and hidden columns are not copied.
    TableDef d;
    d.handleName = QString::fromLatin1(handle);
    d.fileName = from.fileName;
    for (const QString& n : fields)
        if (const FieldDef* f = from.field(n)) d.fields.push_back(*f);
    return d;
}

// The order here is the order all() returns and the order in which byHandle and byFile search.
std::vector<TableDef> declareTables() {
    return {
        article(),
        fournisseur(),
        codeDesignation("TableLieu", "lieu50.db", "Lieu", 10, 50),
        codeDesignation("TableFamille", "Famille50.db", "Famille", 12, 50),
        codeDesignation("TableUnit", "unite50.db", "Unite", 12, 50),
        tva(),
        codeDesignation("TableImputation", "Imputation50.db", "Imputation", 50, 0, M),
        artImput(),
        enCours(),
        oneText("TableCmdType", "CmdType50.db", "ChoixTexte", 50),
        historique(),
        oneText("TableRecommandation", "EtiqRecm50.db", "Recommandation", 70),
        listEtiq(),
        invLieu(),
        artLieu(),
        clients(),
        factures(),
        detFactures(),
        calculTva(),
    };
}

} // namespace

// A function-local static is initialised once, on the first call, even when several threads call
// at the same time. The pointers handed out by byHandle and byFile therefore stay valid for the
// whole run.
const std::vector<TableDef>& all() {
    // The display rules are declared with the tables: whoever opens a table finds them.
    static const std::vector<TableDef> defs = declareTables();
    return defs;
}

// A linear search that returns the first match, so "tablearticle" finds TableArticle; nullptr when
// no handle matches.
const TableDef* byHandle(const QString& handleName) {
    for (const auto& d : all())
        if (d.handleName.compare(handleName, Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

// Compared without regard to case, so "Facture50.db" finds the file declared as "Facture50.DB".
const TableDef* byFile(const QString& fileName) {
    for (const auto& d : all())
        if (d.fileName.compare(fileName, Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

// The handles looked up here and below are all declared in declareTables, so the pointer
// dereferenced is found. This cursor shows 17 stored fields of the article table and none of its
// calculated ones.
TableDef rechercheArticle() {
    return subset(*byHandle(QStringLiteral("TableArticle")), "TableRechercheArticle",
                  {"FOURNISSEUR", "CODE_ARTICLE", "LIEU", "DESIGNATION", "REFERENCE", "Famille", "OBSOLETE",
                   "UNITE_DEBIT", "MARQUE", "QUANTITE", "PRIX_ACHAT", "PRIX_PONDERE", "PRIX_STANDARD",
                   "TYPIQUE", "QTE_CMD", "STOCK_SECU", "TVA"});
}

// Shows only the client name of each invoice.
TableDef rechercheFactures() {
    return subset(*byHandle(QStringLiteral("TableFactures")), "TableRechercheFactures", {"Client"});
}

TableDef rechercheClients() {
    return subset(*byHandle(QStringLiteral("TableClients")), "TableRechercheClients", {"NOM", "CODE"});
}

// The three query views below each show a code, a name or designation, and one more field of their
// source table.
TableDef queryArticle() {
    return subset(*byHandle(QStringLiteral("TableArticle")), "QueryArticle",
                  {"CODE_ARTICLE", "DESIGNATION", "REFERENCE"});
}

TableDef queryFournisseur() {
    return subset(*byHandle(QStringLiteral("TableFournisseur")), "QueryFournisseur",
                  {"NOM", "CODE", "VILLE"});
}

TableDef queryClient() {
    return subset(*byHandle(QStringLiteral("TableClients")), "QueryClient", {"NOM", "CODE", "VILLE"});
}

// numero runs from 1 to 26 in row order. The index column repeats the field name except in row 9,
// where REFERENCE is searched through RefConstruc. Only the index names of rows 1 to 9 are
// declared in article().
const std::vector<ColonneArticle>& colonnesArticle() {
    static const std::vector<ColonneArticle> cols = {
        {1, QStringLiteral("CODE_ARTICLE"), QStringLiteral("code article"), QStringLiteral("CODE_ARTICLE")},
        {2, QStringLiteral("LIEU"), QStringLiteral("lieu"), QStringLiteral("LIEU")},
        {3, QStringLiteral("FAMILLE"), QStringLiteral("famille"), QStringLiteral("FAMILLE")},
        {4, QStringLiteral("FOURNISSEUR"), QStringLiteral("fournisseur"), QStringLiteral("FOURNISSEUR")},
        {5, QStringLiteral("UNITE_DEBIT"), QStringLiteral("unité d'achat"), QStringLiteral("UNITE_DEBIT")},
        {6, QStringLiteral("IMPUTATION"), QStringLiteral("Imputation par défaut"),
         QStringLiteral("IMPUTATION")},
        {7, QStringLiteral("TVA"), QStringLiteral("T.v.a"), QStringLiteral("TVA")},
        {8, QStringLiteral("UNIT_STOCK"), QStringLiteral("unité de stock"), QStringLiteral("UNIT_STOCK")},
        {9, QStringLiteral("REFERENCE"), QStringLiteral("référence"), QStringLiteral("RefConstruc")},
        {10, QStringLiteral("MARQUE"), QStringLiteral("marque"), QStringLiteral("MARQUE")},
        {11, QStringLiteral("TYPIQUE"), QStringLiteral("typique"), QStringLiteral("TYPIQUE")},
        {12, QStringLiteral("OBSOLETE"), QStringLiteral("obsolète"), QStringLiteral("OBSOLETE")},
        {13, QStringLiteral("Date_Creation"), QStringLiteral("date de création"),
         QStringLiteral("Date_Creation")},
        {14, QStringLiteral("Date_Sortie"), QStringLiteral("date dernière sortie"),
         QStringLiteral("Date_Sortie")},
        {15, QStringLiteral("Date_Rentree"), QStringLiteral("date dernière rentrée"),
         QStringLiteral("Date_Rentree")},
        {16, QStringLiteral("Stock_Secu"), QStringLiteral("stock de sécurité"), QStringLiteral("Stock_Secu")},
        {17, QStringLiteral("Qte_Cmd"), QStringLiteral("quantité de commande"), QStringLiteral("Qte_Cmd")},
        {18, QStringLiteral("QUANTITE"), QStringLiteral("quantité du STOCK"), QStringLiteral("QUANTITE")},
        {19, QStringLiteral("PRIX_PONDERE"), QStringLiteral("prix pondéré"), QStringLiteral("PRIX_PONDERE")},
        {20, QStringLiteral("PRIX_ACHAT"), QStringLiteral("prix d'achat"), QStringLiteral("PRIX_ACHAT")},
        {21, QStringLiteral("DATE_INVENTAIRE"), QStringLiteral("date d'inventaire"),
         QStringLiteral("DATE_INVENTAIRE")},
        {22, QStringLiteral("PRIX_STANDARD"), QStringLiteral("Prix standard"),
         QStringLiteral("PRIX_STANDARD")},
        {23, QStringLiteral("PRIX_HT"), QStringLiteral("prix HT"), QStringLiteral("PRIX_HT")},
        {24, QStringLiteral("JOKER"), QStringLiteral("joker"), QStringLiteral("JOKER")},
        {25, QStringLiteral("Subdivision"), QStringLiteral("subdivision"), QStringLiteral("Subdivision")},
        {26, QStringLiteral("Coefficient"), QStringLiteral("coefficient"), QStringLiteral("Coefficient")},
    };
    return cols;
}

namespace {
// Reads one member from every row through a pointer-to-member. The list starts with an empty
// string so that position equals numero: the result has 27 entries, and champsArticle()[9] is
// "REFERENCE" while indexArticle()[9] is "RefConstruc".
QStringList column(QString ColonneArticle::*member) {
    QStringList out{QString()};
    for (const auto& c : colonnesArticle())
        out << c.*member;
    return out;
}
} // namespace

QStringList champsArticle() {
    return column(&ColonneArticle::champ);
}
QStringList libellesArticle() {
    return column(&ColonneArticle::libelle);
}
QStringList indexArticle() {
    return column(&ColonneArticle::index);
}

} // namespace tables
