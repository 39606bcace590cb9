import QtQuick
import QtQuick.Window
import TnStyle 1.0
import "../win"
import "../ctrl"

// Orders a new evaluation account at the partner firm: the begin date, the account size,
// a promo code and the firm's rules and terms; the postal address the first time.
TnBaseDialogWin {
    id: win

    readonly property var ctrl: win_parent ? win_parent.winCtrl : null
    // Decided when the dialog is made, before the base fixes its size.
    readonly property bool askAddr: ctrl ? !ctrl.p_IsSetAddr : false
    readonly property string country: ctrl ? ctrl.p_Country : ""
    readonly property bool stateList: askAddr && (country === "CA" || country === "USA")

    // A day as the controller reads it, whatever the local time zone.
    function dayArg(d) {
        return new Date(d.getUTCFullYear(), d.getUTCMonth(), d.getUTCDate(), 12)
    }

    // Only the firm's own web pages open.
    function openLink(link) {
        if (/^https?:\/\//.test(link))
            Qt.openUrlExternally(link)
    }

    title: qsTr("Start New Account")
    captionText: qsTr("NEW ACCOUNT")
    captionSize: 29
    closeBntVisible: true
    closeBntOnTop: true
    captionSeparatorVisible: false
    beginWidth: askAddr ? 690 : 430
    beginHeight: 360
    width: beginWidth
    height: beginHeight

    onBntCloseClick: win.hide()

    ListModel {
        id: modelCAlist
        ListElement { rname: "Alberta"; rid: "Alberta" }
        ListElement { rname: "British Columbia"; rid: "British Columbia" }
        ListElement { rname: "Manitoba"; rid: "Manitoba" }
        ListElement { rname: "New Brunswick"; rid: "New Brunswick" }
        ListElement { rname: "Newfoundland"; rid: "Newfoundland" }
        ListElement { rname: "Nova Scotia"; rid: "Nova Scotia" }
        ListElement { rname: "Nunavut"; rid: "Nunavut" }
        ListElement { rname: "Northwest Territories"; rid: "Northwest Territories" }
        ListElement { rname: "Ontario"; rid: "Ontario" }
        ListElement { rname: "Prince Edward Island"; rid: "Prince Edward Island" }
        ListElement { rname: "Quebec"; rid: "Quebec" }
        ListElement { rname: "Saskatchewan"; rid: "Saskatchewan" }
        ListElement { rname: "Yukon"; rid: "Yukon" }
    }

    ListModel {
        id: modelUSlist
        ListElement { rname: "Alaska"; rid: "Alaska" }
        ListElement { rname: "Alabama"; rid: "Alabama" }
        ListElement { rname: "Arkansas"; rid: "Arkansas" }
        ListElement { rname: "Arizona"; rid: "Arizona" }
        ListElement { rname: "California"; rid: "California" }
        ListElement { rname: "Colorado"; rid: "Colorado" }
        ListElement { rname: "Connecticut"; rid: "Connecticut" }
        ListElement { rname: "Washington DC"; rid: "Washington DC" }
        ListElement { rname: "Delaware"; rid: "Delaware" }
        ListElement { rname: "Florida"; rid: "Florida" }
        ListElement { rname: "Georgia"; rid: "Georgia" }
        ListElement { rname: "Hawaii"; rid: "Hawaii" }
        ListElement { rname: "Iowa"; rid: "Iowa" }
        ListElement { rname: "Idaho"; rid: "Idaho" }
        ListElement { rname: "Illinois"; rid: "Illinois" }
        ListElement { rname: "Indiana"; rid: "Indiana" }
        ListElement { rname: "Kansas"; rid: "Kansas" }
        ListElement { rname: "Kentucky"; rid: "Kentucky" }
        ListElement { rname: "Louisiana"; rid: "Louisiana" }
        ListElement { rname: "Massachusetts"; rid: "Massachusetts" }
        ListElement { rname: "Maryland"; rid: "Maryland" }
        ListElement { rname: "Maine"; rid: "Maine" }
        ListElement { rname: "Michigan"; rid: "Michigan" }
        ListElement { rname: "Minnesota"; rid: "Minnesota" }
        ListElement { rname: "Missouri"; rid: "Missouri" }
        ListElement { rname: "Mississippi"; rid: "Mississippi" }
        ListElement { rname: "Montana"; rid: "Montana" }
        ListElement { rname: "North Carolina"; rid: "North Carolina" }
        ListElement { rname: "North Dakota"; rid: "North Dakota" }
        ListElement { rname: "Nebraska"; rid: "Nebraska" }
        ListElement { rname: "New Hampshire"; rid: "New Hampshire" }
        ListElement { rname: "New Jersey"; rid: "New Jersey" }
        ListElement { rname: "New Mexico"; rid: "New Mexico" }
        ListElement { rname: "Nevada"; rid: "Nevada" }
        ListElement { rname: "New York"; rid: "New York" }
        ListElement { rname: "Ohio"; rid: "Ohio" }
        ListElement { rname: "Oklahoma"; rid: "Oklahoma" }
        ListElement { rname: "Oregon"; rid: "Oregon" }
        ListElement { rname: "Pennsylvania"; rid: "Pennsylvania" }
        ListElement { rname: "Rhode Island"; rid: "Rhode Island" }
        ListElement { rname: "South Carolina"; rid: "South Carolina" }
        ListElement { rname: "South Dakota"; rid: "South Dakota" }
        ListElement { rname: "Tennessee"; rid: "Tennessee" }
        ListElement { rname: "Texas"; rid: "Texas" }
        ListElement { rname: "Utah"; rid: "Utah" }
        ListElement { rname: "Virginia"; rid: "Virginia" }
        ListElement { rname: "Vermont"; rid: "Vermont" }
        ListElement { rname: "Washington"; rid: "Washington" }
        ListElement { rname: "Wisconsin"; rid: "Wisconsin" }
        ListElement { rname: "West Virginia"; rid: "West Virginia" }
        ListElement { rname: "Wyoming"; rid: "Wyoming" }
    }

    contentRect: Item {
        id: page

        readonly property real sf: win.scale_factor
        readonly property real rowHeight: cbPackage.contentHeight
        readonly property real captionGap: 5 * sf

        function placeOrder() {
            if (!swTerms.checked || !win.ctrl || cbPackage.currentIndex < 0)
                return
            if (win.askAddr) {
                const city = txtCity.text.trim()
                const addr = txtAddr.text.trim()
                const zip = txtZip.text.trim()
                if (city === "" || addr === "" || zip === ""
                        || (win.stateList && cbState.currentIndex < 0)) {
                    win.infoDialogShow(qsTr("Please enter all fields"))
                    return
                }
                win.ctrl.setUserAddr(city, win.stateList ? cbState.currentIdStr : "", addr, zip)
            }
            win.ctrl.placeOrder("ADD", txtPromo.text.trim(), cbPackage.currentId,
                                win.dayArg(deBegin.selectedDate))
            win.hide()
        }

        // A caption of a row, right-aligned before its control.
        component RowCaption: Text {
            textFormat: Text.PlainText
            font.pixelSize: 16 * page.sf
            color: TnStyle.colorTextOrange
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
        }

        Row {
            anchors.fill: parent
            anchors.leftMargin: win.contentTop
            anchors.rightMargin: win.contentTop
            anchors.bottomMargin: win.contentTop
            spacing: 10

            Rectangle {
                id: rectList
                objectName: "rectList"
                width: parent.width - (rectAddr.visible ? rectAddr.width + parent.spacing : 0)
                height: parent.height
                color: "transparent"
                border.width: 1
                border.color: "gray"

                Column {
                    id: colList
                    y: 10
                    width: parent.width
                    height: parent.height - y
                    spacing: 10

                    Item {
                        width: colList.width
                        height: page.rowHeight
                        RowCaption {
                            text: qsTr("Begin Date")
                            anchors.right: deBegin.left
                            anchors.rightMargin: page.captionGap
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        DateEdit {
                            id: deBegin
                            objectName: "deBegin"
                            ctrlScaleFactor: win.scale_factor
                            width: cbPackage.width
                            height: parent.height
                            anchors.right: parent.right
                            anchors.rightMargin: 10
                            autoMaxDate: false
                            Component.onCompleted: {
                                const today = tndata.utcDate()
                                selectedDate = today
                                minDate = today
                                maxDate = new Date(today.getTime() + 30 * 86400000)
                            }
                        }
                    }
                    Item {
                        width: colList.width
                        height: page.rowHeight
                        RowCaption {
                            text: qsTr("Account Size")
                            anchors.right: cbPackage.right
                            anchors.rightMargin: cbPackage.width + page.captionGap
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        TnComboBox {
                            id: cbPackage
                            objectName: "cbPackage"
                            width: 220 * page.sf
                            anchors.right: parent.right
                            anchors.rightMargin: 10
                            autoScale: true
                            fontListSize: 21
                            focus: true
                            model: win.ctrl ? win.ctrl.p_PracticeList : null
                        }
                    }
                    Item {
                        width: colList.width
                        height: page.rowHeight
                        RowCaption {
                            text: qsTr("Promo Code")
                            anchors.right: txtPromo.left
                            anchors.rightMargin: page.captionGap
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        TnTextField {
                            id: txtPromo
                            objectName: "txtPromo"
                            width: cbPackage.width
                            height: parent.height
                            anchors.right: parent.right
                            anchors.rightMargin: 10
                            font.pixelSize: cbPackage.fontTxtSize
                            maximumLength: 100
                        }
                    }
                    Item {
                        width: colList.width
                        height: lblTerms.contentHeight
                        TnSwitch {
                            id: swTerms
                            objectName: "swTerms"
                            ctrlHeight: 20 * page.sf
                            x: 5
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            id: lblTerms
                            objectName: "lblTerms"
                            x: swTerms.x + swTerms.width + 2
                            width: parent.width - x - 5
                            textFormat: Text.StyledText
                            wrapMode: Text.WordWrap
                            font.pixelSize: 16 * page.sf
                            color: TnStyle.colorTextOrange
                            linkColor: TnStyle.colorUrlLink
                            text: qsTr("I have read and agree with the ")
                                  + "<a href=\"" + (win.ctrl ? win.ctrl.p_RulesUrl : "") + "\">"
                                  + qsTr("Corvance") + "</a>" + qsTr(" Sessions Rules,") + "<br>"
                                  + "<a href=\"" + (win.ctrl ? win.ctrl.p_TermsUrl : "") + "\">"
                                  + qsTr("Terms and Conditions") + "</a>."
                            onLinkActivated: function (link) { win.openLink(link) }
                            MouseArea {
                                anchors.fill: parent
                                acceptedButtons: Qt.NoButton
                                cursorShape: parent.hoveredLink !== "" ? Qt.PointingHandCursor
                                                                       : Qt.ArrowCursor
                            }
                        }
                    }
                    Item {
                        width: colList.width
                        height: Math.max(0, colList.height - y - bOrder.height - 1)
                    }
                    TnBtnBlue {
                        id: bOrder
                        objectName: "bOrder"
                        x: 1
                        width: colList.width - 2
                        text: qsTr("Place Order")
                        borderColor: "gray"
                        enabled: swTerms.checked
                        topBorder: true
                        onClicked: page.placeOrder()
                    }
                }
            }

            Rectangle {
                id: rectAddr
                objectName: "rectAddr"
                visible: win.askAddr
                width: 250
                height: parent.height
                color: "transparent"
                border.width: 1
                border.color: "gray"

                Column {
                    x: 10
                    y: 10
                    width: parent.width - 20
                    spacing: 10

                    TnComboBox {
                        id: cbState
                        objectName: "cbState"
                        visible: win.stateList
                        width: parent.width
                        autoScale: true
                        fontListSize: 21
                        isQmlModel: true
                        isStringId: true
                        model: win.country === "CA" ? modelCAlist
                                                    : win.country === "USA" ? modelUSlist : null
                        placeholderText: win.country === "CA" ? "Select Province" : "Select State"
                    }
                    TnTextField {
                        id: txtCity
                        objectName: "txtCity"
                        width: parent.width
                        height: page.rowHeight
                        font.pixelSize: cbPackage.fontTxtSize
                        placeholderText: qsTr("City")
                        maximumLength: 400
                    }
                    TnTextField {
                        id: txtAddr
                        objectName: "txtAddr"
                        width: parent.width
                        height: page.rowHeight
                        font.pixelSize: cbPackage.fontTxtSize
                        placeholderText: qsTr("Address")
                        maximumLength: 450
                    }
                    TnTextField {
                        id: txtZip
                        objectName: "txtZip"
                        width: parent.width
                        height: page.rowHeight
                        font.pixelSize: cbPackage.fontTxtSize
                        placeholderText: qsTr("ZIP")
                        maximumLength: 100
                    }
                }
            }
        }
    }
}
