#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>
#include <vector>

// Creating and checking whole data folders: the nineteen tables and the small files beside them.
namespace demo {

// A data folder that could not be made or read. The message is French and shown as it stands.
class ErreurDossier : public std::runtime_error {
public:
    explicit ErreurDossier(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

struct Contenu {
    enum class Genre { Vide, Demo, Volume };
    Genre genre = Genre::Vide;
    // For Volume: how many articles and history records.
    std::int64_t articles = 0;
    std::int64_t historique = 0;
    // The dates of the records are counted back from it.
    QDate aujourdhui = QDate::currentDate();
    // The folder of the shipped report templates (*.frf) to copy in; empty: none.
    QString modeles;
};

// Makes dir (with its parents), the nineteen empty tables, the small files of a data folder and
// the shipped report templates, then fills them as asked. Refuses a folder that already holds a
// table file, and overwrites nothing (a template the folder has already is kept); when anything
// fails, what it made is removed again and ErreurDossier is raised.
void creeDossier(const QString& dir, const Contenu& contenu = {});

struct EtatTable {
    QString fichier;
    bool absente = false;
    QStringList problemes; // empty when the table is sound
};

// Checks each of the nineteen tables against its definition and opens it. Raises ErreurDossier
// when the folder does not exist.
std::vector<EtatTable> verifieDossier(const QString& dir);

// The highest folder of path that does not exist yet: mkpath makes it and all below; removing
// it undoes a folder made for a failed command.
QString premierAbsent(const QString& path);

} // namespace demo
