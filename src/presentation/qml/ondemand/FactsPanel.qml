import QtQuick
import QtQuick.Layouts
import Quorvel

// The facts of a movie or series (each an icon, a label and a value, in a wrapping row), then
// the cast and the plot.
ColumnLayout {
    id: panel
    property var facts: []
    property string cast
    property string plot
    spacing: 14 * Shell.unit

    Flow {
        Layout.fillWidth: true
        spacing: 12 * Shell.unit
        Repeater {
            model: panel.facts
            delegate: Rectangle {
                id: fact
                required property var modelData
                width: factRow.implicitWidth + 20 * Shell.unit
                height: factRow.implicitHeight + 14 * Shell.unit
                radius: 10 * Shell.unit
                color: "#991d222c"
                Row {
                    id: factRow
                    anchors.centerIn: parent
                    spacing: 8 * Shell.unit
                    Icon { name: fact.modelData.icon; size: 18; color: Shell.theme.secondary; anchors.verticalCenter: parent.verticalCenter }
                    Column {
                        Text { textFormat: Text.PlainText; text: fact.modelData.label; color: "#9aa3b5"; font.family: Shell.theme.fontFamily; font.pixelSize: 11 * Shell.scale }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "factValue"
                            text: fact.modelData.value
                            color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale; font.bold: true
                        }
                    }
                }
            }
        }
    }
    Text {
        textFormat: Text.PlainText
        text: Shell.tr("cast", Shell.language)
        color: Shell.theme.secondary; font.family: Shell.theme.fontFamily; font.pixelSize: 16 * Shell.scale; font.bold: true
    }
    Text {
        textFormat: Text.PlainText
        objectName: "castText"
        Layout.fillWidth: true
        text: panel.cast
        color: "#dfe3ea"; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignLeft
    }
    Text {
        textFormat: Text.PlainText
        text: Shell.tr("plot", Shell.language)
        color: Shell.theme.secondary; font.family: Shell.theme.fontFamily; font.pixelSize: 16 * Shell.scale; font.bold: true
    }
    Text {
        textFormat: Text.PlainText
        objectName: "plotText"
        Layout.fillWidth: true
        text: panel.plot
        color: "#dfe3ea"; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignLeft
    }
}
