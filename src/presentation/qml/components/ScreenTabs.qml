import QtQuick
import Quorvel

// A row of tab buttons, each a symbol and its label; the selected tab and the focused one are
// drawn highlighted; the arrows enter the row at the selected tab. `tabs`: [{ key (the label's
// translation key), icon }].
Row {
    id: bar
    property var tabs: []
    property int current: 0
    property bool initialFocus: false
    signal selected(int index)
    spacing: 10 * Shell.unit
    // The arrows coming into the row from elsewhere land on the tab shown.
    readonly property Item entry: tabRepeater.count > bar.current ? tabRepeater.itemAt(bar.current) : null

    Repeater {
        id: tabRepeater
        model: bar.tabs
        // qmllint disable unqualified
        delegate: Pressable {
            id: tab
            required property var modelData
            required property int index
            objectName: "tab_" + modelData.key
            readonly property Item focusGroup: bar
            readonly property bool highlighted: tab.index === bar.current || tab.activeFocus
            initialFocus: bar.initialFocus && tab.index === bar.current
            accessibleName: Shell.tr(modelData.key, Shell.language)
            Accessible.role: Accessible.PageTab
            Accessible.checked: tab.index === bar.current
            implicitWidth: label.implicitWidth + 64 * Shell.unit
            implicitHeight: 44 * Shell.unit
            onActivated: bar.selected(tab.index)
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: tab.highlighted ? Shell.theme.primary : "#1d222c"
                FocusRing { shown: tab.activeFocus }
                Row {
                    anchors.centerIn: parent
                    spacing: 8 * Shell.unit
                    Icon { name: tab.modelData.icon; size: 20; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        id: label
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: Shell.tr(tab.modelData.key, Shell.language)
                        color: "white"
                        font.family: Shell.theme.fontFamily
                        font.pixelSize: 15 * Shell.scale
                        font.bold: tab.highlighted
                    }
                }
            }
        }
        // qmllint enable unqualified
    }
}
