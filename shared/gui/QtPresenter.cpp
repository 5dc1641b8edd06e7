/*
 * Implements the presenter with modal Qt dialogs parented to the active window. Each call blocks
 * until the user answers. Answers come back as a bool, an optional, or an empty string when
 * cancelled.
 */
#include "shared/gui/QtPresenter.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// activeWindow is null when no window of the application is active, and the dialog then has no
// parent.
QWidget* parent() {
    return QApplication::activeWindow();
}

// Message texts use CR LF between lines, as in the files; a message box wants LF.
QString lignes(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // CR LF is replaced first; otherwise each pair would become two LFs and the line breaks would
    // double.
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

} // namespace

void QtPresenter::showMessage(Message kind, const QString& text) {
    // Only Error gets the critical icon; every other kind is shown as information with a single
    // Yes button to acknowledge.
    QMessageBox box(kind == Message::Error ? QMessageBox::Critical : QMessageBox::Information,
                    QApplication::applicationName(), lignes(text), QMessageBox::Yes, parent());
    box.exec();
}

bool QtPresenter::ask(Question kind, const QString& text) {
    if (kind == Question::AbortIgnore) {
        QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), lignes(text),
                        QMessageBox::Abort | QMessageBox::Ignore, parent());
        box.button(QMessageBox::Abort)->setText(QStringLiteral("Abandon"));
        box.button(QMessageBox::Ignore)->setText(QStringLiteral("Ignorer"));
        // True only for Ignore; Abort or any other way of closing gives false.
        return box.exec() == QMessageBox::Ignore;
    }
    // YesNo and ErrorYesNo pair Yes with No, and the remaining kinds pair it with Cancel; only Yes
    // returns true.
    const QMessageBox::StandardButton other =
        kind == Question::YesNo || kind == Question::ErrorYesNo ? QMessageBox::No : QMessageBox::Cancel;
    QMessageBox::Icon icone = QMessageBox::Question;
    if (kind == Question::WarningYesCancel) icone = QMessageBox::Warning;
    if (kind == Question::ErrorYesNo) icone = QMessageBox::Critical;
    QMessageBox box(icone, QApplication::applicationName(), lignes(text), QMessageBox::Yes | other, parent());
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtPresenter::inputText(const QString& caption, const QString& prompt,
                                              const QString& initial) {
    bool ok = false;
    const QString t = QInputDialog::getText(parent(), caption, prompt, QLineEdit::Normal, initial, &ok);
    // A cancelled box gives nullopt, which stays distinct from accepted empty text.
    if (!ok) return std::nullopt;
    return t;
}

QString QtPresenter::chooseOpenFile(const QString& caption, const QString& filter, const QString& folder) {
    return QFileDialog::getOpenFileName(parent(), caption, folder, filter);
}

QString QtPresenter::chooseSaveFile(const QString& caption, const QString& filter, const QString& folder) {
    return QFileDialog::getSaveFileName(parent(), caption, folder, filter); // asks before replacing
}

QString QtPresenter::chooseSaveFileUnconfirmed(const QString& caption, const QString& filter,
                                               const QString& folder) {
    // With this flag an existing file's name comes back without a replace question.
    return QFileDialog::getSaveFileName(parent(), caption, folder, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString QtPresenter::chooseFolder(const QString& caption, const QString& folder) {
    return QFileDialog::getExistingDirectory(parent(), caption, folder);
}

std::optional<quint32> QtPresenter::chooseColour(quint32 initial) {
    const QColor c = QColorDialog::getColor(QColor::fromRgb(initial), parent());
    // An invalid colour means the chooser was cancelled.
    if (!c.isValid()) return std::nullopt;
    // rgb() carries alpha in the top byte; the mask keeps 0xRRGGBB, the same form as initial.
    return c.rgb() & 0xFFFFFF;
}

void QtPresenter::setClipboardText(const QString& text) {
    QApplication::clipboard()->setText(text);
}

QDate QtPresenter::today() {
    return QDate::currentDate();
}
