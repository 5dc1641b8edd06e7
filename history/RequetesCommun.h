#pragma once

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QString>

// What the three filter dialogs share.
namespace requetes {

// The large title the caller fills with "Filtre " and the field's caption.
inline QLabel* titreFiltre(const QString& texte, QWidget* parent) {
    auto* l = new QLabel(texte, parent);
    l->setObjectName(QStringLiteral("LabelTitre"));
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 128));
    l->setPalette(p);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace requetes
