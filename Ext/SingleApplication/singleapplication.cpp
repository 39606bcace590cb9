#include "SingleApplication/singleapplication.h"

#include "SingleApplication/instanceblock.h"
#include "SingleApplication/singleapplication_p.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QSharedMemory>

#include <pwd.h>
#include <unistd.h>

SingleApplication::SingleApplication(int &argc, char **argv, bool allowSecondary,
                                     Options options, int timeout, const QString &keyData)
    : QGuiApplication(argc, argv)
{
    d = new SingleApplicationPrivate(this);
    d->options = options;
    if (!keyData.isEmpty())
        d->keyData.append(keyData);
    d->blockName = d->makeBlockName();
    d->decide(allowSecondary, timeout);
}

SingleApplication::~SingleApplication()
{
    delete d;
}

bool SingleApplication::isPrimaryInstance() const
{
    return d->server != nullptr;
}

bool SingleApplication::isSecondaryInstance() const
{
    return d->server == nullptr;
}

quint32 SingleApplication::instanceNumber() const
{
    return d->instanceNumber;
}

qint64 SingleApplication::primaryProcessId() const
{
    d->memory->lock();
    const qint64 pid = d->block()->primaryProcessId;
    d->memory->unlock();
    return pid;
}

QString SingleApplication::primaryUserName() const
{
    d->memory->lock();
    const QByteArray name = d->block()->userName();
    d->memory->unlock();
    return QString::fromUtf8(name);
}

QStringList SingleApplication::keyData() const
{
    return d->keyData;
}

QString SingleApplication::blockName() const
{
    return d->blockName;
}

bool SingleApplication::sendToPrimary(const QByteArray &message, int timeout)
{
    if (isPrimaryInstance())
        return false;
    if (!d->linkToPrimary(timeout, SingleApplicationPrivate::ReconnectGreeting))
        return false;
    d->socket->write(message);
    const bool written = d->socket->waitForBytesWritten(timeout);
    d->socket->flush();
    return written;
}

QString SingleApplication::currentUserName()
{
    QString name;
    if (const passwd *pw = getpwuid(geteuid()))
        name = QString::fromLocal8Bit(pw->pw_name);
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    return name;
}

QString SingleApplication::makeBlockName(const QString &appName, const QString &orgName,
                                         const QString &orgDomain, const QStringList &keyData,
                                         const QString &version, const QString &filePath,
                                         const QString &userName, Options options)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView("SingleApplication", 17));
    hash.addData(appName.toUtf8());
    hash.addData(orgName.toUtf8());
    hash.addData(orgDomain.toUtf8());
    if (!keyData.isEmpty())
        hash.addData(keyData.join(QString()).toUtf8());
    if (!options.testFlag(ExcludeVersion))
        hash.addData(version.toUtf8());
    if (!options.testFlag(ExcludePath))
        hash.addData(filePath.toUtf8());
    if (options.testFlag(UserScope))
        hash.addData(userName.toUtf8());
    QByteArray name = hash.result().toBase64();
    name.replace('/', '_');
    return QString::fromLatin1(name);
}
