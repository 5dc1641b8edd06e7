// recens32-fichier: support tool over a count file, through the same module as the counting tool.
#include "shared/Regional.h"
#include "shared/countfile/CountFile.h"
#include "shared/countfile/Extended.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

// Writes the text in the local 8-bit encoding, followed by a newline.
void sortie(FILE* f, const QString& text) {
    const QByteArray b = text.toLocal8Bit();
    std::fwrite(b.constData(), 1, static_cast<std::size_t>(b.size()), f);
    std::fputc('\n', f);
}

// Prints the accepted commands to stderr and returns exit code 2.
int usage() {
    sortie(stderr, QStringLiteral("usage: recens32-fichier list FICHIER.DAT\n"
                                  "       recens32-fichier add FICHIER.DAT CODE QTE\n"
                                  "       recens32-fichier set FICHIER.DAT CODE QTE\n"
                                  "       recens32-fichier delete FICHIER.DAT CODE\n"
                                  "       recens32-fichier check FICHIER.DAT\n"
                                  "       recens32-fichier rebuild FICHIER.DAT"));
    return 2;
}

// Joins numeroTampon, CodeCourant and the shortest text of QuantiteCourante, separated by tabs.
QString ligne(const FichierComptage& f) {
    return QString::number(f.numeroTampon()) + QLatin1Char('\t') + f.CodeCourant + QLatin1Char('\t') +
           QString::fromStdString(extended::shortest(f.QuantiteCourante));
}

// Reports a missing file on stderr; callers then exit with 1.
bool existe(const QString& path) {
    if (QFileInfo::exists(path)) return true;
    sortie(stderr, QStringLiteral("Ne peut ouvrir le fichier %1").arg(path));
    return false;
}

QString code(const QString& argument) {
    // A code longer than kLongueurCode draws a warning that shows its first kLongueurCode
    // characters.
    if (argument.size() > FichierComptage::kLongueurCode)
        sortie(stderr, QStringLiteral("Code tronqué à %1 caractères : %2")
                           .arg(FichierComptage::kLongueurCode)
                           .arg(argument.left(FichierComptage::kLongueurCode)));
    return argument;
}

// Each command is matched together with its exact argument count; any other combination, such as
// an extra argument, ends in usage and exit code 2.
int lance(const QStringList& args) {
    if (args.size() < 2) return usage();
    const QString commande = args.at(0);
    const QString donnees = args.at(1);
    FichierComptage f;
    // The index file name is derived from the data file name before any command runs.
    f.setNoms(donnees, FichierComptage::indexPour(donnees));

    if (commande == QLatin1String("check") && args.size() == 2) {
        if (!existe(donnees)) return 1;
        // check runs Verifie on both names without opening the file; any problem reported gives
        // exit code 1.
        const QStringList problemes = FichierComptage::Verifie(f.nomDonnees(), f.nomIndex());
        for (const QString& p : problemes)
            sortie(stdout, p);
        if (!problemes.isEmpty()) return 1;
        sortie(stdout, QStringLiteral("OK"));
        return 0;
    }
    if (commande == QLatin1String("list") && args.size() == 2) {
        if (!existe(donnees)) return 1;
        f.OuvreBase();
        // list starts at PremierComptage and prints each entry that LitSuivantTrie reads, in
        // sorted order.
        f.PremierComptage();
        while (f.LitSuivantTrie())
            sortie(stdout, ligne(f));
        f.FermeBase();
        return 0;
    }
    if ((commande == QLatin1String("add") || commande == QLatin1String("set")) && args.size() == 4) {
        // The quantity is parsed with the regional decimal separator; a bad one exits with 2, as a
        // usage error does.
        const std::optional<long double> q = extended::parse(args.at(3), regional::decimalSeparator());
        if (!q) {
            sortie(stderr,
                   QStringLiteral("'%1' n'est pas une valeur en virgule flottante correcte").arg(args.at(3)));
            return 2;
        }
        f.OuvreBase();
        f.CodeCourant = code(args.at(2));
        f.QuantiteAjout = *q;
        f.QuantiteCourante = *q;
        // add and set differ only in Remplace, which is true for set; both put the quantity in
        // QuantiteAjout and QuantiteCourante.
        f.Remplace = commande == QLatin1String("set");
        const bool ok = f.AjouteComptage();
        if (ok) sortie(stdout, ligne(f));
        f.FermeBase();
        return ok ? 0 : 1;
    }
    if (commande == QLatin1String("delete") && args.size() == 3) {
        if (!existe(donnees)) return 1;
        f.OuvreBase();
        f.CodeCourant = code(args.at(2));
        bool ok = false;
        // When nombre() gives 0, no deletion is tried and the command exits with 1.
        if (f.nombre() == 0)
            sortie(stderr, QStringLiteral("N'existe pas dans la base."));
        else
            ok = f.EffaceCode();
        f.FermeBase();
        return ok ? 0 : 1;
    }
    if (commande == QLatin1String("rebuild") && args.size() == 2) {
        if (!existe(donnees)) return 1;
        f.OuvreBase();
        f.ReconstruitIndex();
        // The counts are read before FermeBase closes the file.
        const int n = f.nombre();
        const int d = f.liberes();
        f.FermeBase();
        sortie(stdout, QStringLiteral("Index reconstruit : %1 entrée(s), %2 enregistrement(s) libéré(s).")
                           .arg(n)
                           .arg(d));
        return 0;
    }
    return usage();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    // The program name is dropped, so args start at the command.
    args.removeFirst();
    try {
        return lance(args);
    } catch (const CountFileError& e) {
        sortie(stderr, e.text());
        return 1;
    }
}
