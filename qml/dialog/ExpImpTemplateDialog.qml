import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Window
import Qt.labs.platform as Platform
import TnStyle 1.0
import LimitTypes 1.0
import "../win"
import "../ctrl"

// Limit templates, chart snapshots and Tarnex level templates written to and read from
// template files. The list is the hub's p_expTemplate; the files are the hub's business.
TnBaseDialogWin {
    id: win

    property var listView: null
    property var varType: null
    property var varLimitType: null
    property url loadFileName

    objectName: "ExpImpTemplateDialog"
    title: qsTr("Exp/Imp Template")
    captionText: qsTr("exp/imp template")
    beginWidth: 500
    beginHeight: 500
    width: beginWidth * scale_factor
    height: beginHeight * scale_factor
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    closeBntVisible: true
    captionSeparatorVisible: false

    readonly property string unknownError: qsTr("Unknown error. Please try again.")

    onBntCloseClick: win.hide()

    function typeCode() {
        return varType ? varType.currentIdStr : "l"
    }

    function limitType() {
        return varLimitType ? varLimitType.currentId : LimitTypes.vol
    }

    function refill() {
        tndata.setupExpTemplate(typeCode(), limitType())
        if (listView)
            listView.currentIndex = -1
    }

    function selectedName() {
        const m = tndata.p_expTemplate
        return m.data(m.index(listView.currentIndex, 0), Qt.UserRole + 1)
    }

    function exportClick() {
        if (!listView || listView.currentIndex < 0)
            return
        if (typeCode() === "s")
            tndata.prepareTemplate(listView.currentIndex)
        saveDialog("exp_template", qsTr("Save Template"), "tnt", "Tarnex Template (*.tnt)")
    }

    function deleteClick() {
        if (!listView || listView.currentIndex < 0 || typeCode() !== "s")
            return
        const dlg = questionDialogShow("DelSnap",
                                       qsTr("Are you sure you want to delete Snapshot ") + selectedName() + "?",
                                       qsTr("confirmation"), false)
        // Snapshot names may come from other users' files: never markup.
        if (dlg)
            dlg.plainTextOnly = true
    }

    function importFile(fileUrl) {
        const name = tndata.prepareImpTemplate(fileUrl)
        if (name === "") {
            infoDialogShow(unknownError, qsTr("FATAL"))
            return
        }
        loadFileName = fileUrl
        inputDialogShow("imp_name", "imp " + name, qsTr("Enter New Template Name"))
    }

    onFileDialogResult: function (dialog_code, fileName) {
        if (dialog_code !== "exp_template" || !listView)
            return
        if (!tndata.expTemplateProc(typeCode(), limitType(), listView.currentIndex, fileName))
            infoDialogShow(unknownError, qsTr("FATAL"))
    }

    onInputDialogResult: function (dialog_code, res, txt) {
        if (dialog_code !== "imp_name" || !res || txt === "")
            return
        const outcome = tndata.impTemplateProc(loadFileName, txt)
        if (outcome === "")
            infoDialogShow(unknownError, qsTr("FATAL"))
        else
            infoDialogShow(outcome, qsTr("INFO"))
    }

    onQuestionDialogResult: function (dialog_code, res) {
        if (dialog_code === "DelSnap" && res && listView && listView.currentIndex >= 0)
            tndata.deleteSnapshot(listView.currentIndex)
    }

    function openImport() {
        openHost.x = win.x + Math.trunc((win.width - openHost.width) / 2)
        openHost.y = win.y + Math.trunc((win.height - openHost.height) / 2)
        openHost.show()
        fDialog.open()
    }

    // Qt's own file dialog is drawn inside the window it opens on: in a window of its own
    // it is not squeezed into this one.
    Window {
        id: openHost
        objectName: "openFileWindow"
        visible: false
        title: fDialog.title
        width: 680 * win.scale_factor
        height: 480 * win.scale_factor
        minimumWidth: width
        minimumHeight: height
        color: TnStyle.colorWinBack
        flags: Qt.Dialog
        modality: Qt.WindowModal
        transientParent: win

        FileDialog {
            id: fDialog
            objectName: "fDialog"
            title: qsTr("Choose a template file")
            parentWindow: openHost
            fileMode: FileDialog.OpenFile
            options: FileDialog.DontUseNativeDialog
            defaultSuffix: "tnt"
            nameFilters: ["Tarnex Template (*.tnt)"]
            currentFolder: Platform.StandardPaths.writableLocation(Platform.StandardPaths.DocumentsLocation)
            onAccepted: {
                openHost.close()
                win.importFile(selectedFile)
            }
            onRejected: openHost.close()
        }
    }

    contentRect: FocusScope {
        id: itemContent
        focus: true

        // What the list header reads.
        readonly property real fontListSize: Math.trunc(16 * win.scale_factor)
        readonly property color headerFont: TnStyle.colorTextOrange
        readonly property real txtPadding: 2 * win.scale_factor

        Component.onCompleted: {
            win.listView = list
            win.varType = cbType
            win.varLimitType = cbLimitType
            win.refill()
        }

        Rectangle {
            id: topPanel
            objectName: "topPanel"
            width: parent.width
            height: Math.trunc(26 * win.scale_factor)
            gradient: Gradient {
                GradientStop { position: 0.0; color: TnStyle.colorRedPanel1 }
                GradientStop { position: 1.0; color: TnStyle.colorRedPanel2 }
            }

            TnBtnRed {
                id: btnExport
                objectName: "btnExport"
                anchors.left: parent.left
                height: parent.height
                baseWidth: 110
                alwaysScale: true
                rightBorder: true
                btnText: qsTr("Export")
                visible: list.currentIndex >= 0
                onClicked: win.exportClick()
            }

            TnBtnRed {
                objectName: "btnDelete"
                anchors.left: btnExport.right
                height: parent.height
                baseWidth: 110
                alwaysScale: true
                rightBorder: true
                btnText: qsTr("Delete")
                visible: list.currentIndex >= 0 && cbType.currentIdStr === "s"
                onClicked: win.deleteClick()
            }

            TnBtnRed {
                objectName: "btnImport"
                anchors.right: parent.right
                height: parent.height
                baseWidth: 110
                alwaysScale: true
                leftBorder: true
                btnText: qsTr("Import")
                onClicked: win.openImport()
            }
        }

        Row {
            id: selector
            objectName: "selector"
            anchors.top: topPanel.bottom
            anchors.topMargin: 1
            anchors.left: parent.left
            anchors.leftMargin: 5 * win.scale_factor
            anchors.right: parent.right
            anchors.rightMargin: 5 * win.scale_factor
            height: cbType.height + 4
            topPadding: 2
            bottomPadding: 2
            spacing: 5 * win.scale_factor

            TnComboBox {
                id: cbType
                objectName: "cbType"
                width: 180 * win.scale_factor
                isStringId: true
                isQmlModel: true
                autoScale: true
                toolTipText: qsTr("Template Type")
                currentIndex: 0
                model: ListModel {
                    ListElement { rname: "Limit"; rid: "l" }
                    ListElement { rname: "Snapshot"; rid: "s" }
                    ListElement { rname: "Tarnexing"; rid: "tn" }
                }
                onSelectedString: win.refill()
            }

            TnComboBox {
                id: cbLimitType
                objectName: "cbLimitType"
                width: 220 * win.scale_factor
                isQmlModel: true
                autoScale: true
                toolTipText: qsTr("Limit Type")
                currentIndex: 0
                visible: cbType.currentIdStr === "l"
                model: ListModel {
                    ListElement { rname: "Volume"; rid: LimitTypes.vol }
                    ListElement { rname: "Delta"; rid: LimitTypes.delta }
                    ListElement { rname: "Trades"; rid: LimitTypes.trades }
                    ListElement { rname: "Big Trade"; rid: LimitTypes.maxTrade }
                    ListElement { rname: "Bar Size"; rid: LimitTypes.barSize }
                    ListElement { rname: "Ticks Number"; rid: LimitTypes.ticks }
                    ListElement { rname: "Max Tick"; rid: LimitTypes.maxTick }
                    ListElement { rname: "Hidden Volume"; rid: LimitTypes.hideVol }
                    ListElement { rname: "Delta,%"; rid: LimitTypes.deltaPers }
                    ListElement { rname: "Sell/Buy Imbalance"; rid: LimitTypes.imbalanceBuySell }
                    ListElement { rname: "Average Volume"; rid: LimitTypes.avgVol }
                    ListElement { rname: "Max/Min Delta"; rid: LimitTypes.deltaMaxMin }
                }
                onSelected: win.refill()
            }
        }

        LimitDialogListHeader {
            id: header
            objectName: "header"
            anchors.top: selector.bottom
            anchors.topMargin: 1
            anchors.left: parent.left
            anchors.leftMargin: 1
            width: list.width - 2
            text: qsTr("Name")
        }

        ListView {
            id: list
            objectName: "templateList"
            anchors.top: header.bottom
            anchors.topMargin: 1
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            clip: true
            focus: true
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            highlightMoveDuration: 0
            currentIndex: -1
            model: tndata.p_expTemplate
            ScrollBar.vertical: TnScrollBar {}

            delegate: Rectangle {
                id: row

                required property int index
                required property string name_role

                objectName: "templateRow" + index
                width: ListView.view.width
                height: rowText.implicitHeight + 4
                color: index === list.currentIndex ? TnStyle.listSelect
                                                   : (index % 2 === 0 ? "transparent" : TnStyle.listBack2)

                Text {
                    id: rowText
                    objectName: "rowText"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.margins: 2
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    font.pixelSize: Math.trunc(16 * win.scale_factor)
                    color: TnStyle.colorTextOrange
                    text: row.name_role
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        if (list.currentIndex !== row.index)
                            list.currentIndex = row.index
                        list.forceActiveFocus()
                    }
                }
            }
        }
    }
}
