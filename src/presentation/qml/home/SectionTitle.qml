import QtQuick
import QtQuick.Layouts
import Quorvel

// A section's title on the home screen ("browse", "library").
Text {
    textFormat: Text.PlainText
    Layout.fillWidth: true
    color: "white"
    font.family: Shell.theme.fontFamily
    font.pixelSize: 18 * Shell.scale
    font.bold: true
    horizontalAlignment: Text.AlignLeft
}
