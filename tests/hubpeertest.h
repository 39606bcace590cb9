#ifndef HUBPEERTEST_H
#define HUBPEERTEST_H

// Hub tests against the loopback backend peer: the probe result and the link start.
#include "hub/tndata.h"
#include "app/tnutils.h"

#include <QMutexLocker>

// The logon stages the backend peer does not serve, marked done.
inline void markOtherAreasReady(LogonProcState &st)
{
    st.sourcesReady = st.exchConnReady = st.accountsReady = true;
    st.selfParamSeqReady = st.groupParamsReady = true;
    st.globalPropLoaded = st.globalHotkeyLoaded = st.alertPropLoaded = st.domPropLoaded = true;
    st.customColorPropLoaded = st.chartHotkeyLoaded = st.tradingDomHotkeyLoaded = true;
    st.globalLimitTemplateLoaded = st.globalLimitLoaded = st.propSaverLoaded = true;
    st.userDrawsLoaded = st.userLinesLoaded = true;
}

// Marks 127.0.0.1 as the one answering backend host and opens the link; the caller
// waits for the stage it needs (auth, parameters, logons seen by the peer).
inline void connectToLoopbackPeer(TnData &hub)
{
    {
        QMutexLocker lock(&hub.utils->serverMutex);
        ServerState host;
        host.host = QStringLiteral("127.0.0.1");
        host.latency = 2;
        host.isOk = true;
        hub.utils->serverStateList = {host};
    }
    hub.utils->serverStateReady = true;
    hub.hostIndex = -1;
    hub.SocketConnect();
}

#endif // HUBPEERTEST_H
