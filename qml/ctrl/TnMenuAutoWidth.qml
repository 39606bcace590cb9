import QtQuick
import QtQuick.Controls

// Plain menu whose width follows its widest item.
Menu {
    id: menu

    implicitWidth: {
        let widest = 0
        for (let i = 0; i < count; ++i) {
            const it = itemAt(i)
            if (it && it.contentItem)
                widest = Math.max(widest, it.contentItem.implicitWidth + it.leftPadding + it.rightPadding)
        }
        return widest
    }
    margins: 0
}
