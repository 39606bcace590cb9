#include "module/alertnews/systemnews.h"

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

namespace {

// The server's text rebuilt for styled text: only the tags of an allow-list stay (links and
// font colours with their attributes), whole image tags go, and every other "<" becomes
// text, so that no pieces of the text can join into a new tag.
QString styledNews(const QString &text)
{
    static const QRegularExpression allowed(
            QStringLiteral("<(?:/?(?:b|strong|i|em|u|s|p|h[1-6]|ol|ul|li|pre)\\s*"
                           "|br\\s*/?\\s*"
                           "|a(?:\\s+href\\s*=\\s*(?:\"[^\"<>]*\"|'[^'<>]*'))?\\s*"
                           "|font(?:\\s+(?:color|size)\\s*=\\s*(?:\"[^\"<>]*\"|'[^'<>]*'|[#\\w]+))*\\s*"
                           "|/(?:a|font)\\s*)>"),
            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression image(QStringLiteral("<\\s*/?\\s*img\\b[^<>]*>"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), from);
        if (open < 0) {
            out += QStringView(text).mid(from);
            break;
        }
        out += QStringView(text).mid(from, open - from);
        const auto at = QRegularExpression::NormalMatch;
        const auto anchored = QRegularExpression::AnchorAtOffsetMatchOption;
        const QRegularExpressionMatch tag = allowed.match(text, open, at, anchored);
        if (tag.hasMatch()) {
            out += tag.captured(0);
            from = open + tag.capturedLength(0);
            continue;
        }
        const QRegularExpressionMatch img = image.match(text, open, at, anchored);
        if (img.hasMatch()) {
            from = open + img.capturedLength(0);
            continue;
        }
        out += QLatin1String("&lt;");
        from = open + 1;
    }
    return out;
}

} // namespace

QString SystemNews::newsText(const QJsonObject &item)
{
    // Styled text loads the source of an image: the server's texts get none.
    const QJsonValue date = item.value(QLatin1String("cdate"));
    const QJsonValue text = item.value(QLatin1String("text"));
    const QString body = text.isString() ? styledNews(text.toString()) : QString();
    return QStringLiteral("<font color=\"white\">")
            + (date.isString() ? date.toString().toHtmlEscaped() : QString())
            + QStringLiteral("</font><br>") + body;
}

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
    news.setRows(rows);
    StopBusy();
}

void SystemNews::openLink(const QString &link)
{
    const QUrl url(link);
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
    reqNews();
}
