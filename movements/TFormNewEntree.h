#pragma once

#include "orders/TFormNewCmd.h"

// The entry of goods that were not ordered: the new-order dialog with a purchase price, whose
// validation brings the article into stock instead of writing an order line. The article list
// only chooses the article; the pending article-imputation pair is all the dialog prepares.
class TFormNewEntree : public TFormNewCmd {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/NewEntree.htm");

    TFormNewEntree(TDataModuleBramVale& donnees, const QString& codePreset, QWidget* parent = nullptr);

protected:
    void NouvelleSaisie() override;
    void AnnuleSaisie() override;
    bool EnregistreSaisie() override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    TEditColor* EditPrixAchat_;
};

// Opens the dialog on the current article, modally, the article table freed first as for the
// new-order dialog.
void ouvreNouvelleEntree(TDataModuleBramVale& donnees, QWidget* parent);
