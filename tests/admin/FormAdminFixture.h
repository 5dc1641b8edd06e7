/*
 * Gives each window test a fresh program folder, a presenter that answers the window's questions
 * from a script, and the window itself. The window is created only by ouvre, so a test can write
 * "admin.opt" before opening it. The helpers find children by object name, type text as a user
 * would, and press Valider with its answer queued.
 */
#pragma once

#include "admin/TFormAdmin.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/Widgets.h"
#include "tests/users/AdminOptFixture.h"
#include "tests/support/Saisie.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// A program folder, the scripted presenter and the administration window over them.
struct FormAdminTest : ::testing::Test {
    DossierProgramme p;
    ScriptedPresenter presenter;
    // Empty until ouvre; a test may reset it to close the window before reading the file.
    std::unique_ptr<TFormAdmin> w;

    void ouvre() {
        // Replacing w destroys any earlier window, so calling ouvre again reloads the file.
        w = std::make_unique<TFormAdmin>(p.dir);
        w->show();
    }

    template <typename W = QWidget> W* enfant(const char* nom) const {
        return testsupport::widget<W>(w.get(), QString::fromLatin1(nom));
    }
    QComboBox* noms() const { return enfant<QComboBox>("ComboBoxNom"); }
    QStringList listeNoms() const {
        QStringList out;
        for (int i = 0; i < noms()->count(); ++i)
            out << noms()->itemText(i);
        return out;
    }

    static void tape(QWidget* champ, const QString& texte) { testsupport::saisit(champ, texte); }
    // Clearing first makes the typed name replace whatever the editable combo box held.
    void tapeNom(const QString& nom) const {
        noms()->lineEdit()->clear();
        tape(noms()->lineEdit(), nom);
    }
    // "Valider", answering the question.
    void valide(bool oui) {
        // The answer must be queued before the click, because the question is asked during it.
        presenter.expectQuestion(oui);
        enfant<QPushButton>("BitBtnValider")->click();
    }
};
