pragma Singleton
import QtQuick 2.15

QtObject {
    id: style

    property string fontFamily: "Roboto"
    // The family name the resource font really loads under.
    property string ocrFont: ocrLoader.status === FontLoader.Ready ? ocrLoader.name : "OCR A Extended TK"

    property color colorBackground: "#1e2329"
    property color colorText: "#eaecef"
    property color colorTextDim: "#848e9c"
    property color colorAccent: "#2f80ed"
    property color colorWarning: "#e04848"

    property FontLoader ocrLoader: FontLoader {
        source: "qrc:/font/OCRAEXTK.TTF"
    }
}
