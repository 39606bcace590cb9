import QtQuick
import TnStyle 1.0

// Caption strip above the columns of a dialog's list.
Rectangle {
    id: strip

    property alias text: caption.text

    implicitHeight: caption.implicitHeight
    gradient: Gradient {
        GradientStop { position: 0.0; color: TnStyle.listHearderBack1 }
        GradientStop { position: 1.0; color: TnStyle.listHearderBack2 }
    }

    Text {
        id: caption
        textFormat: Text.PlainText
        anchors.centerIn: parent
        font.pixelSize: itemContent.fontListSize
        color: itemContent.headerFont
        padding: itemContent.txtPadding
    }
}
