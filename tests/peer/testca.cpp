/*
 * Reads the test certificates and keys from the compiled-in directory TARNEX_PEER_CERT_DIR and
 * builds the TLS configurations of both ends. An identity selects a base name, whose .pem and .key
 * files form the pair the server presents, while the client side takes its trust from ca.pem.
 * Files are read again on every call, and an unreadable one gives a warning and an empty or null
 * result, so callers have to check.
 */
#include "testca.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

Q_LOGGING_CATEGORY(lcTestCa, "tarnex.peer.ca")

namespace {

QString baseName(TestCa::Identity identity)
{
    switch (identity) {
    case TestCa::Untrusted:
        return QStringLiteral("untrusted");
    case TestCa::WrongHost:
        return QStringLiteral("wronghost");
    case TestCa::Server:
        break;
    }
    return QStringLiteral("server");
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcTestCa) << "Cannot read" << path << file.errorString();
        return {};
    }
    return file.readAll();
}

} // namespace

QString TestCa::certDir()
{
    return QStringLiteral(TARNEX_PEER_CERT_DIR);
}

QString TestCa::caFile()
{
    return certDir() + QStringLiteral("/ca.pem");
}

QList<QSslCertificate> TestCa::caCertificates()
{
    return QSslCertificate::fromData(readFile(caFile()), QSsl::Pem);
}

QSslCertificate TestCa::certificate(Identity identity)
{
    const QList<QSslCertificate> certs = QSslCertificate::fromData(
        readFile(certDir() + QLatin1Char('/') + baseName(identity) + QStringLiteral(".pem")),
        QSsl::Pem);
    // Data without a certificate parses to an empty list, on which first() must not be called.
    return certs.isEmpty() ? QSslCertificate() : certs.first();
}

QSslKey TestCa::privateKey(Identity identity)
{
    return QSslKey(readFile(certDir() + QLatin1Char('/') + baseName(identity) + QStringLiteral(".key")),
                   QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
}

QSslConfiguration TestCa::serverConfiguration(Identity identity)
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(certificate(identity));
    config.setPrivateKey(privateKey(identity));
    config.setPeerVerifyMode(QSslSocket::VerifyNone);  // no client certificates
    return config;
}

QSslConfiguration TestCa::clientConfiguration()
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // Replaces the default CA list instead of adding to it, so system roots don't count.
    config.setCaCertificates(caCertificates());
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return config;
}
