#include "module/alertnews/systemnews.h"

#include "app/tnutils.h"
#include "hub/tndata.h"
#include "tnmessage.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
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

// The text with every lone surrogate replaced, so that what is shown is valid UTF-16.
QString validUtf16(const QString &text)
{
    QString out = text;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate())
            continue;
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

// A reader of the tags at one "<". Spaces, words and names are ASCII, names in any case.
// No form read here reaches past the next "<", so that the whole rebuild stays linear.
class TagReader
{
public:
    TagReader(QStringView text, qsizetype open) : t(text), pos(open + 1) {}

    // Length of the allowed tag that starts at the "<", or 0: the simple tags, "br",
    // "a" with an optional quoted href, "font" with colour and size attributes.
    qsizetype allowed()
    {
        const qsizetype open = pos - 1;
        const bool closing = eat(u'/');
        const QStringView name = word();
        if (name.isEmpty())
            return 0;
        bool ok = false;
        if (isSimple(name))
            ok = true;
        else if (closing)
            ok = is(name, u"a") || is(name, u"font");
        else if (is(name, u"br"))
            ok = (spaces(), eat(u'/'), true);
        else if (is(name, u"a"))
            ok = (href(), true);
        else if (is(name, u"font"))
            ok = (fontAttributes(), true);
        if (!ok)
            return 0;
        spaces();
        return eat(u'>') ? pos - open : 0;
    }

    // Length of the whole image tag that starts at the "<", or 0.
    qsizetype image()
    {
        const qsizetype open = pos - 1;
        spaces();
        eat(u'/');
        spaces();
        // "img" as a whole word: "img_x" names another tag.
        if (!is(word(), u"img") || eat(u'_'))
            return 0;
        while (pos < t.size() && t[pos] != u'<' && t[pos] != u'>')
            ++pos;
        return eat(u'>') ? pos - open : 0;
    }

    // Whether anything but text can start at the "<": a letter, "/" or a space follows.
    static bool mayStartTag(QStringView text, qsizetype open)
    {
        if (open + 1 >= text.size())
            return false;
        const QChar c = text[open + 1];
        return isLetterOrDigit(c) || c == u'/' || isSpace(c);
    }

private:
    static bool isSpace(QChar c)
    {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
    }
    static bool isLetterOrDigit(QChar c)
    {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
    }
    // Name (ASCII letters and digits) against a lower-case name.
    static bool is(QStringView name, QStringView wanted)
    {
        if (name.size() != wanted.size())
            return false;
        for (qsizetype i = 0; i < name.size(); ++i) {
            char16_t c = name[i].unicode();
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c + (u'a' - u'A'));
            if (c != wanted[i])
                return false;
        }
        return true;
    }
    static bool isSimple(QStringView name)
    {
        static const char16_t *const names[] = {u"b",  u"strong", u"i",  u"em", u"u",
                                                u"s",  u"p",      u"h1", u"h2", u"h3",
                                                u"h4", u"h5",     u"h6", u"ol", u"ul",
                                                u"li", u"pre"};
        if (name.isEmpty() || name.size() > 6)
            return false;
        for (const char16_t *n : names) {
            if (is(name, QStringView(n)))
                return true;
        }
        return false;
    }

    bool eat(char16_t c)
    {
        if (pos < t.size() && t[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    qsizetype spaces()
    {
        const qsizetype from = pos;
        while (pos < t.size() && isSpace(t[pos]))
            ++pos;
        return pos - from;
    }
    // The letters and digits at the position; the name of a tag or an attribute.
    QStringView word()
    {
        const qsizetype from = pos;
        while (pos < t.size() && isLetterOrDigit(t[pos]))
            ++pos;
        return t.mid(from, pos - from);
    }
    // A value in double or single quotes, without "<" or ">" inside.
    bool quoted()
    {
        if (pos >= t.size() || (t[pos] != u'"' && t[pos] != u'\''))
            return false;
        const QChar quote = t[pos];
        qsizetype at = pos + 1;
        while (at < t.size() && t[at] != quote && t[at] != u'<' && t[at] != u'>')
            ++at;
        if (at >= t.size() || t[at] != quote)
            return false;
        pos = at + 1;
        return true;
    }
    // "= value" after an attribute's name; a bare value is made of "#" and word characters.
    bool value(bool bareAllowed)
    {
        spaces();
        if (!eat(u'='))
            return false;
        spaces();
        if (quoted())
            return true;
        if (!bareAllowed)
            return false;
        const qsizetype from = pos;
        while (pos < t.size() && (t[pos] == u'#' || t[pos] == u'_' || isLetterOrDigit(t[pos])))
            ++pos;
        return pos > from;
    }
    // An optional href="..." of a link; without it, nothing is read.
    void href()
    {
        const qsizetype from = pos;
        if (spaces() == 0 || !is(word(), u"href") || !value(false))
            pos = from;
    }
    // Any number of color= and size= attributes; the first that does not read ends them.
    void fontAttributes()
    {
        for (;;) {
            const qsizetype from = pos;
            if (spaces() == 0) {
                pos = from;
                return;
            }
            const QStringView name = word();
            if ((!is(name, u"color") && !is(name, u"size")) || !value(true)) {
                pos = from;
                return;
            }
        }
    }

    QStringView t;
    qsizetype pos;
};

// The server's text rebuilt for styled text: only the tags of an allow-list stay (links and
// font colours with their attributes), whole image tags go, and every other "<" becomes
// text, so that no pieces of the text can join into a new tag.
QString styledNews(const QString &source)
{
    const QString text = validUtf16(source);
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), from);
        if (open < 0) {
            out += QStringView(text).mid(from);
            break;
        }
        if (open > from)
            out += QStringView(text).mid(from, open - from);
        if (!TagReader::mayStartTag(text, open)) {
            out += u"&lt;";
            from = open + 1;
            continue;
        }
        if (const qsizetype tag = TagReader(text, open).allowed()) {
            out += QStringView(text).mid(open, tag);
            from = open + tag;
            continue;
        }
        if (const qsizetype img = TagReader(text, open).image()) {
            from = open + img;
            continue;
        }
        out += u"&lt;";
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
