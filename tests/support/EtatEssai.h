#pragma once

#include "core/data/TDataModuleBramVale.h"
#include "core/report/Etat.h"
#include "core/reportsource/SourceBramvale.h"

// The program's report object for the tests of the windows that print: made over the data module
// and installed as the program's; taken away again when it goes, which is before the module.
struct EtatEssai {
    explicit EtatEssai(TDataModuleBramVale& data) : source(data), etat(source) {
        report::Etat::fixeProgramme(&etat);
    }
    ~EtatEssai() {
        if (report::Etat::programme() == &etat) report::Etat::fixeProgramme(nullptr);
    }
    EtatEssai(const EtatEssai&) = delete;
    EtatEssai& operator=(const EtatEssai&) = delete;

    reportsource::SourceBramvale source;
    report::Etat etat;
};
