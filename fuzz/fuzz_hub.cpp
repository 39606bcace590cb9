// Backend replies handled by the data hub's list loaders and reply paths, and gateway
// messages handled by the trading engine. One hub lives for the whole run, so messages
// arrive one after the other as on a real link.
// Input: byte 0 picks the handler; bit 7 of byte 1 says whether the rest is a whole
// message text (fields "id=value" split by U+0001) or the JSON text of field 500.
// The hub is made without its host probe, so an input costs only its own handling.
#include "fuzzcommon.h"
#include "hubtypes.h"
#include "hub/tndata.h"
#include "tnmessage.h"
#include "trading/tntrading.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace {

using fuzz::kHubCount;
using fuzz::kHubTypes;
using fuzz::kTradeCount;
using fuzz::kTradeTypes;

TnData *current = nullptr;

// A fatal reply closes the program (a hard close: timers stopped, the link's signals cut,
// user data saved). Here the closed hub is opened again by clearing its closing flags:
// the inputs use neither timers nor the link, so the inputs after it meet a live hub
// without the cost of building one (its cache, settings and TLS set-up) again.
TnData *hub()
{
    if (current && current->closing) {
        current->closing = false;
        current->exitRequested = false;
        TnData::appClosing = false;
    }
    if (current)
        return current;
    fuzz::initApp();
    TnData::appClosing = false;
    // Replies come from the input, not from a link: no host probe runs beside them.
    TnData::serverProbeOff = true;
    current = new TnData(QCoreApplication::instance(), nullptr, false);
    current->exitHook = [](bool) {};
    return current;
}

} // namespace

// The hub's start (TLS set-up, cache, settings) is slow: done once, before the inputs.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    hub();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TnData *h = hub();
    if (size < 2)
        return 0;
    const int pick = data[0] % (kHubCount + kTradeCount);
    const bool whole = data[1] & 0x80;
    const int reqId = data[1] & 0x7f;
    const QString text = QString::fromUtf8(fuzz::bytes(data + 2, size - 2));

    TnMessage message;
    if (whole) {
        QString errorText;
        if (!message.parse(text, errorText))
            return 0;
    } else {
        message.addInt(TnMessage::ocfReqId, reqId);
        message.addInt(TnMessage::ocfResultCode, 1);
        message.addString(TnMessage::ocfText, text);
    }
    if (pick < kHubCount) {
        message.setType(kHubTypes[pick]);
        emit h->sig_BackendMessage(message);
    } else {
        message.setType(kTradeTypes[pick - kHubCount]);
        if (auto *trading = h->findChild<TnTrading *>())
            trading->MessageProc(&message, 1);
    }
    // Pool jobs (parses, saves) report back through queued calls; only the input's own
    // jobs run, so this waits for them and nothing else.
    fuzz::waitPool();
    QCoreApplication::processEvents();
    return 0;
}
