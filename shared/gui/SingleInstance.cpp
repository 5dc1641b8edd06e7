/*
 * Keeps one running instance per window title and user. autreInstance, under a lock file, first
 * tries to reach a listener through demandePremierPlan. If it succeeds, another instance exists.
 * Otherwise this object starts a local server named by nomServeur, and each request line later
 * received emits premierPlanDemande and is answered with kReponse.
 */
#include "shared/gui/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <unistd.h>

namespace {
// Both messages end with a newline so the server can wait for a whole line.
const QByteArray kDemande = "premier-plan\n";
const QByteArray kReponse = "ok\n";
} // namespace

InstanceUnique::InstanceUnique(const QString& titre, QObject* parent)
    : QObject(parent), m_titre(titre), m_nom(nomServeur(titre)) {}

QString InstanceUnique::nomServeur(const QString& titre) {
    // The user id makes each user's instances separate. Hashing and keeping 16 hex digits makes a
    // short name free of the title's characters.
    const QByteArray cle = titre.toUtf8() + '/' + QByteArray::number(static_cast<qulonglong>(::getuid()));
    return QStringLiteral("bramvale-") +
           QString::fromLatin1(QCryptographicHash::hash(cle, QCryptographicHash::Sha1).toHex().left(16));
}

bool InstanceUnique::demandePremierPlan(const QString& titre, int attenteReponseMs, bool* acknowledged) {
    if (acknowledged) *acknowledged = false;
    QLocalSocket socket;
    socket.connectToServer(nomServeur(titre));
    // No listener within a second means no other instance is running.
    if (!socket.waitForConnected(1000)) return false;
    socket.write(kDemande);
    socket.waitForBytesWritten(1000);
    if (attenteReponseMs > 0) {
        // Reads until the whole reply is there or one wait times out; the instance counts as
        // acknowledged only if the reply starts with "ok\n".
        while (socket.bytesAvailable() < kReponse.size() && socket.waitForReadyRead(attenteReponseMs)) {
        }
        if (acknowledged) *acknowledged = socket.readAll().startsWith(kReponse);
    }
    // A connection alone proves a listener exists, so this is true even without acknowledgement.
    return true;
}

bool InstanceUnique::autreInstance(bool* acknowledged) {
    // The lock makes look-up and listening one step for two programs started together.
    QLockFile verrou(QDir(QDir::tempPath()).filePath(m_nom + QStringLiteral(".lock")));
    // Goes on even if the lock is not taken within 5 seconds; the lock is released when verrou is
    // destroyed at return, after listen.
    verrou.tryLock(5000);

    if (demandePremierPlan(m_titre, 3000, acknowledged)) return true;

    QLocalServer::removeServer(m_nom); // a socket left by a program that ended abnormally
    m_serveur = new QLocalServer(this);
    // Only the same user may connect to the socket.
    m_serveur->setSocketOptions(QLocalServer::UserAccessOption);
    m_serveur->listen(m_nom);
    connect(m_serveur, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* c = m_serveur->nextPendingConnection()) {
            connect(c, &QLocalSocket::disconnected, c, &QObject::deleteLater);
            connect(c, &QLocalSocket::readyRead, c, [this, c] {
                // A partial line waits for the next readyRead; any complete line, valid or not,
                // ends the connection.
                if (!c->canReadLine()) return;
                if (c->readLine() == kDemande) {
                    emit premierPlanDemande();
                    c->write(kReponse);
                    c->flush();
                }
                c->disconnectFromServer();
            });
        }
    });
    return false;
}
