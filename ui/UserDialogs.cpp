/*
 * Runs the window's file choices, messages and yes/no question on Qt's own modal dialogs. Each
 * call builds its dialog, blocks in exec() or Qt's static helper until the user answers, and
 * destroys it before returning, so no state passes between calls. The message boxes share one
 * factory for title and button text, and a cancelled file dialog is reported as an empty string.
 */
#include "ui/UserDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QAbstractButton>
#include <QFileInfo>

namespace morvane {

void ConfigureOpenDialog(QFileDialog& dialog) {
    dialog.setWindowTitle(QStringLiteral("Открытие файла базы"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("1CD"));
    // File names are matched without regard to case, so *.1CD also finds 1cv8.1cd.
    dialog.setNameFilters({QStringLiteral("*.1CD (*.1CD)"), QStringLiteral("Все файлы (*)")});
}

QString TQtDialogs::AskDatabaseFile(QWidget* parent, const QString& folder) {
    QFileDialog dialog(parent);
    ConfigureOpenDialog(dialog);
    // A folder that no longer exists is passed over, and the dialog keeps its own starting
    // directory.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) dialog.setDirectory(folder);
    // The second test guards constFirst(), which needs a non-empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

QString TQtDialogs::AskSaveFile(QWidget* parent, const QString& title, const QString& proposedPath,
                                const QString& filter) {
    return QFileDialog::getSaveFileName(parent, title, proposedPath, filter + QStringLiteral(";;Все файлы (*)"));
}

std::unique_ptr<QMessageBox> NewMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                           QMessageBox::StandardButtons buttons) {
    auto box = std::make_unique<QMessageBox>(icon, QApplication::applicationName(), text, buttons, parent);
    // button() gives null for a box without an OK button, such as the yes/no question.
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->setText(QStringLiteral("ОК"));
    return box;
}

void TQtDialogs::ShowError(QWidget* parent, const QString& text) {
    NewMessageBox(parent, QMessageBox::Critical, text, QMessageBox::Ok)->exec();
}

void TQtDialogs::ShowMessage(QWidget* parent, const QString& text) {
    NewMessageBox(parent, QMessageBox::NoIcon, text, QMessageBox::Ok)->exec();
}

bool TQtDialogs::AskYesNo(QWidget* parent, const QString& text) {
    auto box = NewMessageBox(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No);
    // Enter answers Yes; every result other than Yes counts as false.
    box->setDefaultButton(QMessageBox::Yes);
    return box->exec() == QMessageBox::Yes;
}

} // namespace morvane
