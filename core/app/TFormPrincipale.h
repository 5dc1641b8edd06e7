#pragma once

#include <QMainWindow>

class QMdiArea;
class TDataModuleBramVale;

// The frame window of the main program: the document windows open inside it.
class TFormPrincipale : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormPrincipale(TDataModuleBramVale& module, QWidget* parent = nullptr);

    QMdiArea* zoneDocuments() const { return mdi_; }

private:
    TDataModuleBramVale& data_;
    QMdiArea* mdi_;
};
