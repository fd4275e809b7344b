import QtQuick
import QtQuick.Layouts
import Quorvel

// A favourite channel: a television symbol and the name; focused, a play symbol. A channel the
// provider no longer lists is greyed.
Pressable {
    id: card
    property var item: ({})
    accessibleName: card.item.name || ""
    opacity: card.item.missing ? 0.45 : 1
    onActiveFocusChanged: if (activeFocus) FocusNav.scrollIntoView(card, 14)

    Rectangle {
        anchors.fill: parent
        radius: 10 * Shell.unit
        color: card.activeFocus ? "#2a3140" : "#1d222c"
        FocusRing { shown: card.activeFocus }
        RowLayout {
            anchors.fill: parent
            anchors.margins: 10 * Shell.unit
            spacing: 10 * Shell.unit
            Icon { name: "live_tv"; size: 28; color: "#9aa3b5" }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: card.item.name || ""
                color: "white"
                font.family: Shell.theme.fontFamily
                font.pixelSize: 15 * Shell.scale
                font.bold: true
                maximumLineCount: 1
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            Icon { visible: card.activeFocus; name: "play_circle"; size: 28; color: "white" }
        }
    }
}
