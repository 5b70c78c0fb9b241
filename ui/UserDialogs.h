#pragma once
// The window's questions and messages to the user, behind an interface so
// tests can answer them without a modal loop.
#include <QMessageBox>
#include <QString>
#include <memory>

class QFileDialog;
class QWidget;

namespace morvane {

class TUserDialogs {
public:
    virtual ~TUserDialogs() = default;
    // The open dialog of "Открыть", starting in folder (the process's
    // working folder when empty); empty when the user cancels.
    virtual QString AskDatabaseFile(QWidget* parent, const QString& folder) = 0;
    // A save dialog proposing proposedPath (folder and name); filter as
    // QFileDialog takes it ("HTML (*.html)"). Empty when the user cancels.
    virtual QString AskSaveFile(QWidget* parent, const QString& title, const QString& proposedPath,
                                const QString& filter) = 0;
    // A message box with the error icon and one OK button.
    virtual void ShowError(QWidget* parent, const QString& text) = 0;
    // A plain message box with one OK button.
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
    // A question with the buttons Yes and No; true for Yes.
    virtual bool AskYesNo(QWidget* parent, const QString& text) = 0;
};

// A message box of the program: title "Morvane" and Russian buttons (Qt's
// translation keeps "OK" in Latin letters; here it is "ОК").
std::unique_ptr<QMessageBox> NewMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                           QMessageBox::StandardButtons buttons);

// Title "Открытие файла базы", default suffix 1CD, database files first,
// then all files.
void ConfigureOpenDialog(QFileDialog& dialog);

// The platform's dialogs.
class TQtDialogs final : public TUserDialogs {
public:
    QString AskDatabaseFile(QWidget* parent, const QString& folder) override;
    QString AskSaveFile(QWidget* parent, const QString& title, const QString& proposedPath,
                        const QString& filter) override;
    void ShowError(QWidget* parent, const QString& text) override;
    void ShowMessage(QWidget* parent, const QString& text) override;
    bool AskYesNo(QWidget* parent, const QString& text) override;
};

} // namespace morvane
