#include "ui/Program.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <cstdlib>
#include <string_view>

#include "ui/ErrorHandler.h"
#include "ui/MainWindow.h"
#include "MorvaneVersion.h"
#include "ui/Skin.h"
#include "lowlevel/Threads.h"
#include "ui/SystemErrors.h"
#include "ui/Translations.h"
#include "ui/UserDialogs.h"
#ifdef Q_OS_WIN
#include "ui/win/WinDesktop.h"
#endif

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

void DescribeOptions(QCommandLineParser& parser, const TVariant& variant) {
    parser.setApplicationDescription(variant.ProgramName +
                                     QStringLiteral(": размеры объектов базы 1С:Предприятия 8 (файл *.1CD)"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("файл базы *.1CD, открываемый при запуске"),
                                 QStringLiteral("[FILE]"));
}

// --version and --help print and end before any window exists, so they work
// without a display (scripts, package checks, a terminal over ssh).
bool AsksOnlyForText(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--") return false;
        if (a == "--version" || a == "-v" || a == "--help" || a == "-h" || a == "-?" || a == "--help-all") return true;
    }
    return false;
}

} // namespace

int RunProgram(int argc, char** argv, const TVariant& variant) {
    if (AsksOnlyForText(argc, argv)) {
        // The name stays the command's own (morvane, morvane-plain), as in
        // morvane-cli's answer and the manual pages made from these texts.
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationVersion(QStringLiteral(MORVANE_VERSION));
        QCommandLineParser parser;
        DescribeOptions(parser, variant);
#ifdef Q_OS_WIN
        if (parser.parse(core.arguments())) {
            const QString text = parser.isSet(QStringLiteral("version"))
                                     ? QCoreApplication::applicationName() + QLatin1Char(' ') +
                                           QCoreApplication::applicationVersion() + QLatin1Char('\n')
                                     : parser.helpText();
            if (win::WriteTextOutput(text)) return 0;
        }
#endif
        parser.process(core); // prints the text and ends the program
        return 0;
    }
    TuneAllocator();
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvane"));
    QApplication::setApplicationVersion(QStringLiteral(MORVANE_VERSION));
    QGuiApplication::setDesktopFileName(variant.DesktopName);
    LoadQtTranslations(app);
#ifdef Q_OS_WIN
    win::UseSystemFont(app);
#endif

    QCommandLineParser parser;
    DescribeOptions(parser, variant);
    parser.process(app);

    if (variant.Skinned) ApplySkin(app);
    MainWindow window(variant);
    // The platform's usual place: the registry on Windows, ~/.config/Morvane/ on Linux.
    window.SetSettings(std::make_shared<QSettings>(QStringLiteral("Morvane"), variant.DesktopName));
    // The one place the desktop programs read MORVANE_THREADS.
    window.SetThreads(WorkerThreads(std::getenv("MORVANE_THREADS")));
    window.show();
    const QStringList files = parser.positionalArguments();
    if (!files.isEmpty()) window.OpenLater(QFileInfo(files.constFirst()).absoluteFilePath());
    return app.exec();
}

} // namespace morvane
