#pragma once

#include "core/shell/FenetreFille.h"

#include <QString>
#include <QTimer>

#include <memory>

class GraphiqueStock;
class TDataModuleBramVale;
namespace binding {
class DataSource;
}
namespace store {
class Table;
}

// The main fields of the current article of the shared article table, wherever it is moved,
// as read-only texts, and a chart of its stock over the last twelve months. Any number of them
// may be open.
class TFormInformations : public shell::FenetreFille {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/InfoArticle.htm");

    explicit TFormInformations(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TFormInformations() override;

    GraphiqueStock* graphique() const { return GraphiqueStock1_; }

public slots:
    // Works the chart out again when the article or its stock changed since the last time.
    void GraphiqueStockUpdate();

protected:
    void FormActivate() override;

private:
    void DataSourceArticleDataChange();

    TDataModuleBramVale& data_;
    binding::DataSource* DataSourceArticle_ = nullptr;
    GraphiqueStock* GraphiqueStock1_ = nullptr;
    // Movements arrive in bursts (a grid scrolled, a walk): the chart waits for the last one.
    QTimer differe_;
    // The history read through a handle of its own, opened with the first chart.
    std::unique_ptr<store::Table> historique_;
    QString codeTrace_;
    double quantiteTracee_ = 0;
    bool trace_ = false;
};
