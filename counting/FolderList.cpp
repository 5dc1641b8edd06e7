/*
 * Fills a list with ".." and the sub-folders of a folder sorted by name, enters one on double
 * click and emits dossierChange on each change.
 */
#include "counting/FolderList.h"

#include <QDir>

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemDoubleClicked, this, &FolderList::entre);
}

void FolderList::setDossier(const QString& dossier) {
    const QDir dir(dossier);
    m_dossier = dir.absolutePath();
    clear();
    // ".." is left out at a root, which has no parent.
    if (!dir.isRoot()) addItem(QStringLiteral(".."));
    addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    emit dossierChange(m_dossier);
}

void FolderList::entre(QListWidgetItem* item) {
    if (!item) return;
    setDossier(QDir::cleanPath(QDir(m_dossier).filePath(item->text())));
}
