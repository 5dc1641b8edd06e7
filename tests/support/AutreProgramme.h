#pragma once

#include "tests/support/Paths.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Another program on the same folders, as a second workstation: one of the built programs, started
// offscreen and driven line by line. It writes a word when it reaches a step and reads commands,
// one a line. Killed at the end of the test if it is still running.
class AutreProgramme {
public:
    AutreProgramme() = default;
    AutreProgramme(const char* programme, const QStringList& arguments) { lance(programme, arguments); }
    ~AutreProgramme() {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
    }
    AutreProgramme(const AutreProgramme&) = delete;
    AutreProgramme& operator=(const AutreProgramme&) = delete;

    void lance(const char* programme, const QStringList& arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(binPath(programme), arguments);
    }
    // The next line it writes, trimmed; empty when it ended or said nothing in time.
    QString ligne(int ms = 30000) {
        while (!p.canReadLine())
            if (!p.waitForReadyRead(ms)) return {};
        return QString::fromUtf8(p.readLine()).trimmed();
    }
    void envoie(const QByteArray& commande) {
        p.write(commande + '\n');
        p.waitForBytesWritten(5000);
    }
    // Waits for its end; false when it did not end in time.
    bool termine(int ms = 30000) { return p.waitForFinished(ms); }
    // The lines it wrote that were not read, trimmed, the blank ones left out.
    QStringList reste() {
        QStringList lignes;
        for (const QByteArray& l : p.readAllStandardOutput().split('\n'))
            if (!l.trimmed().isEmpty()) lignes << QString::fromUtf8(l.trimmed());
        return lignes;
    }
    // What it wrote on its error output so far.
    std::string erreurs() { return p.readAllStandardError().toStdString(); }

    QProcess p;
};
