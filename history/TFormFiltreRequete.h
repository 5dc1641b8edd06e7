#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QButtonGroup;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;
class QValidator;
class QVBoxLayout;
class TComboBoxColor;
class TDataModuleBramVale;
class TEditColor;

// The query builder: a filter expression composed from a field list, operator buttons and a
// value box, without knowing the filter grammar of the table store. Every action appends to the
// end of the result text; nothing is checked (the caller's table refuses what it cannot parse).
// Every validated text joins the variant's file of saved queries, which fills the drop-down list
// of the result.
//
// Each variant gives its caption, its file and its field list to this constructor, so the list
// of saved queries is loaded from the right file. The article and history variants add a date box
// and a yes/no choice beside the value box.
class TFormFiltreRequete : public QDialog {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/Requete.htm");

    // How a field's value is entered and written. CasseInchangee leaves the value box's case mode
    // as the previous field set it.
    enum class Genre { Majuscules, Texte, Nombre, Date, Logique, CasseInchangee };
    struct Champ {
        QString nom;
        Genre genre;
    };
    struct Variante {
        QString titre;
        QString fichier; // the file of saved queries
        std::vector<Champ> champs;
    };

    ~TFormFiltreRequete() override;

    // The result text as it stands.
    QString texteRequete() const;
    // The saved queries of the drop-down list, in its order.
    const QStringList& requetesEnregistrees() const { return requetes_; }
    // The case mode the value box takes at its next double-click.
    bool modeMajuscules() const { return majuscules_; }

    // The order of the list of saved queries: letter case aside first, then exactly.
    static bool avant(const QString& a, const QString& b);
    // The saved queries of a file, sorted. Missing: none. Unreadable: none, and the reason in
    // *erreur.
    static QStringList litRequetes(const QString& fichier, QString* erreur);

public slots:
    void ListBoxChampsDblClick(QListWidgetItem* item);
    void EditVariableDblClick();
    void BitBtnOuiClick();
    void BitBtnEffacerClick();
    void BitBtnAideClick();
    void BitBtnAnnulerClick();

protected:
    TFormFiltreRequete(TDataModuleBramVale& donnees, const Variante& variante, QWidget* parent);

    // After a field's name was appended: how its value is entered from now on. Here only the
    // case mode of the value box follows the field.
    virtual void ChampChoisi(const Champ& champ);
    // The value box's text is appended as typed, without quotes.
    virtual bool modeNombre() const { return false; }

    // Appends to the end of the result text.
    void ajoute(const QString& texte);
    void setModeMajuscules(bool oui) { majuscules_ = oui; }

    bool eventFilter(QObject* objet, QEvent* e) override;

    TDataModuleBramVale& data_;
    // Where the value is entered; the article query puts its date box and yes/no choice here.
    QVBoxLayout* PlaceVariable_ = nullptr;
    QLabel* LabelVariable_ = nullptr;
    TEditColor* EditVariable_ = nullptr;

private:
    void creeControles();
    void chargeRequetes();
    void remplitListe();

    QString fichier_;
    std::vector<Champ> champs_;
    QStringList requetes_;
    // The file could not be read: it is not rewritten, so that the queries it holds survive.
    bool fichierIllisible_ = false;
    bool majuscules_ = false;
    QValidator* validateurMajuscules_ = nullptr;

    QListWidget* ListBoxChamps_ = nullptr;
    QButtonGroup* Operateurs_ = nullptr;
    TComboBoxColor* ComboBoxRequete_ = nullptr;
    QPushButton* BitBtnOui_ = nullptr;
    QPushButton* BitBtnEffacer_ = nullptr;
    QPushButton* BitBtnAide_ = nullptr;
    QPushButton* BitBtnAnnuler_ = nullptr;
};
