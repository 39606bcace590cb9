// Stores a login for the program's automatic logon, as the logon window does when the user
// ticks "save password" and "auto run": the login in the program's settings file, the
// password (read from standard input) in the system secret store. Used by the screenshot
// run against the local peer.
#include "settings/tnsettings.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The names the program runs under, so that it finds the same file and entry.
    QCoreApplication::setOrganizationName(QStringLiteral(TARNEX_ORG_NAME));
    QCoreApplication::setOrganizationDomain(QStringLiteral(TARNEX_ORG_DOMAIN));
    QCoreApplication::setApplicationName(QStringLiteral("Tarnex"));
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: %s LOGIN < password\n", qPrintable(args.value(0)));
        return 2;
    }
    QTextStream in(stdin);
    const QString password = in.readLine().trimmed();
    TnSettings settings;
    settings.login = args.at(1);
    settings.password = password;
    settings.savePwd = true;
    settings.autoRun = true;
    int rc = 1;
    QObject::connect(&settings, &TnSettings::sig_PasswordSaved, &app, [&rc](bool ok) {
        rc = ok ? 0 : 1;
        QCoreApplication::quit();
    });
    QTimer::singleShot(0, &settings, [&settings] { settings.saveLogin(); });
    QTimer::singleShot(10000, &app, [] {
        std::fprintf(stderr, "the secret store did not answer\n");
        QCoreApplication::quit();
    });
    app.exec();
    return rc;
}
