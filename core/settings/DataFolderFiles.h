#pragma once

#include <QString>

// The small files of the data folder, beside the tables.
namespace settings {

inline constexpr const char* kOptCmd = "OptCmd.dta";       // letterhead of orders and invoices
inline constexpr const char* kOptEtiq4 = "OptEtiq4.dta";   // label options
inline constexpr const char* kEnteteCmd = "entetecmd.dta"; // text after the heading of orders
inline constexpr const char* kFinCmd = "fincmd.dta";       // text at the end of orders
inline constexpr const char* kFReqArt = "FReqArt.txt";     // saved article queries
inline constexpr const char* kFReqImp = "FReqImp.txt";     // saved imputation queries
inline constexpr const char* kFReqHist = "FReqHist.txt";   // saved history queries

// The file of the data folder of that name, matched without regard to case.
QString fichierDonnees(const QString& dataDir, const char* name);

// Writes, without any message, the files a new data folder needs and does not have yet: the
// letterhead and label records with their defaults and the two empty order texts. Raises
// ErreurFichier when one cannot be written.
void creerFichiersDossierDonnees(const QString& dataDir);

} // namespace settings
