import QtQuick
import Quorvel

// A season in the seasons list ("Season 2"), or as a bare chip on a portrait screen. Moving the
// focus onto it selects it, as choosing it does.
Pressable {
    id: card
    property string label
    property bool selected: false
    property bool chip: false
    signal chosen()
    accessibleName: label
    implicitHeight: (chip ? 40 : 48) * Shell.unit
    implicitWidth: chip ? text.implicitWidth + 32 * Shell.unit : 200 * Shell.unit
    onActivated: card.chosen()
    onActiveFocusChanged: if (activeFocus) { card.chosen(); FocusNav.scrollIntoView(card, 8) }

    Rectangle {
        anchors.fill: parent
        radius: (card.chip ? 20 : 10) * Shell.unit
        color: card.selected ? Shell.theme.primary : card.activeFocus ? "#2c3444" : "#1d222c"
        FocusRing { shown: card.activeFocus }
        Text {
            id: text
            textFormat: Text.PlainText
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 16 * Shell.unit)
            text: card.label
            color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 15 * Shell.scale; font.bold: card.selected
            elide: Text.ElideRight
        }
    }
}
