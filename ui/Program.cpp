#include "Program.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QMessageBox>

#include "ErrorHandler.h"
#include "MainForm.h"
#include "Skin.h"
#include "SystemErrors.h"
#include "Translations.h"
#include "UserDialogs.h"

namespace morvane {

namespace {

// An error no command caught still ends in an error box, never in the
// program's end.
class TApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            NewMessageBox(activeWindow(), QMessageBox::Critical, RussianSystemErrors(QString::fromUtf8(e.what())),
                          QMessageBox::Ok)
                ->exec();
        } catch (...) {
            NewMessageBox(activeWindow(), QMessageBox::Critical, QStringLiteral("Неизвестная ошибка"), QMessageBox::Ok)
                ->exec();
        }
        return false;
    }
};

} // namespace

int RunProgram(int argc, char** argv, const TVariant& variant) {
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvane"));
    QApplication::setApplicationVersion(QStringLiteral(MORVANE_VERSION));
    QGuiApplication::setDesktopFileName(variant.DesktopName);
    LoadQtTranslations(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(variant.ProgramName +
                                     QStringLiteral(": размеры объектов базы 1С:Предприятия 8 (файл *.1CD)"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("файл базы *.1CD, открываемый при запуске"),
                                 QStringLiteral("[FILE]"));
    parser.process(app);

    if (variant.Skinned) ApplySkin(app);
    TfrmMain window(variant);
    window.show();
    const QStringList files = parser.positionalArguments();
    if (!files.isEmpty()) window.OpenLater(QFileInfo(files.constFirst()).absoluteFilePath());
    return app.exec();
}

} // namespace morvane
