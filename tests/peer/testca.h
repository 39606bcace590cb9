#pragma once

#include <QList>
#include <QString>

class QSslCertificate;
class QSslConfiguration;
class QSslKey;

// The committed test certificates (tests/peer/certs): used only by tests and the local peer.
class TestCa
{
public:
    enum Identity {
        Server,     // 127.0.0.1 / localhost, issued by the test CA
        Untrusted,  // self-signed, right host name
        WrongHost   // issued by the test CA for another host name
    };

    static QString certDir();
    // The CA file a client names to trust the peer ("CaFile").
    static QString caFile();
    static QList<QSslCertificate> caCertificates();
    static QSslCertificate certificate(Identity identity);
    static QSslKey privateKey(Identity identity);

    // What the peer presents for the identity.
    static QSslConfiguration serverConfiguration(Identity identity);
    // A client configuration that trusts the test CA and nothing else.
    static QSslConfiguration clientConfiguration();

    // The peers' servers wait this long for a client's handshake instead of QSslServer's
    // 5 s, which a sanitizer build on a busy machine can pass while its link is alive.
    static constexpr int HandshakeTimeoutMs = 300000;
};
