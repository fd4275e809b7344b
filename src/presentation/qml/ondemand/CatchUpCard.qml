import QtQuick
import Quorvel

// A movie or episode to pick up: its picture, a large play symbol, the title and a progress bar.
Pressable {
    id: card
    property var item: ({})
    accessibleName: card.item.title || ""
    onActiveFocusChanged: if (activeFocus) FocusNav.scrollIntoView(card, 14)

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 10 * Shell.unit
        color: "#1d222c"
        clip: true
        CustomCachedNetworkImage {
            anchors.fill: parent
            source: card.item.image || ""
            placeholderIcon: "movie"
            decodeWidth: Math.ceil(width * Screen.devicePixelRatio)
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.35; color: "#00000000" }
                GradientStop { position: 1; color: "#e6000000" }
            }
        }
        Icon {
            anchors.centerIn: parent
            name: "play_circle"
            size: 48
            color: "white"
            opacity: card.activeFocus ? 1 : 0.7
        }
        Text {
            textFormat: Text.PlainText
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: bar.top
            anchors.margins: 8 * Shell.unit
            text: card.item.title || ""
            color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale; font.bold: true
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
        }
        Rectangle {
            id: bar
            objectName: "catchUpProgress"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 4
            color: "#55ffffff"
            Rectangle { width: parent.width * (card.item.progress || 0); height: parent.height; color: Shell.theme.primary }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: frame.radius
        color: "transparent"
        FocusRing { shown: card.activeFocus }
    }
}
