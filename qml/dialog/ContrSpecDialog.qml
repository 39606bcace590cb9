import QtQuick
import QtQuick.Controls
import QtQuick.Window
import TnStyle 1.0
import "../win"
import "../ctrl"

// The contract details of the opening window's instrument: the rows of its controller's
// p_contrSpec, names and values as texts (the values come from the server: plain text).
TnBaseDialogWin {
    id: win

    objectName: "ContrSpecDialog"
    title: qsTr("Contract Specification")
    captionText: qsTr("contract specification")
    closeBntVisible: true
    beginWidth: 500
    beginHeight: 500

    onBntCloseClick: win.hide()

    contentRect: FocusScope {
        id: page
        focus: true

        ListView {
            id: list
            objectName: "list"

            readonly property real fontListSize: Math.trunc(16 * win.scale_factor)
            readonly property real txtPadding: 2 * win.scale_factor

            anchors.fill: parent
            anchors.topMargin: txtPadding
            clip: true
            focus: true
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            highlightFollowsCurrentItem: false
            currentIndex: -1
            model: win.win_parent && win.win_parent.winCtrl ? win.win_parent.winCtrl.p_contrSpec : null

            ScrollBar.vertical: TnScrollBar {}

            delegate: Rectangle {
                id: rowItem
                required property int index
                required property string name_role
                required property string value_role

                objectName: "specRow" + index
                width: list.width - 2
                height: txtNameRow.height
                color: list.currentIndex === index ? TnStyle.listSelect
                                                   : (index % 2 === 0 ? "transparent" : TnStyle.listBack2)

                Row {
                    spacing: 1
                    TnCellText {
                        id: txtNameRow
                        objectName: "txtNameRow"
                        textFormat: Text.PlainText
                        width: rowItem.width - txtValue.width - 1
                        leftPadding: 5 * win.scale_factor
                        rightPadding: list.txtPadding
                        topPadding: list.txtPadding
                        bottomPadding: list.txtPadding
                        elide: Text.ElideRight
                        font.pixelSize: list.fontListSize
                        color: TnStyle.colorTextOrange
                        text: rowItem.name_role
                    }
                    TnCellText {
                        id: txtValue
                        objectName: "txtValue"
                        textFormat: Text.PlainText
                        width: Math.trunc(250 * win.scale_factor)
                        padding: list.txtPadding
                        elide: Text.ElideRight
                        font.pixelSize: list.fontListSize
                        color: TnStyle.colorTextOrange
                        text: rowItem.value_role
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: list.currentIndex = rowItem.index
                }
            }
        }
    }
}
