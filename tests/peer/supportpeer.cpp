/*
 * Each ocaDebugMsg message that arrives is turned into a Report and kept in arrival order;
 * messages of other types are dropped without a reply.
 */
#include "supportpeer.h"

#include "tnmessage.h"

SupportPeer::SupportPeer(QObject *parent)
    : QObject(parent)
{
    m_server.setHandler([this](PeerLink *, const TnMessage &message) {
        if (message.type() != TnMessage::ocaDebugMsg)
            return;
        Report report;
        message.getString(TnMessage::ocfName, report.name);
        QString image;
        message.getString(TnMessage::ocfImage, image);
        report.zip = QByteArray::fromBase64(image.toLatin1());
        report.fieldCount = int(message.fields().size());
        reports.append(report);
        // Emitted after the append, so a slot finds the new report last in the list.
        emit reportReceived();
    });
}

bool SupportPeer::listen(quint16 port, TestCa::Identity identity)
{
    return m_server.listen(port, identity);
}
