#pragma once

#include <QString>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;
class TDataModuleBramVale;
class TEditColor;

namespace concepteur {

// What a template may print: the bindings with their fields, the engine's own variables and the
// variables the program answers. A double click (or "Insérer") hands over the expression of the
// item chosen, `[frDBDataSetFourn."NOM"]` or `[DATE]`, for the text being edited.
class ChoixChamps : public QWidget {
    Q_OBJECT
public:
    explicit ChoixChamps(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~ChoixChamps() override;

    // The expression of an item; empty for a heading or a binding.
    static QString expression(const QTreeWidgetItem* item);
    // The item of a binding's field or of a variable, nullptr when there is none.
    QTreeWidgetItem* item(const QString& expression) const;
    QTreeWidget* arbre() const { return ArbreChamps_; }

signals:
    void insere(const QString& expression);

private:
    void filtre(const QString& texte);
    void choisit(QTreeWidgetItem* item);

    QTreeWidget* ArbreChamps_ = nullptr;
    TEditColor* EditRecherche_ = nullptr;
    QPushButton* BoutonInserer_ = nullptr;
};

} // namespace concepteur
