#pragma once
// Dialogs that answer from a script and record what the window said, and an
// open action that only records the files it was given.
#include <QStringList>
#include <memory>

#include "FileOpener.h"
#include "UserDialogs.h"

namespace morvane::uitest {

class TFakeDialogs final : public TUserDialogs {
public:
    QStringList Answers;  // files the open dialog returns in turn; "" cancels
    QStringList Errors;
    QStringList Messages;
    int Asked = 0;

    QString AskDatabaseFile(QWidget*) override {
        ++Asked;
        return Answers.isEmpty() ? QString() : Answers.takeFirst();
    }
    void ShowError(QWidget*, const QString& text) override { Errors << text; }
    void ShowMessage(QWidget*, const QString& text) override { Messages << text; }
};

// Shares its record with the test, which outlives the window that owns it.
class TFakeOpener final : public TFileOpener {
public:
    explicit TFakeOpener(std::shared_ptr<QStringList> opened) : opened_(std::move(opened)) {}
    void Open(const QString& path) override { *opened_ << path; }

private:
    std::shared_ptr<QStringList> opened_;
};

} // namespace morvane::uitest
