#pragma once
// Dialogs that answer from a script and record what the window said.
#include <QStringList>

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

} // namespace morvane::uitest
