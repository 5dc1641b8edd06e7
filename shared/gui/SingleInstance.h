#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running counting tool per user: the first start listens on a local socket named after the
// application title; a later start asks it to come to the front and ends.
class InstanceUnique : public QObject {
    Q_OBJECT
public:
    explicit InstanceUnique(const QString& titre, QObject* parent = nullptr);

    // True when another instance runs; it has been asked to come to the front (acknowledged
    // tells whether it answered). False when this is the first instance, which now listens.
    bool autreInstance(bool* acknowledged = nullptr);

    static QString nomServeur(const QString& titre);

signals:
    void premierPlanDemande();

private:
    QString m_nom;
    QLocalServer* m_serveur = nullptr;
};
