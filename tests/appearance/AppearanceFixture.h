/*
 * Test base for the appearance code. Each test gets a fresh program folder, and SetUp loads the
 * single Apparence instance from it. Helpers read and write files in that folder, and a
 * ColourPresenter answers colour dialogs and collects error messages. A file that is missing or
 * cannot be opened reads as an empty byte array.
 */
#pragma once

#include "core/appearance/Apparence.h"
#include "tests/appearance/ColourPresenter.h"
#include "tests/binding/BindingFixture.h"

#include <QFile>

// A fresh program folder whose settings give the program-wide appearance.
class AppearanceTest : public ::testing::Test {
protected:
    void SetUp() override { apparence::Apparence::instance().charge(folders.program); }

    apparence::Apparence& valeurs() { return apparence::Apparence::instance(); }
    QString fichier(const char* name) const {
        return folders.program + QLatin1Char('/') + QLatin1String(name);
    }
    QByteArray contenu(const char* name) const {
        QFile f(fichier(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void ecrit(const char* name, const QByteArray& bytes) const {
        QFile f(fichier(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    TestFolders folders{false};
    ColourPresenter presenter;
};

// The channel order of these values is the reverse of the colour files: color.ini's $00AABBCC
// loads as rgb(0xCCBBAA).
inline QColor rgb(quint32 v) {
    return apparence::depuisRgb(v);
}
