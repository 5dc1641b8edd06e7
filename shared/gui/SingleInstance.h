#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running instance per user and application title: the first start listens on a local socket
// named after the title; a later start asks it to come to the front and ends. The same socket
// tells another program whether the instance runs (the main program asks for the counting tool).
class InstanceUnique : public QObject {
    Q_OBJECT
public:
    // The application titles the programs run under.
    static inline const QString kTitreBramvale = QStringLiteral("Gestion d'un stock-outil");
    static inline const QString kTitreComptage = QStringLiteral("Inventaire V3.0 dédié à Bramvale");

    explicit InstanceUnique(const QString& titre, QObject* parent = nullptr);

    // True when another instance runs; it has been asked to come to the front (acknowledged
    // tells whether it answered). False when this is the first instance, which now listens.
    bool autreInstance(bool* acknowledged = nullptr);

    // True when an instance with this title runs: it has been asked to come to the front. Waits
    // at most attenteReponseMs for its answer (acknowledged tells whether it came). Never listens.
    static bool demandePremierPlan(const QString& titre, int attenteReponseMs = 3000,
                                   bool* acknowledged = nullptr);

    static QString nomServeur(const QString& titre);

signals:
    void premierPlanDemande();

private:
    QString m_titre;
    QString m_nom;
    QLocalServer* m_serveur = nullptr;
};
