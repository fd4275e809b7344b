import QtQuick
import Quorvel

// A category, or one of the shortcut cards before them (all, favourites, recently added: drawn
// highlighted): an icon and the name in at most two lines.
Pressable {
    id: card
    property var item: ({})
    accessibleName: card.item.name || ""
    onActiveFocusChanged: if (activeFocus) FocusNav.scrollIntoView(card, 14)

    Rectangle {
        anchors.fill: parent
        radius: 12 * Shell.unit
        color: card.item.shortcut ? Qt.rgba(Shell.theme.primary.r, Shell.theme.primary.g, Shell.theme.primary.b, card.activeFocus ? 0.55 : 0.3)
                                  : card.activeFocus ? "#2c3444" : "#1d222c"
        border.width: card.activeFocus ? 3 : 1
        border.color: card.activeFocus ? Shell.theme.secondary : "#2a3040"
        scale: card.activeFocus ? 1.04 : 1
        Behavior on scale { enabled: !Shell.reducedMotion; NumberAnimation { duration: 120 } }
        Column {
            anchors.centerIn: parent
            width: parent.width - 20 * Shell.unit
            spacing: 8 * Shell.unit
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: card.item.icon || "movie"
                size: 30
                color: card.item.shortcut ? "white" : Shell.theme.secondary
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: card.item.name || ""
                color: "white"
                font.family: Shell.theme.fontFamily
                font.pixelSize: 15 * Shell.scale
                font.bold: card.item.shortcut === true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }
}
