#pragma once
// Dialogs that answer from a script and record what the window said, and an
// open action that only records the files it was given.
#include <QFileInfo>
#include <QStringList>
#include <memory>

#include "ui/FileOpener.h"
#include "ui/UserDialogs.h"

namespace morvane::uitest {

class TFakeDialogs final : public TUserDialogs {
public:
    QStringList Answers; // files the open dialog returns in turn; "" cancels
    QStringList Folders; // the folder each open dialog started in
    // Files the save dialog returns in turn ("" cancels); with none left it
    // takes the proposed path.
    QStringList SaveAnswers;
    QStringList Proposed; // the path each save dialog proposed
    QStringList Errors;
    QStringList Messages;
    QStringList Questions;
    bool YesAnswer = true; // what AskYesNo answers
    int Asked = 0;

    QString AskDatabaseFile(QWidget*, const QString& folder) override {
        ++Asked;
        Folders << folder;
        return Answers.isEmpty() ? QString() : Answers.takeFirst();
    }
    QString AskSaveFile(QWidget*, const QString&, const QString& proposedPath, const QString&) override {
        Proposed << proposedPath;
        return SaveAnswers.isEmpty() ? proposedPath : SaveAnswers.takeFirst();
    }
    void ShowError(QWidget*, const QString& text) override { Errors << text; }
    void ShowMessage(QWidget*, const QString& text) override { Messages << text; }
    bool AskYesNo(QWidget*, const QString& text) override {
        Questions << text;
        return YesAnswer;
    }
};

// Shares its record with the test, which outlives the window that owns it.
// Files (not folders) are refused while *noProgram is set.
class TFakeOpener final : public TFileOpener {
public:
    explicit TFakeOpener(std::shared_ptr<QStringList> opened, std::shared_ptr<bool> noProgram = {})
        : opened_(std::move(opened)), noProgram_(std::move(noProgram)) {}
    bool Open(const QString& path) override {
        *opened_ << path;
        return !(noProgram_ && *noProgram_ && !QFileInfo(path).isDir());
    }

private:
    std::shared_ptr<QStringList> opened_;
    std::shared_ptr<bool> noProgram_;
};

} // namespace morvane::uitest
