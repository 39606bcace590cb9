import QtQuick
import TnBaseProp 1.0

// A settings set shown the way the property dialog lists it: one row per item.
Column {
    id: root
    required property TnBaseProp settings
    property alias rows: rep

    Repeater {
        id: rep
        model: root.settings
        delegate: Text {
            required property var model
            required property string caption_role
            required property int type_role
            required property var value_role
            required property bool readonly_role
            required property int int_min_role
            required property int int_max_role
            required property var enum_cpt_role
            text: type_role === TnBaseProp.SeparatorType ? "--"
                  : caption_role + "=" + value_role
                    + (readonly_role ? " ro" : "")
                    + (int_max_role > 0 ? " [" + int_min_role + ".." + int_max_role + "]" : "")
                    + (enum_cpt_role.length > 0 ? " {" + enum_cpt_role.join(",") + "}" : "")

            function edit(v) { model.value_role = v }
        }
    }
}
