#pragma once

#include <QList>
#include <QtGlobal>

class BackendPeer;
class StreamPeer;
class TnMessage;

// Data sources and fees of the backend peer: after every logon it sends the source list
// (332) naming one data server on 127.0.0.1 at streamPort and the fee list (344): the demo
// fees until the program saves a list (345), then the list saved last.
void installSources(BackendPeer &peer, quint16 streamPort);

// The source list (332): one data server on 127.0.0.1 at the port carrying the given
// data-source ids.
void sourceListMessage(TnMessage &message, quint16 streamPort, const QList<int> &sourceIds);
// The demo fee list (344) the peer sends until a list is saved.
void symbolFeeListMessage(TnMessage &message);

// Quote snapshots (319 -> 320) of the instruments and contracts the catalogue serves,
// taken from the stream peer's feed.
void installQuotes(BackendPeer &peer, StreamPeer *stream);

// Market data of the local run: a stream peer on 127.0.0.1 (port 0: chosen by the
// system) with its generated feed running, announced by the backend after every logon.
// Owned by the backend peer; null when it cannot listen.
StreamPeer *startLocalMarketData(BackendPeer &peer, quint16 streamPort = 0);
