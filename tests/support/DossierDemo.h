#pragma once

#include "tests/support/ShellTest.h"
#include "tools/bramvale-data/DataFolder.h"

#include <QDate>
#include <QString>

namespace testsupport {

// The day the tests take for today (the scripted presenter's too).
inline const QDate kAujourdhui{2026, 12, 16};

// A data folder filled with the demonstration content, its year of movements ending on that day;
// with the report templates of the folder `modeles` when one is given.
inline void creeDossierDemo(const QString& dossier, const QString& modeles = {}) {
    demo::Contenu c;
    c.genre = demo::Contenu::Genre::Demo;
    c.aujourdhui = kAujourdhui;
    c.modeles = modeles;
    demo::creeDossier(dossier, c);
}

} // namespace testsupport

// A test over the demonstration data: the folders of DossierTest, the data folder filled with it.
class DemoTest : public DossierTest {
protected:
    DemoTest() : DossierTest(false) { testsupport::creeDossierDemo(folders.data); }
};
