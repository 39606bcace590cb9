/*
 * Fetches the system news from the backend and shows each item as a row of styled text. The
 * constructor sends the request, and slot_UserDataRep accepts only the reply whose id equals
 * newsReqId, the state the methods share: non-zero means a reply is awaited. qmlInit starts the
 * busy display in that case, and destroying the view cancels the request.
 */
#include "module/systemnews.h"

#include "app/tnutils.h"
#include "hub/tndata.h"
#include "tnmessage.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QUrl>

Q_LOGGING_CATEGORY(lcNews, "tarnex.news")

SystemNews::SystemNews(TnData *hub, const QString &objName, bool isLayout)
    : TnBaseWin(hub, objName, QStringLiteral("System News"), QString(), false)
{
    Q_UNUSED(isLayout)
    className = QStringLiteral("SystemNews");
    notInLayout = true;
    menuHideCtrlPanel = false;
    menuSymbolLookup = false;
    menuStopLocalAlerts = false;
    reqNews();
}

void SystemNews::reqNews()
{
    TnMessage request;
    request.setType(TnMessage::ocaSysNewsReq);
    newsReqId = hub->sendRequest(&request);
}

QString SystemNews::newsText(const QJsonObject &item)
{
    // Styled text loads the source of an image: the server's texts get none.
    static const QRegularExpression image(QStringLiteral("<\\s*/?\\s*img\\b[^>]*>"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QJsonValue date = item.value(QLatin1String("cdate"));
    const QJsonValue text = item.value(QLatin1String("text"));
    // A missing or non-string field becomes empty text. The date is escaped as plain text, while
    // the body keeps its markup.
    QString body = text.isString() ? text.toString() : QString();
    body.remove(image);
    return QStringLiteral("<font color=\"white\">")
            + (date.isString() ? date.toString().toHtmlEscaped() : QString())
            + QStringLiteral("</font><br>") + body;
}

// Zero is ruled out separately because newsReqId is also 0 when nothing is awaited.
void SystemNews::slot_UserDataRep(int reqId, QString data, int msgType, int resCode)
{
    Q_UNUSED(resCode)
    if (msgType != TnMessage::ocaSysNewsRep || reqId == 0 || reqId != newsReqId)
        return;
    newsReqId = 0;
    QList<IdNameItem> rows;
    QJsonArray arr;
    if (TnUtils::JsonToArray(data.toUtf8(), &arr)) {
        for (const QJsonValue &v : std::as_const(arr))
            rows.append({0, newsText(v.toObject())});
    } else {
        qCWarning(lcNews) << "System news reply is no list";
    }
    // After a malformed reply rows is empty, so the old news disappears and the busy state still
    // ends.
    news.setRows(rows);
    StopBusy();
}

void SystemNews::openLink(const QString &link)
{
    const QUrl url(link);
    // Only web links reach the desktop; a file: link, for example, is logged and dropped.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        qCWarning(lcNews) << "News link not opened:" << link;
        return;
    }
    if (!QDesktopServices::openUrl(url))
        qCWarning(lcNews) << "No browser opened" << url.toString();
}

void SystemNews::qmlInit()
{
    if (newsReqId != 0)
        StartBusy(false, 100);
}

void SystemNews::onQmlDestroyed()
{
    hub->cancelRequest(newsReqId);
    newsReqId = 0;
}

void SystemNews::slot_SystemResume()
{
    // The new id replaces the old one, so a late reply to an earlier request is ignored.
    reqNews();
}
