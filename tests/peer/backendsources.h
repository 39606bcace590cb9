#pragma once

#include <QList>
#include <QtGlobal>

class BackendChart;
class BackendPeer;
class GatewayPeer;
class QJsonArray;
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
// What the fee list charges for a fill of lots at price, by the row of the instrument's base:
// a fixed amount per lot (type 1) or a per cent of the price per lot (type 2), times the
// lot's size for crypto pairs; 0 without a row.
double feeOfFill(const QJsonArray &fees, int instrument, int lots, double price);
// The paper gateway charges the fees of the user's list as the backend keeps it.
void chargeUserFees(GatewayPeer &gateway, BackendPeer &backend);

// Keeps the user's fee list in the backend's store file (key "fees"): a list the file
// holds replaces the demo list, an unreadable one is kept beside as "feesUnreadable" and
// the list starts empty; an empty store takes the current list once. Every saved list (345)
// is written at once. Without a store file nothing is kept. Call after installSources.
void keepUserFees(BackendPeer &peer, BackendChart &store);

// Quote snapshots (319 -> 320) of the instruments and contracts the catalogue serves,
// taken from the stream peer's feed.
void installQuotes(BackendPeer &peer, StreamPeer *stream);

// Market data of the local run: a stream peer on 127.0.0.1 (port 0: chosen by the
// system) with its generated feed running, announced by the backend after every logon.
// Owned by the backend peer; null when it cannot listen.
StreamPeer *startLocalMarketData(BackendPeer &peer, quint16 streamPort = 0);
