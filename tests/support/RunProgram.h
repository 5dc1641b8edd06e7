#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs one of the built programs as a user would and collects what it said.
struct ProgramResult {
    int code; // -1 when it crashed or did not end in time
    QString out;
    QString err;
};

inline ProgramResult runProgram(const QString& program, const QStringList& args, int timeoutMs = 60000) {
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.start();
    p.waitForFinished(timeoutMs);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}
