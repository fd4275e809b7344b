import QtQuick
import Quorvel

// A remote image through the shared image cache. Empty, "null" and "N/A" addresses are never
// requested: the dimmed placeholder shows instead, as it does while loading; a failed load
// shows the placeholder with a small error icon under it.
Item {
    id: box
    property string source
    property int fillMode: Image.PreserveAspectCrop
    // The symbol shown while there is no picture (a film, a television for a channel...).
    property string placeholderIcon: "image"
    property int placeholderSize: 40
    readonly property bool valid: Shell.validImageUrl(source)
    readonly property int status: image.status
    // What a screen reader says of the picture (a poster's title, a channel's name); without one
    // the picture is decoration and is left out.
    property string description
    // Decode the picture at this width in device pixels (0: its own size), on a worker.
    property int decodeWidth: 0
    Accessible.role: Accessible.Graphic
    Accessible.name: description
    Accessible.ignored: description === ""

    Image {
        id: image
        anchors.fill: parent
        source: box.valid ? box.source : ""
        fillMode: box.fillMode
        asynchronous: true
        cache: true
        sourceSize.width: box.decodeWidth
        visible: status === Image.Ready
    }
    Item {
        anchors.fill: parent
        visible: image.status !== Image.Ready
        Rectangle { anchors.fill: parent; color: "#1d222c"; radius: 6 }
        Icon { objectName: "imagePlaceholder"; anchors.centerIn: parent; name: box.placeholderIcon; size: box.placeholderSize; color: "#4b5263"; opacity: 0.6 }
        Icon {
            objectName: "imageErrorIcon"
            visible: image.status === Image.Error
            name: "error_outline"; size: 16; color: Shell.theme.error
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom; anchors.bottomMargin: 6
        }
    }
}
