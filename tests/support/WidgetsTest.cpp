#include "tests/support/Widgets.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// A dialog-like tree: the line edit sits two levels down, as in a form built from a .ui file.
struct Arbre {
    QWidget fenetre;
    QWidget* panneau = new QWidget(&fenetre);
    QLineEdit* edit = new QLineEdit(panneau);
    QPushButton* bouton = new QPushButton(&fenetre);
    Arbre() {
        fenetre.setObjectName(QStringLiteral("FormTest"));
        edit->setObjectName(QStringLiteral("EditNom"));
        bouton->setObjectName(QStringLiteral("BitBtnOk"));
    }
};

TEST(WidgetsTest, FindsADescendantByNameAndType) {
    Arbre a;
    EXPECT_EQ(testsupport::widget<QLineEdit>(&a.fenetre, QStringLiteral("EditNom")), a.edit);
    EXPECT_EQ(testsupport::widget<QPushButton>(&a.fenetre, QStringLiteral("BitBtnOk")), a.bouton);
    // Any base class of the control will do.
    EXPECT_EQ(testsupport::widget<QWidget>(&a.fenetre, QStringLiteral("EditNom")), a.edit);
}

// A lookup that finds nothing records one failure naming what was asked for, and throws so that the
// test goes no further.
TEST(WidgetsTest, AMissingWidgetFailsTheTestAndStopsIt) {
    Arbre a;
    struct Cas {
        const char* quoi;
        const QObject* parent;
        QString nom;
        bool bouton; // asks for a QPushButton, else a QLineEdit
        const char* message;
    };
    const Cas cas[] = {
        {"absent name", &a.fenetre, QStringLiteral("EditAbsent"), false,
         "no QLineEdit named \"EditAbsent\" under QWidget \"FormTest\""},
        {"name of another type", &a.fenetre, QStringLiteral("EditNom"), true,
         "no QPushButton named \"EditNom\" under QWidget \"FormTest\""},
        {"the parent itself is not a descendant", a.panneau, QStringLiteral("BitBtnOk"), true,
         "no QPushButton named \"BitBtnOk\" under QWidget"},
        {"null parent", nullptr, QStringLiteral("EditNom"), false,
         "no QLineEdit named \"EditNom\" under a null parent"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        bool stoppe = false;
        EXPECT_NONFATAL_FAILURE(
            {
                try {
                    if (c.bouton)
                        testsupport::widget<QPushButton>(c.parent, c.nom);
                    else
                        testsupport::widget<QLineEdit>(c.parent, c.nom);
                } catch (const testsupport::MissingWidget& e) {
                    stoppe = true;
                    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
                }
            },
            c.message);
        EXPECT_TRUE(stoppe);
    }
}

} // namespace
