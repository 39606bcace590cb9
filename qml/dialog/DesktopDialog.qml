import QtQuick
import QtQuick.Controls
import QtQuick.Window
import TnStyle 1.0
import "../win"
import "../ctrl"

// The user's desktops: a click rearranges the open windows, "Apply" and "New" store the
// current arrangement. The list and its selection are the hub's desktopModel.
TnBaseDialogWin {
    id: win

    objectName: "DesktopDialog"
    title: qsTr("Desktop")
    captionText: qsTr("desktop")
    beginWidth: 250
    beginHeight: 200
    width: beginWidth * scale_factor
    height: beginHeight * scale_factor
    closeBntVisible: true
    captionSeparatorVisible: false
    modality: Qt.NonModal
    flags: flagsDef | Qt.WindowStaysOnTopHint
    rectBorder.color: TnStyle.colorWinBorder

    onBntCloseClick: win.hide()

    onInputDialogResult: function (dialog_code, res, txt) {
        if (dialog_code !== "newDesktopName" || !res || txt === "" || !desktopModel)
            return
        desktopModel.addRow(txt)
        tndata.saveDesktop()
    }

    onQuestionDialogResult: function (dialog_code, res) {
        if (dialog_code !== "delDesktop" || !res || !desktopModel)
            return
        desktopModel.delRow(desktopModel.currentRow)
    }

    function hasSelection() {
        return !!desktopModel && desktopModel.currentRow >= 0
    }

    function applyClick() {
        if (!hasSelection()) {
            infoDialogShow(qsTr("The desktop is not selected."))
            return
        }
        tndata.saveDesktop()
        infoDialogShow(qsTr("Completed."), qsTr("INFO"))
    }

    function newClick() {
        inputDialogShow("newDesktopName", "", qsTr("Enter Desktop Name"))
    }

    function deleteClick() {
        if (!hasSelection()) {
            infoDialogShow(qsTr("The desktop is not selected."))
            return
        }
        const name = desktopModel.data(desktopModel.index(desktopModel.currentRow, 0), 0)
        const dlg = questionDialogShow("delDesktop",
                                       qsTr("Are you sure you want to delete desktop") + " " + name + "?",
                                       qsTr("confirmation"), false)
        // The name is the user's own text: never read as markup.
        if (dlg)
            dlg.plainTextOnly = true
    }

    function rowClick(row) {
        if (desktopModel && row !== desktopModel.currentRow) {
            desktopModel.currentRow = row
            tndata.loadDesktop()
        }
    }

    contentRect: FocusScope {
        id: content
        focus: true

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
                objectName: "btnApply"
                anchors.left: parent.left
                height: parent.height
                baseWidth: 70
                alwaysScale: true
                rightBorder: true
                btnText: qsTr("Apply")
                onClicked: win.applyClick()
            }

            TnBtnRed {
                id: btnNew
                objectName: "btnNew"
                anchors.right: parent.right
                height: parent.height
                baseWidth: 70
                alwaysScale: true
                leftBorder: true
                btnText: qsTr("New")
                onClicked: win.newClick()
            }

            TnBtnRed {
                objectName: "btnDelete"
                anchors.right: btnNew.left
                anchors.rightMargin: 1
                height: parent.height
                baseWidth: 70
                alwaysScale: true
                leftBorder: true
                btnText: qsTr("Delete")
                onClicked: win.deleteClick()
            }
        }

        ListView {
            id: list
            objectName: "desktopList"
            anchors.top: topPanel.bottom
            anchors.topMargin: 1
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            clip: true
            focus: true
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            highlightMoveDuration: 0
            highlightFollowsCurrentItem: true
            model: desktopModel
            currentIndex: desktopModel ? desktopModel.currentRow : -1
            ScrollBar.vertical: TnScrollBar {}

            delegate: Rectangle {
                id: row

                required property int index
                required property string display
                // Taken from the model, so a selection made elsewhere shows at once.
                readonly property bool selected: !!desktopModel && index === desktopModel.currentRow

                objectName: "desktopRow" + index
                width: ListView.view.width
                height: rowText.implicitHeight + 4
                color: selected ? TnStyle.listSelect : (index % 2 === 0 ? "transparent" : TnStyle.listBack2)

                Text {
                    id: rowText
                    objectName: "rowText"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 5 * win.scale_factor
                    anchors.rightMargin: 5 * win.scale_factor
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    font.pixelSize: Math.trunc(16 * win.scale_factor)
                    color: TnStyle.colorTextOrange
                    text: row.display
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        win.rowClick(row.index)
                        list.forceActiveFocus()
                    }
                }
            }
        }

        TnButtonCursor {
            id: btnUp
            objectName: "btnUp"
            x: parent.width - width - 5 * win.scale_factor
            y: Math.trunc(parent.height / 2) - height - 5 * win.scale_factor
            z: 1
            width: 2 * upText.implicitWidth
            height: upText.implicitHeight
            padding: 0
            focusPolicy: Qt.NoFocus
            onClicked: if (desktopModel) desktopModel.moveRow(-1)
            contentItem: Text {
                id: upText
                textFormat: Text.PlainText
                text: "↑"
                color: TnStyle.colorTextOrange
                font.pixelSize: Math.trunc(21 * win.scale_factor)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle { color: "transparent" }
        }

        TnButtonCursor {
            objectName: "btnDown"
            x: parent.width - width - 5 * win.scale_factor
            y: Math.trunc(parent.height / 2) + 5 * win.scale_factor
            z: 1
            width: 2 * downText.implicitWidth
            height: downText.implicitHeight
            padding: 0
            focusPolicy: Qt.NoFocus
            onClicked: if (desktopModel) desktopModel.moveRow(1)
            contentItem: Text {
                id: downText
                textFormat: Text.PlainText
                text: "↓"
                color: TnStyle.colorTextOrange
                font.pixelSize: Math.trunc(21 * win.scale_factor)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle { color: "transparent" }
        }
    }
}
