import QtQuick
import Quorvel

// A Material icon by its name ("arrow_back", "close", ...), drawn from the bundled icon font.
Text {
    textFormat: Text.PlainText
    property string name
    Accessible.ignored: true
    property real size: 24
    text: name
    font.family: Shell.theme.iconFamily
    font.pixelSize: size * Shell.unit
    color: Shell.theme.text
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignHCenter
}
