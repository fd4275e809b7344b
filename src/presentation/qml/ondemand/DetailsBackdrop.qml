import QtQuick
import Quorvel

// The details screens' background: the pictures fill the screen under a dark gradient; with
// more than one, the next cross-fades in every 5 seconds (over 3 seconds), round and round.
Item {
    id: backdrop
    property var pictures: []
    property int current: 0
    readonly property bool slideshow: pictures.length > 1

    Timer {
        objectName: "backdropTimer"
        interval: 5000
        repeat: true
        running: backdrop.slideshow && backdrop.visible
        onTriggered: backdrop.current = (backdrop.current + 1) % backdrop.pictures.length
    }
    Repeater {
        model: backdrop.pictures
        // qmllint disable unqualified
        delegate: Image {
            id: slide
            required property string modelData
            required property int index
            anchors.fill: parent
            source: slide.modelData
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            sourceSize.width: Math.ceil(backdrop.width * Screen.devicePixelRatio)
            opacity: slide.index === backdrop.current && status === Image.Ready ? 1 : 0
            Behavior on opacity { enabled: !Shell.reducedMotion; NumberAnimation { duration: 3000 } }
        }
        // qmllint enable unqualified
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "#59000000" }
            GradientStop { position: 0.6; color: "#b30b0e14" }
            GradientStop { position: 1; color: Shell.theme.background }
        }
    }
}
