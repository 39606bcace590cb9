// Global hotkeys of every window, and the hub's remaining QML entries.
#include "hub/tndata.h"

#include "layout/tndesktop.h"
#include "limits/limitlist.h"
#include "windows/tnbasewin.h"
#include "windows/tnwinmodel.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QQuickWindow>

namespace {

// The modifiers the hotkey dialog writes; keypad and group-switch flags are not part of a
// stored key text.
constexpr Qt::KeyboardModifiers kHotkeyModifiers =
        Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;

} // namespace

bool TnData::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees a key press before its focus item: acting there acts once per press.
    auto *win = qobject_cast<QQuickWindow *>(watched);
    if (event->type() != QEvent::KeyPress || !win)
        return QObject::eventFilter(watched, event);
    // A hotkey dialog takes every key as the new setting.
    if (win->property("isHotkey").toBool())
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->isAutoRepeat())
        return QObject::eventFilter(watched, event);
    const QString text =
            QKeySequence(QKeyCombination(key->modifiers() & kHotkeyModifiers, Qt::Key(key->key())))
                    .toString(QKeySequence::PortableText);
    if (globalHotkeyProc(text))
        return true;
    return QObject::eventFilter(watched, event);
}

bool TnData::globalHotkeyProc(const QString &keyText)
{
    if (keyText.isEmpty())
        return false;
    const auto is = [this, &keyText](const char *name) {
        return globalHotkey.getString(QLatin1String(name)) == keyText;
    };
    if (is("MainWin")) {
        requestActivateWin(mainWinObjName);
        return true;
    }
    if (is("StopAllAlerts")) {
        emit sig_StopAllAlerts();
        return true;
    }
    if (is("VolJournal")) {
        const QString cls = QStringLiteral("VolJournal");
        const int row = winIdxByPrefix(cls);
        if (row >= 0)
            requestActivateWin(winModel->rows.at(row).objectName);
        else
            runComponent(cls);
        return true;
    }
    if (is("DisableAllAlerts")) {
        if (auto *mw = qobject_cast<TnBaseWin *>(winCtrlByObjName(mainWinObjName)))
            mw->setupMenuProc(QStringLiteral("disable_all_alerts"), QString(), 0);
        return true;
    }
    const bool up = is("DesktopSwitchUp");
    if (up || is("DesktopSwitchDown")) {
        const int count = desktopModel ? desktopModel->rowCount() : 0;
        if (count > 0) {
            desktopModel->setCurrentRow(desktopSwitchRow(desktopModel->currentRow(), count, up));
            loadDesktop();
        }
        return true;
    }
    return false;
}

int TnData::desktopSwitchRow(int current, int count, bool up)
{
    // -1 is no selection; a row outside the list (never set by the list itself) counts
    // as none too, so the result is always a row of the list.
    if (current >= count)
        current = -1;
    if (up)
        return current < 1 ? count - 1 : current - 1;
    return current < count - 1 ? current + 1 : 0;
}

bool TnData::havePropAcc() const
{
    return propAccountFunded || propAccount;
}

QString TnData::limitTypeToHumanStr(LimitTypes::DataType val)
{
    return LimitList::DataTypeToHumanStr(int(val));
}
