/*
 * Holds the drawing a dialog edits and hands its link to the system handler once isWebLink() has
 * accepted the text.
 */
#include "chart/draw/drawitemsetup.h"

#include "chart/overlays/lineitemsetup.h"

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcDrawSetup, "tarnex.chart.drawsetup")

void DrawItemSetup::setDraw(const DrawItem &draw)
{
    mDraw = draw;
    emit drawChanged();
}

QString DrawItemSetup::visTypeToStr(int visType) const
{
    return LineItemSetup::visTypeToStr(visType);
}

bool DrawItemSetup::isWebLink(const QString &text)
{
    // Strict mode makes a malformed address invalid instead of repairing it. openUrl() trims and
    // parses the same way, so the address tested is the one opened.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

bool DrawItemSetup::openUrl(const QString &text) const
{
    if (!isWebLink(text)) {
        qCWarning(lcDrawSetup) << "Drawing link not opened, not an http or https address:"
                               << text.left(200);
        return false;
    }
    return QDesktopServices::openUrl(QUrl(text.trimmed(), QUrl::StrictMode));
}
