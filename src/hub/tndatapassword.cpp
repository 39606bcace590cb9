// Password changes: the user's own backend password and a trading connection's password.
#include "hub/tndata.h"

#include "tradingmodels/exchconnmodel.h"
#include "settings/tnsettings.h"
#include "tnmessage.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPassword, "tarnex.password")

bool TnData::isCurrentPwd(int connId, const QString &typed) const
{
    const QString text = typed.trimmed();
    if (connId == -1)
        return settings && settings->password == text;
    return exchConnModel && exchConnModel->isPwdEqual(connId, text);
}

void TnData::changePwd(int connId, const QString &pwd)
{
    TnMessage m;
    if (connId == -1) {
        // A change queued while logged off could be lost at exit, leaving a logon password
        // the backend never got.
        if (!isAuth || !settings) {
            qCWarning(lcPassword) << "Password change refused: not logged on";
            infoDialogShow(activeWinQml(), QStringLiteral("Request error. Please try again."),
                           QStringLiteral("WARNING"), QStringLiteral("Close"), 0, false);
            return;
        }
        m.setType(TnMessage::ocaChangeUserPassword);
        m.addString(TnMessage::ocfText, pwd);
        sendRequest(&m, false);
        qCInfo(lcPassword).noquote() << "Password change" << m.toLogString();
        // What the message carries, separators stripped, is the new logon password.
        m.getString(TnMessage::ocfText, settings->password);
        // Writes the secret store only while saving is on (and clears it otherwise).
        settings->saveLogin();
        return;
    }
    m.setType(TnMessage::ocaChangePwdGate);
    m.addInt(TnMessage::ocfId, connId);
    m.addString(TnMessage::ocfPwd, pwd);
    sendRequest(&m, false);
    qCInfo(lcPassword).noquote() << "Connection password change" << m.toLogString();
    QString sent;
    m.getString(TnMessage::ocfPwd, sent);
    if (exchConnModel)
        exchConnModel->setPwd(connId, sent);
}
