#include "tndata.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>

TnData::TnData(QObject *app, QQmlApplicationEngine *engine, bool updateMode)
    : QObject(app), engine(engine), updateMode(updateMode)
{
}

TnData::~TnData()
{
    qDebug() << "Finish.";
}

void TnData::loadSplashCompl()
{
    splashLoaded = true;
}

void TnData::loadLogonCompl()
{
    logonLoaded = true;
}

void TnData::on_SecondaryInstanceStarted()
{
    // Raise the first visible top-level window of the running instance.
    if (!engine)
        return;
    for (QObject *obj : engine->rootObjects()) {
        if (auto *win = qobject_cast<QQuickWindow *>(obj); win && win->isVisible()) {
            win->show();
            win->raise();
            win->requestActivate();
            return;
        }
    }
}

bool TnData::eventFilter(QObject *watched, QEvent *event)
{
    return QObject::eventFilter(watched, event);
}
