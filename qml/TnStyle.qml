pragma Singleton
import QtQuick

// The shared colours of both looks. Documents bind to the live colours; the main
// window's setStyle copies the classic or the dark palette into them.
QtObject {
    // Classic palette
    readonly property color classicColorWinCptText: "white"
    readonly property color classicColorRedPanel1: "#e0303d"
    readonly property color classicColorRedPanel2: "#5f0006"
    readonly property color classicColorRedBntText: "white"
    readonly property color classicColorRedBntBackChecked1: "#F5F5F5"
    readonly property color classicColorRedBntBackChecked2: "#959595"
    readonly property color classicColorCtrlText: "black"
    readonly property color classicColorInputBack: "#FFA800"
    readonly property color classicColorCtrlTextDisable: "#404040"
    readonly property color classicColorSelectArrow: "black"
    readonly property color classicColorTextOrange: "#FF8040"
    readonly property color classicPlaceholderTextColor: "#90000000"
    readonly property color classicColorSelectListCurrBack: "#b17220"
    readonly property color classicColorBtnBlue1: "#3737ff"
    readonly property color classicColorBtnBlue2: "#000059"
    readonly property color classicMenuBtnTxtCheckedColor: "#00FFFF"
    readonly property color classicMenuBtnBackCheckedColor: "#0000A6"
    readonly property color classicMenuBtnBackCheckedColorTo: "#0000A6"
    readonly property color classicMenuArrowColor1: "#4040FF"
    readonly property color classicMenuArrowColor2: "#1010FF"
    readonly property color classicColorMenuBack: "#0000A6"
    readonly property color classicColorMenuText: "white"
    readonly property color classicMenuHoverColor: "#0000CC"
    readonly property color classicMenuSelectedColor: "#000075"
    readonly property color classicMenuSeparatorColor: "white"
    readonly property color classicColorSelectSearchText: "blue"
    readonly property color classicColorSelectExchText: "blue"
    readonly property color classicColorSelectExchTextSelection: "#dddddd"

    // Dark palette
    readonly property color darkColorWinCptText: colorSilver
    readonly property color darkColorRedPanel1: "#505050"
    readonly property color darkColorRedPanel2: "#202020"
    readonly property color darkColorRedBntText: colorSilver
    readonly property color darkColorRedBntBackChecked1: "#A0A0A0"
    readonly property color darkColorRedBntBackChecked2: "#707070"
    readonly property color darkColorCtrlText: colorSilver
    readonly property color darkColorInputBack: "#303030"
    readonly property color darkColorCtrlTextDisable: "#707070"
    readonly property color darkColorSelectArrow: colorSilver
    readonly property color darkColorTextOrange: colorSilver
    readonly property color darkPlaceholderTextColor: "#707070"
    readonly property color darkColorSelectListCurrBack: "#505050"
    readonly property color darkColorBtnBlue1: "#505050"
    readonly property color darkColorBtnBlue2: "#202020"
    readonly property color darkMenuBtnTxtCheckedColor: colorSilver
    readonly property color darkMenuBtnBackCheckedColor: "#303030"
    readonly property color darkMenuBtnBackCheckedColorTo: "#303030"
    readonly property color darkMenuArrowColor1: colorSilver
    readonly property color darkMenuArrowColor2: "#808080"
    readonly property color darkColorMenuBack: "#303030"
    readonly property color darkColorMenuText: colorSilver
    readonly property color darkMenuHoverColor: "#0000CC"
    readonly property color darkMenuSelectedColor: "#505050"
    readonly property color darkMenuSeparatorColor: colorSilver
    readonly property color darkColorSelectSearchText: "white"
    readonly property color darkColorSelectExchText: "#909090"
    readonly property color darkColorSelectExchTextSelection: "#dddddd"

    // Live colours, classic until the first switch
    property color colorWinCptText: classicColorWinCptText
    property color colorRedPanel1: classicColorRedPanel1
    property color colorRedPanel2: classicColorRedPanel2
    property color colorRedBntText: classicColorRedBntText
    property color colorRedBntBackChecked1: classicColorRedBntBackChecked1
    property color colorRedBntBackChecked2: classicColorRedBntBackChecked2
    property color colorCtrlText: classicColorCtrlText
    property color colorInputBack: classicColorInputBack
    property color colorCtrlTextDisable: classicColorCtrlTextDisable
    property color colorSelectArrow: classicColorSelectArrow
    property color colorTextOrange: classicColorTextOrange
    property color placeholderTextColor: classicPlaceholderTextColor
    property color colorSelectListCurrBack: classicColorSelectListCurrBack
    property color colorBtnBlue1: classicColorBtnBlue1
    property color colorBtnBlue2: classicColorBtnBlue2
    property color menuBtnTxtCheckedColor: classicMenuBtnTxtCheckedColor
    property color menuBtnBackCheckedColor: classicMenuBtnBackCheckedColor
    property color menuBtnBackCheckedColorTo: classicMenuBtnBackCheckedColorTo
    property color menuArrowColor1: classicMenuArrowColor1
    property color menuArrowColor2: classicMenuArrowColor2
    property color colorMenuBack: classicColorMenuBack
    property color colorMenuText: classicColorMenuText
    property color menuHoverColor: classicMenuHoverColor
    property color menuSelectedColor: classicMenuSelectedColor
    property color menuSeparatorColor: classicMenuSeparatorColor
    property color colorSelectSearchText: classicColorSelectSearchText
    property color colorSelectExchText: classicColorSelectExchText
    property color colorSelectExchTextSelection: classicColorSelectExchTextSelection

    // Shared by both looks
    readonly property int winCtrlBtnSize: 18
    readonly property color colorWinBack: "black"
    readonly property color colorWinBorder: "#454545"
    readonly property color colorUrlLink: "red"
    readonly property color colorFooterSymbol: "white"
    readonly property color colorDialogWinBorder: "white"
    readonly property color colorSilver: "#C0C0C0"
    readonly property color listHearderBack1: "#505050"
    readonly property color listHearderBack2: "#202020"
    readonly property color listHearderFont: "white"
    readonly property color listBack2: "#202020"
    readonly property color listSelect: "blue"
    readonly property color colorLime: "#00FF00"
    readonly property color colorMaroon: "#800000"
    readonly property color colorCurrentContract: "red"
    readonly property color colorSelectScroll: "#a0a0a0"
    readonly property color colorSelectScrollPress: "#c0c0c0"
    readonly property color colorSelectArrowPress: "#303030"
    readonly property color colorTextSelection: "white"
    readonly property color colorTextSelectionBack: "#0078d7"
    readonly property color colorSeparator: "#606060"
    // Password fields' mask: the platform's large disc lets only ten characters fit a
    // field at the dialogs' fonts.
    readonly property string passwordMask: "\u2022"
    // The family under which the resource font really loads (a free OCR-A here).
    readonly property string ocrFont: ocrLoader.status === FontLoader.Ready
                                      ? ocrLoader.name : "OCR A Extended TK"

    readonly property FontLoader ocrLoader: FontLoader {
        source: "qrc:/font/OCRAEXTK.TTF"
    }

    // One locale object for every date text: a new one per call left the engine's sweep
    // freeing a locale twice once windows were closed and opened again.
    readonly property var sysLocale: Qt.locale()

    // Calendar days are dates at 00:00 UTC: the text is of that UTC day in every time zone.
    function tnDateToStr(d) {
        if (!(d instanceof Date) || isNaN(d.getTime()))
            return "-"
        const day = new Date(d.getUTCFullYear(), d.getUTCMonth(), d.getUTCDate(), 12)
        return day.toLocaleDateString(sysLocale, Locale.ShortFormat)
    }

    function checkNull(v) {
        return v === null || v === undefined
    }
}
