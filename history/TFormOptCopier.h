#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QPushButton;

// "Options copier": which history columns "&Copier..." puts on the clipboard, and whether a first
// line names them. Shows the options kept in section "Historique" of the option file; "&Oui"
// keeps what is checked there and confirms the copy, "&Annuler" (or Esc) drops both.
class TFormOptCopier : public QDialog {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/histcopier.htm");

    // The eighteen columns, in the order of the copied text.
    enum Champ {
        Article,
        Reference,
        Designation,
        Quantite,
        Date,
        Mouvement,
        Fournisseur,
        Lieu,
        Famille,
        Subdivision,
        Coefficient,
        Imputation,
        PrixAchat,
        PrixPondere,
        PrixHT,
        PrixStandard,
        PrixTotal,
        Joker,
    };
    static constexpr int kNombreChamps = Joker + 1;

    struct Options {
        std::array<bool, kNombreChamps> champs{};
        bool nomChamps = true;
    };

    // The options of the option file are shown at once.
    explicit TFormOptCopier(QWidget* parent = nullptr);
    ~TFormOptCopier() override;

    // Opens the dialog modal; on "&Oui" the options checked are kept in the option file and
    // returned.
    static std::optional<Options> demande(QWidget* parent = nullptr);

    // For tests: when set, demande() builds and shows the dialog as usual but, instead of running
    // its modal loop, hands it to this function, which sets its boxes by name and presses a button
    // (or none, which answers "&Annuler").
    static inline std::function<void(TFormOptCopier&)> reponseTest;

    // The options kept in the option file (defaults: every box checked).
    static Options lit();
    // The history field each column copies.
    static QString champ(Champ c);

    Options options() const;
    bool oui() const { return oui_; }

public slots:
    void BitBtnOuiClick();
    void BitBtnAnnulerClick();

private:
    std::array<QCheckBox*, kNombreChamps> cases_{};
    QCheckBox* CheckBoxNomChamps_ = nullptr;
    QPushButton* BitBtnOui_ = nullptr;
    QPushButton* BitBtnAnnuler_ = nullptr;
    bool oui_ = false;
};
