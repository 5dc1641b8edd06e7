#pragma once

#include "invoicing/DialogueCherche.h"

#include <QString>

// The client search of the invoice window: the beginning of a client's name or code moves the
// shared client table to the first client not below it. The invoice window shows the client's
// invoices again when it closes.
class TFormChercheClient : public DialogueCherche {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/RechFactClient.htm");

    explicit TFormChercheClient(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TFormChercheClient() override;

protected:
    void showEvent(QShowEvent* e) override;
    // A key released in the field of a tab: the first client whose name or code is not below it.
    void cherche(int page) override;
    void PageControl1Change(int page) override;
    // The clients by name again, the order every window expects.
    void termine() override { ordonne(false); }

private:
    // The clients by name or by code (their key).
    void ordonne(bool parCode);
};
