#ifndef SINGLEAPPLICATION_H
#define SINGLEAPPLICATION_H

#include <QByteArray>
#include <QGuiApplication>
#include <QStringList>

class SingleApplicationPrivate;

// The application object that also keeps one primary instance per user. Every decision is
// taken in the constructor: it returns only in a primary or a secondary instance; a later
// instance that may not run greets the primary and ends the process there.
class SingleApplication : public QGuiApplication
{
    Q_OBJECT
public:
    enum Option {
        UserScope = 1,
        NotifyOnSecondary = 4,
        ExcludeVersion = 8,
        ExcludePath = 16,
    };
    Q_DECLARE_FLAGS(Options, Option)

    SingleApplication(int &argc, char **argv, bool allowSecondary = false,
                      Options options = UserScope, int timeout = 1000,
                      const QString &keyData = QString());
    ~SingleApplication() override;

    bool isPrimaryInstance() const;
    bool isSecondaryInstance() const;
    quint32 instanceNumber() const;
    qint64 primaryProcessId() const;
    QString primaryUserName() const;
    QStringList keyData() const;
    // Name of the shared block and of the primary's local server.
    QString blockName() const;

    bool sendToPrimary(const QByteArray &message, int timeout = 100);

    static QString currentUserName();
    static QString makeBlockName(const QString &appName, const QString &orgName,
                                 const QString &orgDomain, const QStringList &keyData,
                                 const QString &version, const QString &filePath,
                                 const QString &userName, Options options);

signals:
    void instanceStarted();
    void receivedMessage(quint32 instanceId, QByteArray message);

private:
    friend class SingleApplicationPrivate;
    SingleApplicationPrivate *d = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SingleApplication::Options)

#endif // SINGLEAPPLICATION_H
