import QtQuick
import QtQuick.Controls
import TnStyle 1.0

// Item delegate of the program's plain menus; an item disabled at creation is left out.
MenuItem {
    id: item

    font.pixelSize: Math.trunc(16 * scale_factor)
    padding: 4 * scale_factor

    Component.onCompleted: {
        if (action && !action.enabled) {
            visible = false
            height = 0
        }
    }

    contentItem: Text {
        textFormat: Text.PlainText
        leftPadding: item.indicator ? item.indicator.width : 0
        rightPadding: item.arrow ? item.arrow.width : 0
        text: item.text
        font: item.font
        color: "white"
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
    }

    arrow: Canvas {
        x: item.menu ? item.menu.width - width + item.padding : 0
        y: item.padding
        visible: item.subMenu
        height: item.contentItem ? item.contentItem.contentHeight : 0
        width: height + item.padding
        property bool hot: item.highlighted
        onHotChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const m = height / 4
            ctx.fillStyle = hot ? TnStyle.menuArrowColor1 : TnStyle.menuArrowColor2
            ctx.beginPath()
            ctx.moveTo(m, m)
            ctx.lineTo(width - m - item.padding, height / 2)
            ctx.lineTo(m, height - m)
            ctx.closePath()
            ctx.fill()
        }
    }

    background: Rectangle {
        color: item.highlighted ? TnStyle.menuHoverColor : "transparent"
    }
}
