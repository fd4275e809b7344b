import QtQuick
import Quorvel

// A category, or one of the shortcut cards before them (all, favourites, recently added: drawn
// highlighted): an icon and the name in at most two lines.
Pressable {
    id: card
    property var item: ({})
    // In the manage mode: a hidden group is dimmed and marked; one picked up to move is framed.
    property bool managing: false
    property bool picked: false
    accessibleName: card.item.name || ""
    onActiveFocusChanged: if (activeFocus) FocusNav.scrollIntoView(card, 14)

    Rectangle {
        anchors.fill: parent
        radius: 12 * Shell.unit
        color: card.item.shortcut ? Qt.rgba(Shell.theme.primary.r, Shell.theme.primary.g, Shell.theme.primary.b, card.activeFocus ? 0.55 : 0.3)
                                  : card.activeFocus ? "#2c3444" : "#1d222c"
        border.width: card.picked ? 4 : 1
        border.color: card.picked ? Shell.theme.primary : "#2a3040"
        FocusRing { shown: card.activeFocus && !card.picked }
        opacity: card.item.hidden ? 0.5 : 1
        scale: card.activeFocus ? 1.04 : 1
        Behavior on scale { enabled: !Shell.reducedMotion; NumberAnimation { duration: 120 } }
        Column {
            anchors.centerIn: parent
            width: parent.width - 20 * Shell.unit
            spacing: 8 * Shell.unit
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: card.picked ? "open_with" : card.item.hidden ? "visibility_off" : card.item.icon || (card.managing ? "drag_indicator" : "movie")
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
