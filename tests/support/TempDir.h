#pragma once

#include <QDir>
#include <QTemporaryDir>

// A fresh folder per test, removed afterwards.
struct TempDir {
    QTemporaryDir dir;
    QString path() const { return dir.path(); }
    QString file(const QString& name) const { return dir.filePath(name); }
};
