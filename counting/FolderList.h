#pragma once

#include <QListWidget>

// The folder list of the counting tool's windows: ".." and the sub-folders of the current
// folder; a double click enters one.
class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);
    QString dossier() const { return m_dossier; }
    void setDossier(const QString& dossier);

signals:
    void dossierChange(const QString& dossier);

private:
    void entre(QListWidgetItem* item);
    QString m_dossier;
};
