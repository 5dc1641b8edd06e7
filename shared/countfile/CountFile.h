#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

// An input/output failure of a count file: the text to show and the system's error code.
class CountFileError : public std::runtime_error {
public:
    explicit CountFileError(const QString& text, int code = 0);
    const QString& text() const { return m_text; }
    int code() const { return m_code; }

private:
    QString m_text;
    int m_code;
};

// A count file: a data file of 33-byte records (record 0 the header, then one record per article
// code) and an index file of 23-byte entries in key order, held whole in memory while open.
// The messages go through the presenter; input/output failures raise CountFileError.
class FichierComptage {
public:
    static constexpr int kCapacite = 2848; // 65,504 bytes of index / 23
    static constexpr int kTailleEnreg = 33;
    static constexpr int kTailleEntree = 23;
    static constexpr int kLongueurCode = 20;
    static constexpr int kLongueurComparee = 19;
    static constexpr std::uint16_t kFinChaine = 0xFFFF;

    struct Position {
        int position = 1; // 1-based entry number where the key is or must be inserted
        bool trouve = false;
    };

    struct Entree {
        std::uint16_t numero = 0;
        std::uint8_t longueur = 0;
        std::array<std::uint8_t, kLongueurCode> cle{};
    };

    FichierComptage();
    ~FichierComptage(); // closes a count file still open
    FichierComptage(const FichierComptage&) = delete;
    FichierComptage& operator=(const FichierComptage&) = delete;

    // The names of the pair; "xxxxlieu.DAT" and "xxxxlieu.IDX" of the current folder until set.
    void setNoms(const QString& donnees, const QString& index);
    // prefix (first four characters of the plan file's name) + "lieu.DAT" / "lieu.IDX", in the
    // plan file's folder.
    void setNomsDepuisPlan(const QString& fichierPlan);
    QString nomDonnees() const { return m_nomDonnees; }
    QString nomIndex() const { return m_nomIndex; }
    // The index file that lies beside a data file: same name, extension IDX (idx for dat).
    static QString indexPour(const QString& donnees);

    bool estOuvert() const { return m_fd >= 0; }

    void OuvreBase();
    void FermeBase();
    bool TrouveCode();
    // False when nothing was stored (full file, unusable code).
    bool AjouteComptage();
    // False when nothing was deleted.
    bool EffaceCode();
    void PremierComptage();
    void DernierComptage();
    void ComptageSuivant();
    void ComptagePrecedent();
    bool LitSuivantTrie();
    void ListeComptages(QStringList& lignes);
    static void CopieFichier(const QString& source, const QString& destination);
    Position CherchePosition(const QString& cle);
    Position CherchePosition(const QByteArray& cle);
    // Rebuilds the index of the open pair from its data file.
    void ReconstruitIndex();
    // The current values take the record buffer's code and quantity (when N is not 0).
    void ChargeValeurs();

    // Values exchanged with the windows.
    QString CodeCourant;
    long double QuantiteCourante = 0;
    long double QuantiteAjout = 0;
    bool Remplace = false;

    int nombre() const { return m_nombre; }   // N
    int liberes() const { return m_liberes; } // D
    int teteLibre() const { return m_teteLibre; }
    int position() const { return m_position; } // P
    int numeroTampon() const { return m_numeroTampon; }
    const std::vector<Entree>& entrees() const { return m_entrees; }

    // Reads a pair without changing it and says what is wrong with it; empty when sound.
    static QStringList Verifie(const QString& donnees, const QString& index);

    static QByteArray cleDe(const QByteArray& code); // cut to 20 bytes, a-z upper-cased
    // -1, 0, 1 on the first 19 characters.
    static int compareCles(const std::uint8_t* a, int la, const std::uint8_t* b, int lb);

private:
    struct Diagnostic;
    static Diagnostic analyse(const QByteArray& donnees, const QByteArray* index);

    void lisEnreg(int numero);
    void ecrisEnreg(int numero, const std::array<std::uint8_t, kTailleEnreg>& enreg);
    void lisEntree(int i);
    int nombreEnregs() const;
    void reconstruit(const QByteArray& donnees, bool refaitChaine);
    void ecrisEntete();
    void insereEntree(int p, const Entree& e);
    [[noreturn]] void erreurSysteme(const QString& quoi, int code) const;

    QString m_nomDonnees;
    QString m_nomIndex;
    int m_fd = -1;
    std::vector<Entree> m_entrees; // capacity kCapacite, allocated while open
    int m_teteLibre = kFinChaine;
    int m_nombre = 0;
    int m_liberes = 0;
    std::array<std::uint8_t, kTailleEnreg> m_tampon{};
    int m_numeroTampon = 0;
    int m_position = 1;
};
