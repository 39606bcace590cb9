import QtQuick
import QtQuick.Window
import TnStyle 1.0
import "../ctrl"

// Base of every dialog: frame, caption, optional close button, content area.
// Centred on the window that opened it, destroyed once hidden.
TnBaseWin {
    id: win

    property var win_parent: null
    property string dialog_code: ""
    property Component contentRect: null
    property int beginWidth: 0
    property int beginHeight: 0
    property int flagsDef: Qt.FramelessWindowHint | Qt.NoDropShadowWindowHint | Qt.Tool
    property int captionSize: 22
    property alias captionText: caption.text
    property alias captionColor: caption.color
    property alias captionSeparatorVisible: separator.visible
    property alias rectBorder: frame.border
    property alias closeBntVisible: btnClose.visible
    property bool closeBntOnTop: false
    property alias contentTop: content.y

    signal bntCloseClick()
    // Emitted while the dialog is destroyed, for holders that keep a reference.
    signal dialogDestroyed()

    // True while this dialog is counted in win_parent's open dialogs.
    property bool countedOnParent: false

    flags: flagsDef
    modality: Qt.WindowModal
    width: 520 * scale_factor
    height: 220 * scale_factor

    function beginSizeProc() {
        const w = Math.trunc(beginWidth * scale_factor)
        const h = Math.trunc(beginHeight * scale_factor)
        win.width = w
        win.height = h
        win.minimumWidth = w
        win.maximumWidth = w
        win.minimumHeight = h
        win.maximumHeight = h
        moveParentCentre()
    }

    // The top-left corner for a w by h dialog centred on the parent rectangle p
    // and kept inside the screen rectangle s (x, y, width, height).
    function centredPos(p, w, h, s) {
        let x = Math.trunc(p.x + p.width / 2 - w / 2)
        let y = Math.trunc(p.y + p.height / 2 - h / 2)
        if (y < p.y)
            y = p.y
        if (x < p.x)
            x = p.x
        if (x < s.x)
            x = s.x
        if (x + w > s.x + s.width)
            x = s.x + s.width - w
        if (y + h > s.y + s.height)
            y = s.y + s.height - h
        return Qt.point(x, y)
    }

    // Centred on the parent, within the parent's screen.
    function moveParentCentre() {
        if (!win_parent)
            return
        const scr = win_parent.screen ? win_parent.screen : win.screen
        const pos = centredPos(Qt.rect(win_parent.x, win_parent.y, win_parent.width, win_parent.height),
                               win.width, win.height,
                               Qt.rect(scr.virtualX, scr.virtualY, scr.width, scr.height))
        win.x = pos.x
        win.y = pos.y
    }

    function releaseParent() {
        if (countedOnParent && win_parent && win_parent.dialogRunCount !== undefined)
            win_parent.dialogRunCount = Math.max(0, win_parent.dialogRunCount - 1)
        countedOnParent = false
    }

    Component.onCompleted: {
        if (win_parent) {
            if (win_parent.screen)
                win.screen = win_parent.screen
            if (win_parent.dialogRunCount !== undefined) {
                win_parent.dialogRunCount = win_parent.dialogRunCount + 1
                countedOnParent = true
            }
            moveParentCentre()
        }
        if (beginWidth > 0 && beginHeight > 0)
            beginSizeProc()
        win.raise()
        win.requestActivate()
    }

    // Also when the opener has closed meanwhile: a hidden dialog is never kept.
    onVisibleChanged: {
        if (!visible && typeof tndata !== "undefined") {
            releaseParent()
            destroyTimer.start()
        }
    }
    Component.onDestruction: {
        releaseParent()
        dialogDestroyed()
    }

    Timer {
        id: destroyTimer
        interval: 1
        onTriggered: win.destroy()
    }

    MouseAreaMoveWin {
        anchors.fill: parent
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        anchors.topMargin: win.isOSX ? 1 : 0
        color: "transparent"
        border.width: 1
        border.color: TnStyle.colorDialogWinBorder
        radius: (win.isOSX && win.modality !== Qt.NonModal) ? 10 * win.scale_factor : 0
    }

    Text {
        id: caption
        objectName: "caption"
        textFormat: Text.PlainText
        y: 5 * win.scale_factor
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        font.family: TnStyle.ocrFont
        font.pixelSize: Math.trunc(win.captionSize * win.scale_factor)
        color: TnStyle.colorWinCptText
        text: "caption"
    }

    Rectangle {
        id: separator
        y: caption.y + caption.height + 5 * win.scale_factor
        width: parent.width
        height: 1
        color: "white"
    }

    TnButtonCursor {
        id: btnClose
        objectName: "btnClose"
        visible: false
        enabled: visible
        width: TnStyle.winCtrlBtnSize * win.scale_factor
        height: width
        padding: 0
        x: win.isOSX ? 5 * win.scale_factor : parent.width - width - 5 * win.scale_factor
        y: win.closeBntOnTop ? 5 * win.scale_factor : caption.y + (caption.height - height) / 2
        z: 1
        focusPolicy: Qt.NoFocus
        onClicked: win.bntCloseClick()
        contentItem: Item {}
        background: Image {
            source: "qrc:/img/BtnClose.svg"
            sourceSize.width: btnClose.width
            sourceSize.height: btnClose.height
        }
    }

    Shortcut {
        sequence: "Esc"
        enabled: btnClose.visible
        onActivated: btnClose.clicked()
    }

    Loader {
        id: content
        objectName: "dialogContent"
        focus: true
        sourceComponent: win.contentRect
        anchors.top: separator.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 1
        anchors.topMargin: 0
    }
}
