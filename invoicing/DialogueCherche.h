#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QPushButton;
class QTabWidget;
class TDataModuleBramVale;
class TEditColor;
namespace binding {
class DataSource;
class DBNavigator;
} // namespace binding
namespace store {
class Table;
}

// What the two lookups of the invoice window share: two tabs of one field each ("PageControl1"), a
// navigator on the table they move ("DBNavigator1"), "F1 &Aide" and "&Fermer" (Enter closes, as
// Esc does). A key released in a tab's field is a search; the tables go back as the invoice window
// expects them once, however the dialog ends.
class DialogueCherche : public QDialog {
    Q_OBJECT
public:
    // One tab: its sheet, title and label, the names of its field and label, the longest text, the
    // narrowest field (0: as laid out) and whether the field takes digits only.
    struct Onglet {
        const char* nomPage;
        QString titre;
        QString libelle;
        const char* nomEdit;
        const char* nomLabel;
        int longueur;
        int largeurMini;
        bool chiffres;
    };

public slots:
    void BitBtnFermerClick();
    void BitBtnAideClick();

protected:
    DialogueCherche(TDataModuleBramVale& donnees, store::Table& table, const char* nom, const QString& titre,
                    const QString& pageAide, const Onglet& premier, const Onglet& second, QWidget* parent);

    // A key was released in the field of that tab.
    virtual void cherche(int page) = 0;
    virtual void PageControl1Change(int page) = 0;
    // Puts the tables back as the invoice window expects them.
    virtual void termine() = 0;
    // termine(), unless it ran already: when the dialog ends, and from the destructor of each
    // dialog (destroyed without ending).
    void finit();

    int page() const;
    TEditColor* champ(int page) const { return champs_[static_cast<size_t>(page)]; }

    bool eventFilter(QObject* objet, QEvent* e) override;
    void done(int r) override;

    TDataModuleBramVale& data_;
    QTabWidget* PageControl1_ = nullptr;
    binding::DBNavigator* DBNavigator1_ = nullptr;
    QPushButton* BitBtnFermer_ = nullptr;

private:
    void creeControles(store::Table& table, const Onglet& premier, const Onglet& second);

    QString pageAide_;
    bool ferme_ = false;
    std::array<TEditColor*, 2> champs_{};
    binding::DataSource* DataSource_ = nullptr;
    QPushButton* BitBtnAide_ = nullptr;
};
