import QtQuick
import Quorvel

// A movie or series in a list: the poster filling the card, the adult badge, a rating chip
// with a star (movies), and the name in at most two lines under it.
Pressable {
    id: card
    property string name
    property string image
    property string rating
    property string adultFlag
    property string kindIcon: "movie"
    accessibleName: card.name
    onActiveFocusChanged: if (activeFocus) FocusNav.scrollIntoView(card, 14)

    Rectangle {
        id: frame
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: title.top
        anchors.bottomMargin: 6 * Shell.unit
        radius: 8 * Shell.unit
        color: "#1d222c"
        clip: true
        CustomCachedNetworkImage {
            anchors.fill: parent
            source: card.image
            placeholderIcon: card.kindIcon
            decodeWidth: Math.ceil(width * Screen.devicePixelRatio)
        }
        ContentRatingBadge {
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.margins: 6 * Shell.unit
            adultFlag: card.adultFlag
            name: card.name
        }
        Rectangle {
            objectName: "ratingChip"
            visible: card.rating !== ""
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 6 * Shell.unit
            radius: 4 * Shell.unit
            color: "#cc000000"
            width: ratingRow.implicitWidth + 8 * Shell.unit
            height: ratingRow.implicitHeight + 4 * Shell.unit
            Row {
                id: ratingRow
                anchors.centerIn: parent
                spacing: 2 * Shell.unit
                Icon { name: "star"; size: 14; color: "#ffc107" }
                Text { textFormat: Text.PlainText; text: card.rating; color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 12 * Shell.scale }
            }
        }
    }
    Rectangle {
        anchors.fill: frame
        radius: frame.radius
        color: "transparent"
        FocusRing { shown: card.activeFocus }
    }
    Text {
        id: title
        textFormat: Text.PlainText
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 36 * Shell.unit
        text: card.name
        color: card.activeFocus ? Shell.theme.secondary : "white"
        font.family: Shell.theme.fontFamily
        font.pixelSize: 13 * Shell.scale
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
}
