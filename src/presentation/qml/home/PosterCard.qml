import QtQuick
import Quorvel

// A card of a home row: the picture, the adult badge, the rating star, the title, and for
// continue-watching cards a progress bar. Focused, it is outlined and shows a play symbol.
Pressable {
    id: card
    property var item: ({})
    readonly property bool wideCard: item.kind === "resume"
    readonly property bool smallCard: item.kind === "watched"

    implicitWidth: (wideCard ? 205 : smallCard ? 90 : 130) * Shell.unit
    implicitHeight: (wideCard || smallCard ? 130 : 175) * Shell.unit
    accessibleName: card.item.title || ""
    onActiveFocusChanged: if (activeFocus) FocusNav.scrollIntoView(card, 16)

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 10 * Shell.unit
        color: "#1d222c"
        clip: true
        // Focused, the picture grows inside the card, not the card over its row: the row clips
        // what lies outside it, and the focus ring stays whole.
        CustomCachedNetworkImage {
            anchors.fill: parent
            scale: card.activeFocus ? 1.06 : 1
            Behavior on scale { enabled: !Shell.reducedMotion; NumberAnimation { duration: 150 } }
            source: card.item.image || ""
            fillMode: card.item.kind === "live" ? Image.PreserveAspectFit : Image.PreserveAspectCrop
        }
        Rectangle {  // the title's shade
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: titleText.implicitHeight + 16 * Shell.unit
            gradient: Gradient {
                GradientStop { position: 0; color: "#00000000" }
                GradientStop { position: 1; color: "#e6000000" }
            }
        }
        Text {
            id: titleText
            textFormat: Text.PlainText
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 8 * Shell.unit
            anchors.bottomMargin: (card.item.kind === "resume" ? 12 : 6) * Shell.unit
            text: card.item.title || ""
            color: "white"
            font.family: Shell.theme.fontFamily
            font.pixelSize: 13 * Shell.scale
            font.bold: true
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        ContentRatingBadge {
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.margins: 6 * Shell.unit
            adultFlag: card.item.adult || ""
            name: card.item.title || ""
        }
        Rectangle {
            visible: (card.item.rating || "") !== ""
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
                Text { textFormat: Text.PlainText; text: card.item.rating || ""; color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 12 * Shell.scale }
            }
        }
        Icon {
            visible: card.item.kind === "watched"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 4 * Shell.unit
            name: "check_circle"
            size: 20
            color: "#69f0ae"
        }
        Rectangle {  // progress of a continue-watching card
            visible: card.item.kind === "resume"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            height: 4 * Shell.unit
            width: parent.width * Math.max(0, Math.min(1, card.item.progress || 0))
            color: Shell.theme.secondary
        }
        Icon {
            visible: card.activeFocus
            anchors.centerIn: parent
            name: "play_circle"
            size: 44
            color: "white"
        }
    }
    Rectangle {
        anchors.fill: frame
        radius: frame.radius
        color: "transparent"
        FocusRing { shown: card.activeFocus }
    }
}
