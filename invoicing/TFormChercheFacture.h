#pragma once

#include "invoicing/DialogueCherche.h"

#include <QString>

// The invoice search of the invoice window: a number typed among the current client's invoices, or
// among all invoices, which then brings the client of the invoice found. It only moves the shared
// client and invoice tables; the invoice window shows them again when it closes.
class TFormChercheFacture : public DialogueCherche {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/RechFactClient.htm");

    explicit TFormChercheFacture(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TFormChercheFacture() override;

    // The number typed last, on either tab.
    int numeroMemorise() const { return numero_; }

protected:
    bool eventFilter(QObject* objet, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void cherche(int page) override;
    void PageControl1Change(int page) override;
    // However it went, the invoices follow their client again.
    void termine() override { quitteTousClients(); }

private:
    // A key released in one of the number fields.
    void EditColorClientEnCoursKeyUp();
    void EditColorTousClientsKeyUp();
    // The number of a field, remembered; false (the field emptied) when it does not convert.
    bool litNumero(TEditColor* edit);
    // Entering the all-clients tab: the invoices of every client, in number order.
    void entreTousClients();
    // Leaving it: the invoice found stays current, among its client's invoices.
    void quitteTousClients();
    // Moves the clients to the client of the current invoice.
    void suitClientDeLaFacture();
    void DBNavigator1Click();

    int numero_ = 0;
    bool tousClients_ = false;       // the invoice table is freed of its client
    bool ecritTousClients_ = false;  // the navigator writes into the all-clients field
    bool numeroTousClients_ = false; // numero_ was reached on the all-clients tab
};
