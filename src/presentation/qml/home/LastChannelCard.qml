import QtQuick
import QtQuick.Layouts
import Quorvel

// Resumes the last live channel: its logo, "continue watching" over its name, a play button.
Pressable {
    id: lastCard
    property var channel: ({})

    visible: (channel.name || "") !== ""
    Layout.fillWidth: true
    implicitHeight: 76 * Shell.unit
    accessibleName: Shell.tr("continue_watching", Shell.language) + ", " + (lastCard.channel.name || "")
    Rectangle {
        anchors.fill: parent
        radius: 14 * Shell.unit
        color: lastCard.activeFocus ? "#2b3242" : "#1d222c"
        border.width: 1
        border.color: "#2f3542"
        FocusRing { shown: lastCard.activeFocus }
        RowLayout {
            anchors.fill: parent
            anchors.margins: 12 * Shell.unit
            spacing: 12 * Shell.unit
            Item {
                implicitWidth: 52 * Shell.unit
                implicitHeight: 52 * Shell.unit
                CustomCachedNetworkImage {
                    anchors.fill: parent
                    visible: valid
                    source: lastCard.channel.logo || ""
                    fillMode: Image.PreserveAspectFit
                }
                Icon { anchors.centerIn: parent; visible: (lastCard.channel.logo || "") === ""; name: "tv"; size: 36 }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2 * Shell.unit
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: Shell.tr("continue_watching", Shell.language)
                    color: "#9aa3b5"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: lastCard.channel.name || ""
                    color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 17 * Shell.scale; font.bold: true
                    elide: Text.ElideRight; maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                }
            }
            Rectangle {
                implicitWidth: 40 * Shell.unit
                implicitHeight: 40 * Shell.unit
                radius: width / 2
                color: Shell.theme.primary
                Icon { anchors.centerIn: parent; name: "play_arrow"; color: "white" }
            }
        }
    }
}
