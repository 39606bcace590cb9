import QtQuick
import TnStyle 1.0

QtObject {
    property QtObject style: TnStyle
    property color menuBack: TnStyle.classicColorMenuBack
}
