import QtQuick
import QtQuick.Controls
import QtQuick.Window
import TnStyle 1.0
import TnQmlType 1.0
import "../ctrl"

// Frame of every module window: caption bar with clock and window buttons, top panel,
// resize edges, footer marks, busy overlay; binds the controller at completion.
TnBaseWin {
    id: win

    property var winCtrl
    property string baseClass: ""
    property var pCtrlPanelItem
    property var pCtrlSymContract
    property int stayOnTop: Qt.Widget
    property bool hideCtrlPanel: false
    property bool independentMode: false
    property bool simulator: false
    property int accIdFilter: 0
    property bool allowIndex: true
    property bool allowAndOfDay: true
    property bool scaleButtonPanel: false
    property bool scaleFooterPanel: false
    property bool scaleControlPanel: false
    property real scale_factor_ctrl_panel: scaleControlPanel ? scale_factor_soft : 1
    property real scale_factor_footer_panel: scaleFooterPanel ? scale_factor_soft : 1
    property bool lBtnFull: true
    property int userVisibility: Window.Windowed
    property int userVisibilityAll: Window.Windowed
    property string captionText: ""
    property string captionShort: ""
    property int captionWidth: 0
    property bool closeAccepted: false
    // Set by the controller when it places the window from a saved record.
    property bool geometryRestored: false
    property alias txtTime: txtClock.text
    property alias timeVisible: txtClock.visible
    property alias topCtrlPanelVisible: topPanel.visible
    property alias btnApplyVisible: btnApply.visible
    property alias busyIndState: busyInd.visible
    property alias busyIndAllowMinimize: busyInd.allowMinimize
    property var winSymbolLookup: null
    property var winAlertDialog: null
    readonly property int flagsDef: Qt.FramelessWindowHint | Qt.NoDropShadowWindowHint

    // Layout values for the module documents.
    readonly property real topPanelTop: topPanel.y
    readonly property real topPanelHeight: topPanel.height
    readonly property real topPanelBottom: topPanel.y + topPanel.height
    readonly property real btnSetupLeft: topPanel.x + topRow.x + btnSetup.x
    readonly property real sizeMargin: 4 * scale_factor
    readonly property real sizeGripTop: win.height - sizeGrip.y
    readonly property real sizeGripLeft: win.width - sizeGrip.x + footerMarks.width
    property alias txtCaptionLeft: txtCaption.x
    property alias txtCaptionWidth: txtCaption.width
    property alias rectCptHeight: rectCpt.height
    readonly property real btnCloseTop: btnClose.y
    readonly property real btnMinWinLeft: btnMinWin.x
    readonly property real btnMaxWinRight: btnMaxWin.x + btnMaxWin.width

    function setWinVisibility(val) {
        userVisibilityAll = val
        if (isOSX) {
            win.visibility = val
        } else if (val === Window.Minimized) {
            win.showMinimized()
        } else {
            // Maximising is done by geometry: the controller fills the screen's free area.
            if (win.visibility === Window.Minimized)
                win.showNormal()
            if (winCtrl)
                winCtrl.setWinVisibility(val)
        }
    }

    function updateScaleFactor() {
        if (!tndata.p_globalProp)
            return
        scaleButtonPanel = tndata.p_globalProp.getBool("ScaleButtonPanel")
        scaleFooterPanel = tndata.p_globalProp.getBool("ScaleFooterPanel")
        scaleControlPanel = tndata.p_globalProp.getBool("ScaleControlPanel")
    }

    function minimizeWin() {
        btnMinWin.clicked()
    }

    function startBusy(allow_cancel, pPropress) { busyInd.startView(allow_cancel, pPropress) }
    function setBusyPropress(pPropress) { busyInd.setPropress(pPropress) }
    function stopBusy() { busyInd.stopView() }
    function disableBusyCancel() { busyInd.disableCancel() }
    function enableBusyCancel() { busyInd.enableCancel() }

    function propertyDialogShow(pType, pCptText, pModel, pIsHotkey) {
        propertyDialogShow2(pType, pCptText, pModel, pIsHotkey, false)
    }

    function propertyDialogShow2(pType, pCptText, pModel, pIsHotkey, pWithRestoreDef) {
        createChildWin("../dialog/PropertyDialog.qml", {
            win_parent: win, propType: pType, captionText: pCptText, model: pModel,
            isHotkey: pIsHotkey, withRestoreDef: pWithRestoreDef
        })
    }

    function limitDialogShow(pType, pCptText, pModel, pLimitList) {
        createChildWin("../dialog/LimitDialog.qml", {
            win_parent: win, propType: pType, captionText: pCptText, model: pModel,
            limitList: pLimitList
        })
    }

    function alertDialogShow(pSymbolText, pMsgText, pCopyLine) {
        if (winAlertDialog) {
            winAlertDialog.symbolText = pSymbolText
            winAlertDialog.msgText = pMsgText
            winAlertDialog.copyLine = pCopyLine
            winAlertDialog.tnWinActivate()
            return
        }
        if (isDialogRun)
            return
        const dlg = createChildWin("../dialog/AlertDialog.qml", {
            win_parent: win, captionText: txtCaption.text, symbolText: pSymbolText,
            msgText: pMsgText, copyLine: pCopyLine
        })
        if (!dlg)
            return
        winAlertDialog = dlg
        dlg.Component.destruction.connect(function () { win.winAlertDialog = null })
        // The open alert does not count as a running dialog of the window.
        dialogRunCount = 0
    }

    function alertDialogClose() {
        if (winAlertDialog)
            winAlertDialog.visible = false
    }

    function symbolLookupShow() {
        if (winSymbolLookup) {
            winSymbolLookup.tnWinActivate()
            return
        }
        const dlg = createChildWin("../dialog/SymbolLookup.qml", {
            win_parent: win, accIdFilter: accIdFilter, allowIndex: allowIndex,
            allowAndOfDay: allowAndOfDay
        })
        if (!dlg)
            return
        winSymbolLookup = dlg
        dlg.Component.destruction.connect(function () { win.winSymbolLookup = null })
    }

    function setContractVisible(pVisible, pSelectId, pCurrentContract) {
        if (!pCtrlSymContract)
            return
        pCtrlSymContract.resetSelect()
        pCtrlSymContract.visible = pVisible
        if (pVisible) {
            pCtrlSymContract.idCurrentContract = pCurrentContract
            pCtrlSymContract.setVal(pSelectId)
        }
    }

    function tnRequestActivate() {
        if (win.visibility === Window.Minimized)
            setWinVisibility(userVisibility)
        tnWinActivate()
        blinkTimer.tick = 0
        if (!blinkTimer.running)
            blinkTimer.start()
    }

    function openSetupMenu(x, y) {
        const p = win.contentItem.mapFromGlobal(x, y)
        loaderMenuSetup.x = p.x
        loaderMenuSetup.y = p.y
        loaderMenuSetup.active = true
        loaderMenuSetup.item.open()
    }

    function openContextMenu(x, y) {
        const p = win.contentItem.mapFromGlobal(x, y)
        loaderContextMenu.x = p.x
        loaderContextMenu.y = p.y
        loaderContextMenu.active = true
        loaderContextMenu.item.open()
    }

    function openSetupMenuFromButton() {
        btnSetup.isChecked = true
        loaderMenuSetup.x = 0
        loaderMenuSetup.y = 0
        loaderMenuSetup.active = true
        const menu = loaderMenuSetup.item
        menu.open()
        const g = btnSetup.mapToGlobal(btnSetup.width - menu.implicitWidth, btnSetup.height)
        const p = win.contentItem.mapFromGlobal(g.x, g.y)
        loaderMenuSetup.x = p.x
        loaderMenuSetup.y = p.y
    }

    function callQmlDestroyed() {
        if (winCtrl)
            winCtrl.qmlDestroyed()
    }

    // The control panel's symbol box, found by its name.
    function findSymSelect(item) {
        if (!item)
            return null
        if (item.objectName === "symSelect" && typeof item.takeTyped === "function")
            return item
        for (var i = 0; i < item.children.length; ++i) {
            var found = findSymSelect(item.children[i])
            if (found)
                return found
        }
        return null
    }

    // An Apply waits for the typed instrument's details.
    property bool applyAfterBusy: false

    function applyClick() {
        if (busyInd.visible || !winCtrl)
            return
        // A symbol typed but not picked is taken by its name; one that names no instrument
        // here is said, not silently left in the box.
        const sel = findSymSelect(pCtrlPanelItem)
        const took = sel ? sel.takeTyped() : 0
        if (took < 0) {
            infoDialogShow(qsTr("No instrument \"%1\" can be shown here. Pick one from the list under the symbol box.")
                           .arg(sel.typedText()))
            return
        }
        // The instrument's details are still asked for: the Apply follows its selection.
        if (took > 0 && busyInd.visible) {
            applyAfterBusy = true
            return
        }
        btnApply.forceActiveFocus()
        btnApply.cursorWait = true
        winCtrl.onApplyClick()
        btnApply.cursorWait = false
    }

    function applyFlags() {
        win.flags = flagsDef | stayOnTop
    }

    width: 800 * scale_factor
    height: 600 * scale_factor
    minimumWidth: 200 * scale_factor
    minimumHeight: 200 * scale_factor
    flags: flagsDef
    title: captionShort

    onStayOnTopChanged: applyFlags()
    onVisibilityChanged: {
        if (userVisibilityAll === Window.Minimized && win.visibility !== Window.Minimized)
            userVisibilityAll = win.visibility
        if (isOSX || isLinux)
            applyFlags()
    }
    onHideCtrlPanelChanged: if (pCtrlPanelItem) pCtrlPanelItem.visible = !hideCtrlPanel
    onScale_factorChanged: if (winCtrl) winCtrl.setScaleFactor(scale_factor)
    // No hub once it has gone at exit.
    onActiveChanged: if (active && tndata) tndata.setActiveWin(objectName)

    onQuestionDialogResult: function (dialog_code, res) {
        if (dialog_code === "close") {
            closeAccepted = res
            if (res)
                tndata.closeRequestReplay(winCtrl)
        } else if (winCtrl) {
            winCtrl.questionDialogResultBase(dialog_code, res)
        }
    }
    onInputDialogResult: function (dialog_code, res, txt) {
        if (winCtrl)
            winCtrl.inputDialogResultBase(dialog_code, res, txt)
    }

    onClosing: function (close) {
        close.accepted = closeAccepted
        if (!closeAccepted)
            tndata.closeRequest(winCtrl)
    }

    Component.onCompleted: {
        win.transientParent = null
        updateScaleFactor()
        setWinCenter()
        winCtrl = tndata.winCtrlByObjName(objectName)
        if (winCtrl) {
            captionShort = winCtrl.getShortName()
            captionText = winCtrl.getViewName().toLowerCase()
        }
        captionWidth = captionMetrics.advanceWidth
        win.title = captionShort
        if (winCtrl) {
            winCtrl.qmlCompleated(win)
            winCtrl.setScaleFactor(scale_factor)
        }
    }

    Component.onDestruction: {
        if (winCtrl)
            winCtrl.qmlDestroyed()
        if (typeof tndata !== "undefined" && tndata)
            tndata.destroyPage(objectName)
    }

    TextMetrics {
        id: captionMetrics
        font: txtCaption.font
        text: win.captionText
    }

    Timer {
        id: blinkTimer
        property int tick: 0
        interval: 150
        repeat: true
        onTriggered: {
            tick += 1
            if (tick > 3) {
                frame.border.color = "#454545"
                stop()
            } else {
                frame.border.color = Qt.colorEqual(frame.border.color, "#454545")
                        ? TnStyle.colorTextOrange : "#454545"
            }
        }
    }

    // Named actions; the controller sets their shortcuts from the global hotkeys.
    Action { objectName: "btnSetupAct"; onTriggered: win.openSetupMenuFromButton() }
    Action { id: applyAction; objectName: "btnApplyAct"; onTriggered: win.applyClick() }
    Action { objectName: "actCloneWindow"; onTriggered: if (winCtrl) winCtrl.setupMenuProc("clone_window", "") }
    Action { objectName: "actHideControlPanel"; onTriggered: if (winCtrl) winCtrl.setupMenuProc("hide_ctrl_panel", "") }
    Action { objectName: "actHideGlobalLines"; onTriggered: if (winCtrl) winCtrl.setupMenuProc("hide_global_lines", "") }
    Action { objectName: "actHideTradingPanel"; onTriggered: if (winCtrl) winCtrl.setupMenuProc("hide_trading_panel", "") }
    Action { objectName: "actHideBizEdoru"; onTriggered: if (winCtrl) winCtrl.setupMenuProc("hide_big_trade", "") }
    Action { objectName: "actStayOnTop"; onTriggered: if (winCtrl) winCtrl.setupMenuProc("stay_on_top", "") }
    Action { objectName: "actDesktop"; onTriggered: if (winCtrl) winCtrl.setupMenuProc("desktop", "") }
    Action { objectName: "actSymbolLookup"; onTriggered: if (winCtrl) winCtrl.setupMenuProc("symbol_lookup", "") }
    Action { objectName: "actStopLocalAlerts"; onTriggered: if (winCtrl) winCtrl.setupMenuProc("stop_local_alerts", "") }
    Action { objectName: "actCrosshair"; onTriggered: if (winCtrl) winCtrl.hotkeyCrosshair() }
    Action { objectName: "actLinePaste"; onTriggered: if (winCtrl) winCtrl.setupMenuProc("paste", "user_line") }
    Action { objectName: "actDeltaTickDirect"; onTriggered: if (winCtrl && winCtrl.p_DeltaType !== undefined) winCtrl.p_DeltaType = TnQmlType.DtTickDirect }
    Action { objectName: "actDeltaAggressor"; onTriggered: if (winCtrl && winCtrl.p_DeltaType !== undefined) winCtrl.p_DeltaType = TnQmlType.DtAggressor }
    Action { shortcut: "Ctrl+Z"; onTriggered: if (winCtrl) winCtrl.userLineUndo(true) }
    Action { shortcut: "Ctrl+Shift+Z"; onTriggered: if (winCtrl) winCtrl.userLineUndo(false) }

    Rectangle {
        id: frame
        objectName: "winFrame"
        anchors.fill: parent
        color: "transparent"
        border.width: 1
        border.color: TnStyle.colorWinBorder
        z: 1
    }

    Rectangle {
        id: rectCpt
        objectName: "captionBar"
        x: 1
        y: 1
        width: win.width - 2
        height: txtCaption.implicitHeight + 10 * scale_factor_soft
        color: "transparent"

        MouseArea {
            id: moveArea
            property bool moving: false
            anchors.fill: parent
            onPressed: function (mouse) {
                if (mouse.modifiers === Qt.AltModifier) {
                    btnMaxWin.clicked()
                } else {
                    moving = true
                    win.startSystemMove()
                }
                if (winCtrl)
                    winCtrl.winActivate()
            }
            onReleased: moving = false
            onPositionChanged: if (userVisibility === Window.Maximized) userVisibility = Window.Windowed
        }

        Text {
            id: txtCaption
            objectName: "txtCaption"
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            y: 5 * scale_factor_soft
            font.family: TnStyle.ocrFont
            font.pixelSize: Math.trunc(22 * scale_factor_soft)
            color: TnStyle.colorWinCptText
            text: rectCpt.width - txtClock.width - 3 * btnClose.width >= win.captionWidth
                  ? win.captionText : win.captionShort
        }

        Text {
            id: txtClock
            objectName: "txtTime"
            textFormat: Text.PlainText
            y: 5 * scale_factor_soft
            x: win.isOSX ? parent.width - width - 5 * scale_factor_soft : 5 * scale_factor_soft
            font.family: TnStyle.ocrFont
            font.pixelSize: Math.trunc(18 * scale_factor_soft)
            color: TnStyle.colorRedBntText
        }

        Row {
            id: winButtons
            spacing: 5 * scale_factor_soft
            anchors.verticalCenter: txtCaption.verticalCenter
            x: win.isOSX ? 5 * scale_factor_soft : parent.width - width - 5 * scale_factor_soft

            TnButtonCursor {
                id: btnMinWin
                objectName: "btnMinWin"
                width: TnStyle.winCtrlBtnSize * scale_factor
                height: width
                padding: 0
                onClicked: {
                    if (win.isOSX)
                        win.flags = Qt.CustomizeWindowHint | Qt.WindowMinimizeButtonHint
                    win.userVisibilityAll = Window.Minimized
                    win.showMinimized()
                }
                contentItem: Item {}
                background: Image {
                    source: "qrc:/img/BtnMin.svg"
                    sourceSize.width: btnMinWin.width
                    sourceSize.height: btnMinWin.height
                }
            }
            TnButtonCursor {
                id: btnMaxWin
                objectName: "btnMaxWin"
                width: TnStyle.winCtrlBtnSize * scale_factor
                height: width
                padding: 0
                onClicked: {
                    const target = win.userVisibility !== Window.Maximized ? Window.Maximized
                                                                           : Window.Windowed
                    win.setWinVisibility(target)
                    win.userVisibility = target
                    win.raise()
                }
                contentItem: Item {}
                background: Image {
                    source: win.userVisibility !== Window.Maximized ? "qrc:/img/BtnMax.svg"
                                                                    : "qrc:/img/BtnNormal.svg"
                    sourceSize.width: btnMaxWin.width
                    sourceSize.height: btnMaxWin.height
                }
            }
            TnButtonCursor {
                id: btnClose
                objectName: "btnClose"
                width: TnStyle.winCtrlBtnSize * scale_factor
                height: width
                padding: 0
                onClicked: win.close()
                contentItem: Item {}
                background: Image {
                    source: "qrc:/img/BtnClose.svg"
                    sourceSize.width: btnClose.width
                    sourceSize.height: btnClose.height
                }
            }
        }
    }

    Rectangle {
        id: topPanel
        objectName: "topPanel"
        x: 1
        y: rectCpt.y + rectCpt.height
        width: win.width - 2
        height: 26 * (win.scaleButtonPanel ? win.scale_factor_soft : 1)
        gradient: Gradient {
            GradientStop { position: 0.0; color: TnStyle.colorRedPanel1 }
            GradientStop { position: 1.0; color: TnStyle.colorRedPanel2 }
        }

        Row {
            id: topRow
            anchors.right: parent.right
            anchors.rightMargin: 1
            height: parent.height
            spacing: 0

            TnBtnRed {
                id: btnSetup
                objectName: "btnSetup"
                height: topRow.height
                btnText: win.lBtnFull ? "setup" : "s"
                baseWidth: win.lBtnFull ? 90 : 30
                leftBorder: true
                txtCheckedColor: TnStyle.menuBtnTxtCheckedColor
                backCheckedColor: TnStyle.menuBtnBackCheckedColor
                backCheckedColorTo: TnStyle.menuBtnBackCheckedColorTo
                onClicked: win.openSetupMenuFromButton()
            }
            TnBtnRed {
                id: btnWinList
                objectName: "btnWinList"
                height: topRow.height
                btnText: win.lBtnFull ? "window" : "w"
                baseWidth: win.lBtnFull ? 115 : 30
                leftBorder: true
                txtCheckedColor: TnStyle.menuBtnTxtCheckedColor
                backCheckedColor: TnStyle.menuBtnBackCheckedColor
                backCheckedColorTo: TnStyle.menuBtnBackCheckedColorTo
                onClicked: {
                    btnWinList.isChecked = true
                    loaderMenuWindow.active = true
                    const menu = loaderMenuWindow.item
                    menu.open()
                    loaderMenuWindow.x = btnWinList.width - menu.implicitWidth
                    loaderMenuWindow.y = btnWinList.height
                    menu.showCurrent()
                }

                Loader {
                    id: loaderMenuWindow
                    active: false
                    source: "qrc:/qml/loader/BaseModuleWinMenuWindow.qml"
                    Component.onCompleted: win.activeChanged.connect(function () {
                        if (loaderMenuWindow.item)
                            loaderMenuWindow.item.close()
                    })
                }
            }
            TnBtnRed {
                id: btnApply
                objectName: "btnApply"
                visible: false
                height: topRow.height
                btnText: win.lBtnFull ? "Apply" : "A"
                baseWidth: win.lBtnFull ? 70 : 40
                leftBorder: true
                toolTipText: qsTr("Apply & Load")
                             + (applyAction.shortcut ? " (" + applyAction.shortcut + ")" : "")
                toolTipDelay: 1000
                onClicked: win.applyClick()
            }
        }
    }

    Loader {
        id: loaderMenuSetup
        active: false
        source: "qrc:/qml/loader/BaseModuleWinMenuSetup.qml"
        Component.onCompleted: win.activeChanged.connect(function () {
            if (loaderMenuSetup.item)
                loaderMenuSetup.item.close()
        })
    }

    Loader {
        id: loaderContextMenu
        active: false
        source: "qrc:/qml/loader/BaseModuleWinContextMenu.qml"
        Component.onCompleted: win.activeChanged.connect(function () {
            if (loaderContextMenu.item)
                loaderContextMenu.item.close()
        })
    }

    // Resize edges and grip: the window system resizes.
    MouseArea {
        objectName: "edgeTop"
        x: 0; y: 0; width: win.width; height: 4 * scale_factor
        cursorShape: Qt.SizeVerCursor
        onPressed: { win.startSystemResize(Qt.TopEdge); if (userVisibility === Window.Maximized) userVisibility = Window.Windowed }
    }
    MouseArea {
        objectName: "edgeBottom"
        x: 0; y: win.height - height; width: sizeGrip.x; height: 4 * scale_factor
        cursorShape: Qt.SizeVerCursor
        onPressed: { win.startSystemResize(Qt.BottomEdge); if (userVisibility === Window.Maximized) userVisibility = Window.Windowed }
    }
    MouseArea {
        objectName: "edgeLeft"
        x: 0; y: 0; width: 4 * scale_factor; height: win.height
        cursorShape: Qt.SizeHorCursor
        onPressed: { win.startSystemResize(Qt.LeftEdge); if (userVisibility === Window.Maximized) userVisibility = Window.Windowed }
    }
    MouseArea {
        objectName: "edgeRight"
        x: win.width - width; y: 0; width: 4 * scale_factor; height: sizeGrip.y
        cursorShape: Qt.SizeHorCursor
        onPressed: { win.startSystemResize(Qt.RightEdge); if (userVisibility === Window.Maximized) userVisibility = Window.Windowed }
    }

    Image {
        id: sizeGrip
        objectName: "sizeGrip"
        source: "qrc:/img/SizeGrip.svg"
        width: 21 * win.scale_factor_footer_panel
        height: width
        sourceSize.width: width
        sourceSize.height: height
        x: win.width - width - 3 * win.scale_factor_footer_panel
        y: win.height - height - 3 * win.scale_factor_footer_panel
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.SizeFDiagCursor
            onPressed: {
                win.startSystemResize(Qt.RightEdge | Qt.BottomEdge)
                if (userVisibility === Window.Maximized)
                    userVisibility = Window.Windowed
            }
        }
    }

    Row {
        id: footerMarks
        objectName: "footerMarks"
        spacing: 4 * win.scale_factor_footer_panel
        x: sizeGrip.x - 1 - width
        y: sizeGrip.y + 1
        height: win.height - y
        Text {
            objectName: "txtIndependentMode"
            textFormat: Text.PlainText
            visible: win.independentMode
            text: qsTr("Independent")
            color: TnStyle.colorTextOrange
            font.pixelSize: Math.trunc(15 * win.scale_factor_footer_panel)
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            objectName: "txtSimulator"
            textFormat: Text.PlainText
            visible: win.simulator
            text: qsTr("Replay")
            color: "red"
            font.pixelSize: Math.trunc(15 * win.scale_factor_footer_panel)
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Rectangle {
        objectName: "footerSeparator"
        x: 1
        width: win.width - 2
        height: 1
        y: sizeGrip.y - 1
        color: TnStyle.colorSeparator
    }

    TnBusyInd {
        id: busyInd
        objectName: "busyInd"
        anchors.fill: parent
        onCancelClick: if (winCtrl) winCtrl.loadingCancel()
        // Late: the overlay goes before the controller takes the instrument.
        onVisibleChanged: if (!visible && win.applyAfterBusy) {
            win.applyAfterBusy = false
            Qt.callLater(win.applyClick)
        }
    }
}
