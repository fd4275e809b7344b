import QtQuick

// The shell's root. Screens are pushed here as they are built.
Rectangle {
    id: root
    objectName: "shellRoot"
    color: "#101418"

    Text {
        anchors.centerIn: parent
        text: "Quorvel"
        color: "#e8eaed"
        font.pixelSize: 48
        font.weight: Font.Light
    }
}
