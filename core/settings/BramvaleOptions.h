#pragma once

#include "shared/settings/IniFile.h"

#include <QString>

#include <array>

// The options of the main program, kept in "bramvale.opt" in the program folder, and the
// database location read from "Config.ini" beside it. Every key is declared once below, with
// its section and its default; the windows read and write them through lire() and ecrire().
namespace settings {

inline constexpr const char* kFichierOptions = "bramvale.opt";
inline constexpr const char* kFichierConfig = "Config.ini";

struct BoolOption {
    const char* section;
    const char* key;
    bool defaut;
};
struct IntOption {
    const char* section;
    const char* key;
    int defaut;
};
struct TextOption {
    const char* section;
    const char* key;
    const char* defaut;
};

namespace opt {

// general: appearance of the main program.
inline constexpr IntOption zoom{"general", "zoom", 100}; // percent
inline constexpr BoolOption maximise{"general", "maximise", false};
inline constexpr BoolOption optStylemenu{"general", "OptStylemenu", true}; // yes: plain menus

// GesArt: article management.
inline constexpr TextOption texttva{"GesArt", "Texttva", "TVA"};
// The article options window shows 1 when the key is absent: it reads with its own default.
inline constexpr IntOption radioType{"GesArt", "RadioType", 0};
inline constexpr IntOption radioPrix{"GesArt", "RadioPrix", 1};
inline constexpr IntOption radioPrixHT{"GesArt", "RadioPrixHT", 0};
inline constexpr BoolOption cocheCodeChange{"GesArt", "CocheCodeChange", true};
inline constexpr BoolOption cocheCodeFourn{"GesArt", "CocheCodeFourn", false};
inline constexpr BoolOption cocheCode128b{"GesArt", "CocheCode128b", false};
inline constexpr BoolOption checkBoxImg{"GesArt", "CheckBoxImg", true};
inline constexpr IntOption pageControl{"GesArt", "PageControl", 0};
inline constexpr BoolOption apercuGrille{"GesArt", "apercuGrille", true};

// Orders.
inline constexpr IntOption radioCalcul{"OptCmd", "RadioCalcul", 0};
inline constexpr TextOption chemin{"LogoCmd", "Chemin", ""}; // the logo picture

// Fichiers: backups.
inline constexpr IntOption timerSave{"Fichiers", "TimerSave", 10}; // minutes
inline constexpr IntOption timerMsg{"Fichiers", "TimerMsg", 10};   // seconds
inline constexpr TextOption fichiersData{"Fichiers", "FichiersData", ""};
inline constexpr TextOption fichiersDataAuto{"Fichiers", "FichiersDataAuto", ""};
inline constexpr IntOption maxIncrement{"Fichiers", "MaxIncrement", 10};
inline constexpr IntOption increment{"Fichiers", "Increment", 1};
inline constexpr BoolOption zip{"Fichiers", "zip", true}; // yes: plain copies, no: zip archives

// Where prints go as PDF files when the computer has no printer; empty: "Impressions" in the data folder.
inline constexpr TextOption dossierImpressions{"Impression", "Dossier", ""};

inline constexpr IntOption dernierNumFacture{"DernierNumFacture", "Numero", 0};

// Historique: the history window.
inline constexpr BoolOption historiqueValeurCoche{"Historique", "ValeurCoche", false};
inline constexpr BoolOption radioPxAchat{"Historique", "RadioPxAchat", true};
inline constexpr BoolOption radioPxPonderet{"Historique", "RadioPxPonderet", false};
inline constexpr BoolOption radioPxStandard{"Historique", "RadioPxStandard", false};
inline constexpr BoolOption radioPxHT{"Historique", "RadioPxHT", false};
// Crossed names kept on purpose, as the files already written hold them: FormHauteur keeps the
// window's WIDTH and FormLargeur its HEIGHT.
inline constexpr IntOption largeurHistorique{"Historique", "FormHauteur", 650};
inline constexpr IntOption hauteurHistorique{"Historique", "FormLargeur", 450};
inline constexpr BoolOption optCopierArticle{"Historique", "OptCopierArticle", true};
inline constexpr BoolOption optCopierLieu{"Historique", "OptCopierLieu", true};
inline constexpr BoolOption optCopierImput{"Historique", "OptCopierImput", true};
inline constexpr BoolOption optCopierFam{"Historique", "OptCopierFam", true};
inline constexpr BoolOption optCopierFour{"Historique", "OptCopierFour", true};
inline constexpr BoolOption optCopierMouv{"Historique", "OptCopierMouv", true};
inline constexpr BoolOption optCopierDate{"Historique", "OptCopierDate", true};
inline constexpr BoolOption optCopierQte{"Historique", "OptCopierQte", true};
inline constexpr BoolOption optCopierPrix{"Historique", "OptCopierPrix", true};
inline constexpr BoolOption optCopierPrixT{"Historique", "OptCopierPrixT", true};
inline constexpr BoolOption optCopierJoker{"Historique", "OptCopierJoker", true};
inline constexpr BoolOption optCopierDesig{"Historique", "OptCopierDesig", true};
inline constexpr BoolOption optCopierPrixAchat{"Historique", "OptCopierPrixAchat", true};
inline constexpr BoolOption optCopierPrixStand{"Historique", "OptCopierPrixStand", true};
inline constexpr BoolOption optCopierPrixHT{"Historique", "OptCopierPrixHT", true};
inline constexpr BoolOption optCopierSubd{"Historique", "OptCopierSubd", true};
inline constexpr BoolOption optCopierCoef{"Historique", "OptCopierCoef", true};
inline constexpr BoolOption optCopierRef{"Historique", "OptCopierRef", true};
inline constexpr BoolOption optCopierNomChamps{"Historique", "OptCopierNomChamps", true};
// The columns copied from the history, in their order.
inline constexpr std::array<BoolOption, 19> optCopier{
    optCopierArticle, optCopierLieu,  optCopierImput,     optCopierFam,       optCopierFour,
    optCopierMouv,    optCopierDate,  optCopierQte,       optCopierPrix,      optCopierPrixT,
    optCopierJoker,   optCopierDesig, optCopierPrixAchat, optCopierPrixStand, optCopierPrixHT,
    optCopierSubd,    optCopierCoef,  optCopierRef,       optCopierNomChamps};

// Inventaire: counting plan and stock update.
inline constexpr BoolOption inventaireValeurCoche{"Inventaire", "ValeurCoche", false};
// Its default is the data folder, known only at run time: read it with lireDossierInventaire().
inline constexpr TextOption memDossierInv{"Inventaire", "MemDossierInv", ""};

inline constexpr TextOption choixSaisie{"Sortie", "ChoixSaisie", "0"};
inline constexpr IntOption valeurCocheEtiq{"Entree", "ValeurCocheEtiq", 0};

// options: CSV export and import.
inline constexpr TextOption delimiteur{"options", "delimiteur", ""};
inline constexpr TextOption separateur{"options", "separateur", ""};
inline constexpr BoolOption champs{"options", "champs", true}; // first line holds field names
inline constexpr BoolOption alias{"options", "alias", true};   // use the data folder by default

} // namespace opt

// "bramvale.opt" of a program folder, its name matched without regard to case.
QString cheminOptions(const QString& programDir);

// Within a group already open.
bool lire(IniFile& f, const BoolOption& o);
int lire(IniFile& f, const IntOption& o);
QString lire(IniFile& f, const TextOption& o);
// With another default than the declared one.
bool lire(IniFile& f, const BoolOption& o, bool defaut);
int lire(IniFile& f, const IntOption& o, int defaut);
QString lire(IniFile& f, const TextOption& o, const QString& defaut);
void ecrire(IniFile& f, const BoolOption& o, bool valeur);
void ecrire(IniFile& f, const IntOption& o, int valeur);
void ecrire(IniFile& f, const TextOption& o, const QString& valeur);

// One group of its own on "bramvale.opt" of programDir.
bool lire(const QString& programDir, const BoolOption& o);
int lire(const QString& programDir, const IntOption& o);
QString lire(const QString& programDir, const TextOption& o);
void ecrire(const QString& programDir, const BoolOption& o, bool valeur);
void ecrire(const QString& programDir, const IntOption& o, int valeur);
void ecrire(const QString& programDir, const TextOption& o, const QString& valeur);

// The folder of the count files; the data folder until one is chosen.
QString lireDossierInventaire(IniFile& f, const QString& dataDir);

// The fields last chosen for the export of a table are kept, one yes/no key per field, in a
// section named after the table file without its extension ("article50.db" -> "article50").
QString sectionExport(const QString& fichierTable);

// What the main program reads before any window, in this order.
struct StartupSettings {
    int radioCalcul = opt::radioCalcul.defaut;
    QString chemin;
    int radioType = opt::radioType.defaut;
    int timerSave = opt::timerSave.defaut;
    int timerMsg = opt::timerMsg.defaut;
    QString texttva = QString::fromUtf8(opt::texttva.defaut);
    int zoom = opt::zoom.defaut;
};
StartupSettings lireReglagesDemarrage(const QString& programDir);

// The database location, section DIRECTORY of "Config.ini". The file is only ever read.
struct ConfigIni {
    QString dataSource;                             // the data folder for a first run
    QString dossierNetDir = QStringLiteral("c:\\"); // the table store's lock-file folder
    bool bdeAdminNetDir = false;                    // yes: keep the store's own lock-file folder
    // A libpq connection string: the tables of the data folder are on that PostgreSQL server.
    // Empty: they are files in the folder. No password belongs here: ~/.pgpass gives it.
    QString serveur;
};
ConfigIni lireConfigIni(const QString& programDir);
// The server of "Config.ini" for a data folder named on a command line: its Serveur when its
// DataSource is that folder, empty otherwise (the folder's tables are then files).
QString serveurDuDossier(const QString& programDir, const QString& dossier);

} // namespace settings
