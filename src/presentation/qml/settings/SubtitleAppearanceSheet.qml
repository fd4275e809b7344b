import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// How subtitles look: size, colour and the box behind them, with a sample; each choice is
// written at once and the next player shows it.
BottomSheet {
    id: sheet
    required property SettingsController settings
    onOpened: Qt.callLater(() => { const chip = sizes.itemAt(0); if (chip) chip.forceActiveFocus() }) // qmllint disable type

    component Chip: Pressable {
        id: chip
        property string label
        property bool current: false
        property color swatch: "transparent"
        accessibleName: label
        implicitWidth: Math.max(chipText.implicitWidth + 28 * Shell.unit, 44 * Shell.unit)
        implicitHeight: 40 * Shell.unit
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: chip.current ? Shell.theme.primary : "#2a3040"
            FocusRing { shown: chip.activeFocus }
        }
        Rectangle {
            visible: chip.swatch !== Qt.color("transparent")
            anchors.centerIn: parent
            width: 20 * Shell.unit; height: width; radius: width / 2
            color: chip.swatch
            border.color: "#000000"
        }
        Text {
            id: chipText
            textFormat: Text.PlainText
            anchors.centerIn: parent
            visible: chip.label !== "" && chip.swatch === Qt.color("transparent")
            text: chip.label
            color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale
        }
    }

    contentItem: DialogColumn {
        objectName: "subtitleSheet"
        title: Shell.tr("subtitle_appearance", Shell.language)
        Rectangle {  // the sample
            Layout.fillWidth: true
            Layout.preferredHeight: 90 * Shell.unit
            radius: 10 * Shell.unit
            color: "#3a4152"
            Rectangle {
                anchors.centerIn: parent
                width: sample.implicitWidth + 16
                height: sample.implicitHeight + 8
                color: Qt.rgba(0, 0, 0, opacity.value)
                Text {
                    id: sample
                    textFormat: Text.PlainText
                    objectName: "subtitleSample"
                    anchors.centerIn: parent
                    text: Shell.tr("subtitle_sample", Shell.language)
                    color: sheet.settings.subtitleColor
                    font.pixelSize: sheet.settings.subtitlePixels
                }
            }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8 * Shell.unit
            Repeater {
                id: sizes
                model: ["small", "medium", "large", "xlarge"]
                // qmllint disable unqualified
                delegate: Chip {
                    required property string modelData
                    objectName: "subtitleSize_" + modelData
                    label: Shell.tr("size_" + (modelData === "medium" ? "normal" : modelData), Shell.language)
                    current: sheet.settings.subtitleSize === modelData
                    onActivated: sheet.settings.setSubtitleSize(modelData)
                }
                // qmllint enable unqualified
            }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8 * Shell.unit
            Repeater {
                model: ["#FFFFFFFF", "#FFFFF59D", "#FF80DEEA", "#FFA5D6A7", "#FFFFCCBC", "#FF000000"]
                // qmllint disable unqualified
                delegate: Chip {
                    required property string modelData
                    objectName: "subtitleColor_" + modelData.substring(1)
                    label: modelData
                    swatch: modelData
                    current: sheet.settings.subtitleColor === modelData
                    onActivated: sheet.settings.setSubtitleColor(modelData)
                }
                // qmllint enable unqualified
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8 * Shell.unit
            Text {
                textFormat: Text.PlainText
                text: Shell.tr("background_opacity", Shell.language)
                color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale
            }
            // Ten steps from clear to solid; the sample follows while dragging, the choice is
            // stored on release (or at once for an arrow key).
            Slider {
                id: opacity
                objectName: "subtitleBackground"
                Layout.fillWidth: true
                from: 0; to: 1; stepSize: 0.1
                snapMode: Slider.SnapAlways
                value: sheet.settings.subtitleBackground
                Accessible.name: Shell.tr("background_opacity", Shell.language)
                onPressedChanged: if (!pressed) sheet.settings.setSubtitleBackground(value)
                onMoved: if (!pressed) sheet.settings.setSubtitleBackground(value)
                background: Rectangle {
                    x: opacity.leftPadding; y: opacity.topPadding + opacity.availableHeight / 2 - height / 2
                    width: opacity.availableWidth; height: 4 * Shell.unit; radius: height / 2
                    color: "#5a6275"
                    Rectangle {
                        width: opacity.visualPosition * parent.width; height: parent.height; radius: parent.radius
                        color: Shell.theme.primary
                    }
                }
                handle: Rectangle {
                    x: opacity.leftPadding + opacity.visualPosition * (opacity.availableWidth - width)
                    y: opacity.topPadding + opacity.availableHeight / 2 - height / 2
                    width: 20 * Shell.unit; height: width; radius: width / 2
                    color: "white"
                    // A white knob: its focus is a ring in the theme's colour around it.
                    border.width: opacity.activeFocus ? 3 : 0
                    border.color: Shell.theme.secondary
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "subtitleBackgroundText"
                Layout.preferredWidth: 48 * Shell.unit
                horizontalAlignment: Text.AlignRight
                text: Math.round(opacity.value * 100) + " %"
                color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale
            }
        }
        TvButton {
            objectName: "subtitleDone"
            Layout.fillWidth: true
            primary: true
            text: Shell.tr("done", Shell.language)
            onActivated: sheet.close()
        }
    }
}
