import QtQuick
import Quorvel

// A channel in the browser's grid: the logo fitted over a dark background, a shade to the
// bottom with the name, the adult badge; focused, the focus ring, a play symbol and an accent
// bar; selected (previewed), a frame in the theme's colour and a light tint. A long press (or OK held) opens
// its programmes. With numbers of the profile's own, the number in a corner. In the manage mode a
// hidden channel is dimmed and marked, one picked up to move is framed.
Pressable {
    id: card
    property string name
    property string image
    property string adultFlag
    property bool selected: false
    property int number: 0
    property bool hiddenChannel: false
    property bool picked: false
    accessibleName: card.name
    onActiveFocusChanged: if (activeFocus) FocusNav.scrollIntoView(card, 14)

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 12 * Shell.unit
        color: "#161a22"
        clip: true
        border.width: card.picked ? 4 * Shell.unit : card.selected ? 2.5 * Shell.unit : 1
        border.color: card.selected || card.picked ? Shell.theme.primary : "#2c3240"
        opacity: card.hiddenChannel ? 0.5 : 1
        CustomCachedNetworkImage {
            anchors.fill: parent
            anchors.margins: 14 * Shell.unit
            anchors.bottomMargin: 36 * Shell.unit
            source: card.image
            fillMode: Image.PreserveAspectFit
            placeholderIcon: "live_tv"
            decodeWidth: Math.ceil(width * Screen.devicePixelRatio)
        }
        Rectangle {
            anchors.fill: parent
            visible: card.selected
            color: Qt.rgba(Shell.theme.primary.r, Shell.theme.primary.g, Shell.theme.primary.b, 0.12)
        }
        Rectangle {  // shade under the name
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.height * 0.5
            gradient: Gradient {
                GradientStop { position: 0; color: "#00000000" }
                GradientStop { position: 1; color: "#e6000000" }
            }
        }
        Text {
            id: title
            textFormat: Text.PlainText
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: accent.top
            anchors.margins: 6 * Shell.unit
            text: card.name
            color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale; font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
        }
        Rectangle {
            id: accent
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 4 * Shell.unit
            width: card.activeFocus ? 28 * Shell.unit : 0
            height: 3 * Shell.unit
            radius: height / 2
            color: Shell.theme.primary
        }
        ContentRatingBadge {
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.margins: 6 * Shell.unit
            adultFlag: card.adultFlag
            name: card.name
        }
        Text {
            objectName: "channelNumber"
            textFormat: Text.PlainText
            visible: card.number > 0
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 6 * Shell.unit
            text: card.number
            color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale; font.bold: true
        }
        Rectangle {
            visible: card.activeFocus || card.picked || card.hiddenChannel
            anchors.centerIn: parent
            anchors.verticalCenterOffset: -10 * Shell.unit
            width: 44 * Shell.unit; height: width; radius: width / 2
            color: "#b3000000"
            Icon {
                anchors.centerIn: parent
                name: card.picked ? "open_with" : card.hiddenChannel ? "visibility_off" : "play_arrow"
                color: "white"; size: 28
            }
        }
        FocusRing { shown: card.activeFocus && !card.picked }
    }
}
