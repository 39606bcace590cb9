#include "app/tnstartup.h"

#include "SingleApplication/singleapplication.h"
#include "hub/tndata.h"
#include "app/tnlog.h"
#include "app/tnqmltype.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QLoggingCategory>
#include <QNetworkProxyFactory>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>

Q_LOGGING_CATEGORY(lcStartup, "tarnex.startup")

bool hasUpdateArgument(const QByteArrayList &args)
{
    for (const QByteArray &arg : args) {
        if (QString::fromLocal8Bit(arg).toLower().trimmed() == QLatin1String("update"))
            return true;
    }
    return false;
}

namespace {

void setApplicationFonts()
{
    QFontDatabase::addApplicationFont(QStringLiteral(":/font/Roboto-Regular.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/font/OCRAEXTK.TTF"));
    QFont font(QStringLiteral("Roboto"), 12);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferNoShaping));
    QGuiApplication::setFont(font);
}

void writeVersionFile(const QString &folder)
{
    QFile file(folder + QStringLiteral("/ver"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(TARNEX_VERSION);
}

int runPrimary(SingleApplication *app, QQmlApplicationEngine *engine, bool updateMode)
{
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // On a first run the folder does not exist yet; the log and "ver" live in it.
    QDir().mkpath(dataFolder);

    removeBigLogFiles();
    qCDebug(lcStartup, "Start. v%s", TARNEX_VERSION);
    writeVersionFile(dataFolder);
    QNetworkProxyFactory::setUseSystemConfiguration(false);

    auto *hub = new TnData(app, engine, updateMode);
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub);
    app->installEventFilter(hub);
    // Windows named by the screenshot run open once the logon completed (a user opens
    // them from the windows' menus).
    const QStringList openWindows =
            qEnvironmentVariable("TARNEX_OPEN_WINDOWS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!openWindows.isEmpty()) {
        QObject::connect(hub, &TnData::sig_LogonCompleted, hub, [hub, openWindows] {
            QTimer::singleShot(1500, hub, [hub, openWindows] {
                for (const QString &name : openWindows)
                    hub->runComponent(name.trimmed());
            });
        });
    }

    engine->load(QUrl(QStringLiteral("qrc:/qml/SplashScreen.qml")));
    const int rc = app->exec();
    // The windows closed at exit go while the hub they read is still there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete hub;
    return rc;
}

int runSecondary(SingleApplication *app, QQmlApplicationEngine *engine)
{
    engine->load(QUrl(QStringLiteral("qrc:/qml/dialog/InfoDialog.qml")));
    const QList<QObject *> roots = engine->rootObjects();
    if (roots.isEmpty()) {
        qCWarning(lcStartup) << "The info dialog did not load";
        return 1;
    }
    QObject *dialog = roots.first();
    dialog->setProperty("msgText", QObject::tr("Tarnex already running"));
    dialog->setProperty("autoCloseTime", 10);
    return app->exec();
}

} // namespace

int runTarnex(int &argc, char **argv)
{
    qSetMessagePattern(QString::fromLatin1(tnLogPattern));
    qInstallMessageHandler(messageHandler);
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");

    QByteArrayList args;
    for (int i = 1; i < argc; ++i)
        args.append(QByteArray(argv[i]));
    const bool updateMode = hasUpdateArgument(args);
    // Gives the copy that started this one time to end.
    if (updateMode)
        QThread::msleep(500);

    QCoreApplication::setApplicationVersion(QStringLiteral(TARNEX_VERSION));
    SingleApplication::Options options = SingleApplication::UserScope
            | SingleApplication::ExcludeVersion | SingleApplication::ExcludePath;
    if (!updateMode)
        options |= SingleApplication::NotifyOnSecondary;
    auto *app = new SingleApplication(argc, argv, true, options, 1000);

    qputenv("QT_QUICK_BACKEND", "software");
    QCoreApplication::setOrganizationName(QStringLiteral(TARNEX_ORG_NAME));
    QCoreApplication::setOrganizationDomain(QStringLiteral(TARNEX_ORG_DOMAIN));
    QCoreApplication::setApplicationName(QStringLiteral("Tarnex"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    setApplicationFonts();

    TnQmlType::registerQmlTypes();

    auto *engine = new QQmlApplicationEngine;
    QObject::connect(engine, &QQmlApplicationEngine::quit, app, &QCoreApplication::quit);

    const int rc = (updateMode || !app->isSecondaryInstance())
            ? runPrimary(app, engine, updateMode)
            : runSecondary(app, engine);

    delete engine;
    delete app;
    return rc;
}
