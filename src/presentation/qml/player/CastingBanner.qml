import QtQuick
import QtQuick.Layouts
import Quorvel

// While the stream plays on a renderer: its name, what it does and where it is, with ±10 s,
// pause and stop. The picture here plays on.
Rectangle {
    id: banner
    required property CastController cast
    objectName: "castingBanner"
    visible: cast.casting
    implicitWidth: row.implicitWidth + 24 * Shell.unit
    implicitHeight: 56 * Shell.unit
    radius: height / 2
    color: "#cc1f2430"

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 10 * Shell.unit
        Icon { name: "cast_connected"; size: 22; color: Shell.theme.secondary }
        Text {
            textFormat: Text.PlainText
            objectName: "castingText"
            text: banner.cast.bannerText
            color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale
        }
        IconButton {
            objectName: "castBack"
            implicitWidth: 40 * Shell.unit; implicitHeight: 40 * Shell.unit
            icon: "replay_10"
            accessibleName: Shell.tr("rewind", Shell.language)
            onActivated: banner.cast.seekBy(-10)
        }
        IconButton {
            objectName: "castPause"
            implicitWidth: 40 * Shell.unit; implicitHeight: 40 * Shell.unit
            icon: banner.cast.state === "paused" ? "play_arrow" : "pause"
            accessibleName: Shell.tr(banner.cast.state === "paused" ? "play" : "pause", Shell.language)
            onActivated: banner.cast.togglePause()
        }
        IconButton {
            objectName: "castForward"
            implicitWidth: 40 * Shell.unit; implicitHeight: 40 * Shell.unit
            icon: "forward_10"
            accessibleName: Shell.tr("forward", Shell.language)
            onActivated: banner.cast.seekBy(10)
        }
        IconButton {
            objectName: "castStop"
            implicitWidth: 40 * Shell.unit; implicitHeight: 40 * Shell.unit
            icon: "stop"
            accessibleName: Shell.tr("stop_casting", Shell.language)
            onActivated: banner.cast.stop()
        }
    }
}
