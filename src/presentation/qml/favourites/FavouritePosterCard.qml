import QtQuick
import Quorvel

// A favourite movie or series: the poster (or the kind's symbol when there is none) and the name
// centred under it. One the provider no longer lists is greyed.
Pressable {
    id: card
    property var item: ({})
    property string kindIcon: "movie"
    accessibleName: card.item.name || ""
    opacity: card.item.missing ? 0.45 : 1
    onActiveFocusChanged: if (activeFocus) FocusNav.scrollIntoView(card, 14)

    CustomCachedNetworkImage {
        id: poster
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: title.top
        anchors.bottomMargin: 6 * Shell.unit
        source: card.item.image || ""
        placeholderIcon: card.kindIcon
    }
    Rectangle {
        anchors.fill: poster
        radius: 6
        color: "transparent"
        FocusRing { shown: card.activeFocus }
    }
    Text {
        id: title
        textFormat: Text.PlainText
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 22 * Shell.unit
        text: card.item.name || ""
        color: card.activeFocus ? Shell.theme.secondary : "white"
        font.family: Shell.theme.fontFamily
        font.pixelSize: 14 * Shell.scale
        horizontalAlignment: Text.AlignHCenter
        maximumLineCount: 1
        elide: Text.ElideRight
    }
}
