#pragma once

#include "core/data/TDataModuleBramVale.h"
#include "core/report/PageModele.h"
#include "labels/Etiquettes.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/ScriptedPresenter.h"

#include <QPointF>

#include <gtest/gtest.h>

#include <memory>
#include <variant>
#include <vector>

// What a label run drew, read back from its page model.
namespace lecture {

// A text with where it was drawn.
struct Texte {
    int page;
    QPointF position;
    QString texte;
    report::Police police;
};

inline std::vector<Texte> textes(const report::PagesEtat& pages) {
    std::vector<Texte> r;
    for (size_t p = 0; p < pages.pages.size(); ++p)
        for (const report::Primitive& prim : pages.pages[p].primitives)
            if (const auto* t = std::get_if<report::PrimTexte>(&prim))
                r.push_back({static_cast<int>(p), t->rect.topLeft(), t->texte,
                             pages.styles[static_cast<size_t>(t->style)].police});
    return r;
}

inline std::vector<const report::PrimCodeBarre*> codesBarres(const report::PagesEtat& pages) {
    std::vector<const report::PrimCodeBarre*> r;
    for (const report::Page& page : pages.pages)
        for (const report::Primitive& prim : page.primitives)
            if (const auto* c = std::get_if<report::PrimCodeBarre>(&prim)) r.push_back(c);
    return r;
}

// The origin of each label, in drawing order: "Art:" is drawn 7 mm right of it and 15 mm down.
struct Origine {
    int page;
    QPointF point;
    bool operator==(const Origine&) const = default;
};
inline std::vector<Origine> origines(const report::PagesEtat& pages) {
    std::vector<Origine> r;
    for (const Texte& t : textes(pages))
        if (t.texte == QLatin1String("Art:")) r.push_back({t.page, t.position - QPointF(7, 15)});
    return r;
}

// The texts drawn at a point relative to a label's origin, in drawing order.
inline QStringList textesA(const report::PagesEtat& pages, const Origine& o, QPointF decalage) {
    QStringList r;
    for (const Texte& t : textes(pages))
        if (t.page == o.page && t.position == o.point + decalage) r << t.texte;
    return r;
}

} // namespace lecture

inline void PrintTo(const lecture::Origine& o, std::ostream* os) {
    *os << "page " << o.page << " (" << o.point.x() << ", " << o.point.y() << ")";
}

// A data folder whose articles the test writes before the data module opens it.
class EtiquettesTest : public ::testing::Test {
protected:
    TestFolders folders;
    ScriptedPresenter presenter;

    TDataModuleBramVale& data() {
        if (!dm_) dm_ = std::make_unique<TDataModuleBramVale>(folders.program);
        return *dm_;
    }
    void article(const QString& code, const essai::Valeurs& autres = {}) {
        essai::ajoute(folders.data, "TableArticle", essai::article(code, autres));
    }
    void recommandation(const QString& texte) {
        essai::ajoute(folders.data, "TableRecommandation", {{"Recommandation", texte}});
    }
    // The options of a PDF, as the defaults of the options file have them.
    static etiquettes::Options options(int dpi = etiquettes::kDpiPdf) {
        etiquettes::Options o;
        o.dpi = dpi;
        return o;
    }

private:
    std::unique_ptr<TDataModuleBramVale> dm_;
};
