import QtQuick
import QtQuick.Layouts
import Quorvel

// The bar over the details screens: back, the server's logo, the title (a clapperboard when
// there is none) and, where the screen offers it, the favourite heart.
Item {
    id: bar
    property string title
    property string logo
    property bool showFavourite: true
    property bool favourite: false
    property bool canFavourite: true
    property bool initialFocus: false
    signal backActivated()
    signal favouriteActivated()
    implicitHeight: 64 * Shell.unit

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "#cc000000" }
            GradientStop { position: 1; color: "#00000000" }
        }
    }
    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16 * Shell.unit
        anchors.rightMargin: 16 * Shell.unit
        spacing: 12 * Shell.unit
        IconButton {
            objectName: "detailsBack"
            icon: Shell.rightToLeft ? "arrow_forward" : "arrow_back"
            accessibleName: Shell.tr("back", Shell.language)
            initialFocus: bar.initialFocus
            onActivated: bar.backActivated()
        }
        CustomCachedNetworkImage {
            visible: bar.logo !== ""
            Layout.preferredWidth: 36 * Shell.unit
            Layout.preferredHeight: 36 * Shell.unit
            source: bar.logo
            fillMode: Image.PreserveAspectFit
        }
        Text {
            textFormat: Text.PlainText
            objectName: "detailsTitle"
            visible: bar.title !== ""
            Layout.fillWidth: true
            text: bar.title
            color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 20 * Shell.scale; font.bold: true
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
        }
        Icon { visible: bar.title === ""; name: "movie_creation"; size: 28 }
        Item { visible: bar.title === ""; Layout.fillWidth: true }
        IconButton {
            objectName: "favouriteToggle"
            visible: bar.showFavourite && bar.canFavourite
            icon: bar.favourite ? "favorite" : "favorite_border"
            tint: bar.favourite ? "#ff5c7a" : "white"
            accessibleName: Shell.tr("favorites", Shell.language)
            onActivated: bar.favouriteActivated()
        }
    }
}
